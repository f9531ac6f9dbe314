#include "korvi_pos/import_export/kpos_format.h"


#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <functional>
#include <iterator>
#include <unordered_set>
#include <cmath>
#include <vector>

namespace korvi {

ImportExportError::ImportExportError(const QString& message) : std::runtime_error(message.toStdString()) {}

namespace kpos {

namespace {

const QString kNotJson = QStringLiteral("Invalid file format: not a valid JSON file");

void appendString(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Hands on the text written so far (and clears it); called between the members of a list.
using Spill = std::function<void(std::string&)>;
constexpr std::size_t kSpillAt = 1 << 20;

void append(std::string& out, const Json& v, const Spill* spill = nullptr) {
    switch (v.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); break;
    case Json::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); break;
    case Json::value_t::number_float: out += formatReal(v.get<double>()); break;
    case Json::value_t::string: appendString(out, v.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ',';
            first = false;
            append(out, e, spill);
            if (spill && out.size() >= kSpillAt) (*spill)(out);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.items()) {
            if (!first) out += ',';
            first = false;
            appendString(out, k);
            out += ':';
            append(out, e, spill);
        }
        out += '}';
        break;
    }
    default: throw ImportExportError(QStringLiteral("A value of this kind cannot be written"));
    }
}

// Builds the tree itself and refuses what the format does not allow. Members are appended to
// their object's list without the ordered map's own name search, which is linear per member;
// a hash set per open object finds a name given twice, so parsing stays linear in the file.
// A reader may have the rows of some members of "tables" handed out one at a time as each ends,
// instead of kept: those lists stay empty in the tree, so a big file is never held whole. Beside
// the tree it writes the canonical text of what it reads, without the root's checksum member, a
// piece at a time into a running sum.
class StrictSax {
public:
    explicit StrictSax(Json& result, const StreamedTables* streamed = nullptr, const RowSink* sink = nullptr,
                       QCryptographicHash* sum = nullptr)
        : root_(result), streamed_(streamed), sink_(sink), sum_(sum) {
        if (sum_) text_.reserve(2 * kSpillAt);
    }

    bool null() { return scalar(nullptr, "null"); }
    bool boolean(bool v) { return scalar(v, v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return scalar(v, std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return scalar(v, std::to_string(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        // nlohmann falls back to a real for an integer beyond 64 bits; such text has no fraction or exponent.
        if (text.find_first_of(".eE") == std::string::npos) return false;
        if (!std::isfinite(v)) return false;
        if (sum_ && !skipping_) return scalar(v, formatReal(v));
        return scalar(v, {});
    }
    bool string(Json::string_t& v) {
        if (sum_ && !skipping_) {
            separate();
            appendString(text_, v);
            spill();
        } else {
            endSkip();
        }
        return place(std::move(v));
    }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) {
        if (++depth_ > kMaxDepth) return false;
        openText('{', false);
        const bool tablesHere = depth_ == 2 && stack_.size() == 1 && key_ == "tables";
        if (!open(Json::object())) return false;
        if (tablesHere) tables_ = stack_.back();
        names_.emplace_back();
        return true;
    }
    bool key(Json::string_t& k) {
        if (!names_.back().insert(k).second) return false;
        keyText(k);
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        --depth_;
        names_.pop_back();
        closeText('}');
        if (stack_.back() == tables_) tables_ = nullptr;
        return close();
    }
    bool start_array(std::size_t) {
        if (++depth_ > kMaxDepth) return false;
        openText('[', true);
        const bool streamedHere =
            depth_ == 3 && tables_ && stack_.back() == tables_ && streamed_ && *streamed_ && (*streamed_)(key_);
        std::string table = streamedHere ? key_ : std::string();
        if (!open(Json::array())) return false;
        if (streamedHere) {
            rows_ = stack_.back();
            table_ = std::move(table);
        }
        return true;
    }
    bool end_array() {
        --depth_;
        closeText(']');
        if (!stack_.empty() && stack_.back() == rows_) rows_ = nullptr;
        return close();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // Hands the rest of the text to the sum.
    void finish() {
        if (sum_) flush();
    }

private:
    // Adds a value to the open container (or makes it the root) and returns where it now lives.
    // A container only grows while it is the innermost one open, so the pointers kept stay valid.
    Json* add(Json&& value) {
        if (stack_.empty()) {
            if (rooted_) return nullptr;
            rooted_ = true;
            root_ = std::move(value);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            auto& list = top.get_ref<Json::array_t&>();
            list.push_back(std::move(value));
            return &list.back();
        }
        auto& members = static_cast<Json::object_t::Container&>(top.get_ref<Json::object_t&>());
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }
    bool place(Json&& value) {
        if (!add(std::move(value))) return false;
        handOut();
        return true;
    }
    bool open(Json&& container) {
        Json* at = add(std::move(container));
        if (!at) return false;
        stack_.push_back(at);
        return true;
    }
    bool close() {
        stack_.pop_back();
        handOut();
        return true;
    }
    // A row of a streamed list that has just ended leaves the list for the reader.
    void handOut() {
        if (!rows_ || stack_.empty() || stack_.back() != rows_) return;
        auto& list = rows_->get_ref<Json::array_t&>();
        Json row = std::move(list.back());
        list.pop_back();
        if (sink_ && *sink_) (*sink_)(table_, std::move(row));
    }

    bool scalar(Json&& value, const std::string& text) {
        if (sum_ && !skipping_) {
            separate();
            text_ += text;
            spill();
        } else {
            endSkip();
        }
        return place(std::move(value));
    }

    // The canonical text. A value inside the root's checksum member is read but not summed.
    void separate() {
        if (open_.empty() || !open_.back().list) return;
        if (!open_.back().first) text_ += ',';
        open_.back().first = false;
    }
    void endSkip() {
        if (skipping_ && skipNest_ == 0) skipping_ = false;
    }
    void openText(char c, bool list) {
        if (!sum_) return;
        if (skipping_) {
            ++skipNest_;
            return;
        }
        separate();
        text_ += c;
        open_.push_back({list, true});
    }
    void closeText(char c) {
        if (!sum_) return;
        if (skipping_) {
            if (--skipNest_ == 0) skipping_ = false;
            return;
        }
        text_ += c;
        open_.pop_back();
        spill();
    }
    void keyText(const std::string& k) {
        if (!sum_ || skipping_) return;
        if (open_.size() == 1 && k == "checksum") {
            skipping_ = true;
            skipNest_ = 0;
            return;
        }
        if (!open_.back().first) text_ += ',';
        open_.back().first = false;
        appendString(text_, k);
        text_ += ':';
    }
    void spill() {
        if (text_.size() >= kSpillAt) flush();
    }
    void flush() {
        sum_->addData(QByteArrayView(text_.data(), qsizetype(text_.size())));
        text_.clear();
    }

    Json& root_;
    const StreamedTables* streamed_;
    const RowSink* sink_;
    QCryptographicHash* sum_;
    bool rooted_ = false;
    int depth_ = 0;
    std::vector<Json*> stack_;                           // the open containers, outermost first
    std::vector<std::unordered_set<std::string>> names_;  // the member names of every open object
    std::string key_;
    Json* tables_ = nullptr;  // the root's "tables" member while it is open
    Json* rows_ = nullptr;    // the streamed list open now
    std::string table_;       // its name

    struct Open {
        bool list;
        bool first;
    };
    std::vector<Open> open_;  // the containers open in the summed text
    bool skipping_ = false;
    int skipNest_ = 0;
    std::string text_;
};

// The bytes of a file a piece at a time, at most `limit` of them; nlohmann reads through it.
class FileBytes {
public:
    FileBytes(QFile& file, qint64 limit, const ReadProgress& progress) : _file(file), _left(limit), _progress(progress) {}

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        explicit Iterator(FileBytes* from) : _from(from) {}
        reference operator*() const { return _from->current(); }
        Iterator& operator++() {
            _from->advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return ended() == other.ended(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool ended() const { return !_from || _from->atEnd(); }
        FileBytes* _from = nullptr;
    };

    Iterator begin() { return Iterator(this); }
    static Iterator end() { return Iterator(); }
    bool overran() const { return _overran; }
    QString error() const { return _error; }

private:
    static constexpr qint64 kChunk = 1 << 20;
    const char& current() { return _buffer[_at]; }
    void advance() { ++_at; }
    bool atEnd() {
        if (_at < _buffer.size()) return false;
        if (_done) return true;
        _read += _buffer.size();  // the piece read before is all taken
        if (_progress) _progress(_read, _file.size());
        _buffer = _file.read(std::min(kChunk, _left + 1));
        _at = 0;
        if (_buffer.size() > _left) _overran = true;
        if (_buffer.isEmpty() || _overran) {
            if (_buffer.isEmpty() && _file.error() != QFileDevice::NoError) _error = _file.errorString();
            _buffer.clear();
            _done = true;
            return true;
        }
        _left -= _buffer.size();
        return false;
    }

    QFile& _file;
    qint64 _left;
    const ReadProgress& _progress;
    qint64 _read = 0;
    QByteArray _buffer;
    qsizetype _at = 0;
    bool _done = false;
    bool _overran = false;
    QString _error;
};

}  // namespace

QString failureText(const std::exception& e) {
    if (const auto* own = dynamic_cast<const ImportExportError*>(&e)) return own->textForm();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

std::string formatReal(double value) {
    if (!std::isfinite(value)) throw ImportExportError(QStringLiteral("A real that is not finite cannot be written"));
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string out;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exp = std::stoi(sci.substr(ePos + 1));
    const double mag = std::fabs(value);
    if (mag >= 1e21 || mag < 1e-6) {
        out += digits[0];
        if (digits.size() > 1) out += '.' + digits.substr(1);
        out += 'e';
        out += exp < 0 ? '-' : '+';
        out += std::to_string(exp < 0 ? -exp : exp);
        return out;
    }
    if (exp < 0) {
        out += "0.";
        out += std::string(static_cast<std::size_t>(-exp - 1), '0');
        out += digits;
        return out;
    }
    const auto intLen = static_cast<std::size_t>(exp) + 1;
    if (digits.size() <= intLen) {
        out += digits + std::string(intLen - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, intLen) + '.' + digits.substr(intLen);
    }
    return out;
}

std::string canonical(const Json& value, std::size_t expectedSize) {
    std::string out;
    out.reserve(expectedSize);
    append(out, value);
    return out;
}

std::string checksumOf(const Json& content) {
    // The canonical text goes into the sum a piece at a time: a big file's text is never made twice.
    QCryptographicHash sum(QCryptographicHash::Sha256);
    const Spill spill = [&sum](std::string& text) {
        sum.addData(QByteArrayView(text.data(), qsizetype(text.size())));
        text.clear();
    };
    std::string piece;
    piece.reserve(2 * kSpillAt);
    append(piece, content, &spill);
    spill(piece);
    return sum.result().toHex().toStdString();
}

std::string buildFile(const Json& metadata, const Json& tables) {
    Json file = Json::object();
    file["metadata"] = metadata;
    file["tables"] = tables;
    const std::string sum = checksumOf(file);
    file["checksum"] = sum;
    return canonical(file);
}

Json parseStrict(std::string_view bytes) {
    // nlohmann would skip a byte-order mark silently; the format has none.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        throw ImportExportError(kNotJson);
    Json result;
    StrictSax sax(result);
    bool ok = false;
    try {
        ok = Json::sax_parse(bytes, &sax, nlohmann::detail::input_format_t::json, true);
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    if (!ok) throw ImportExportError(kNotJson);
    return result;
}

Json readFile(const QString& path) { return readFile(path, {}, {}); }

Json readFile(const QString& path, const StreamedTables& streamed, const RowSink& row, const ReadProgress& progress) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw ImportExportError(QStringLiteral("File does not exist"));
    if (info.size() > kMaxFileBytes) throw ImportExportError(QStringLiteral("Invalid file: too large"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw ImportExportError(f.errorString());
    // nlohmann would skip a byte-order mark silently; the format has none.
    const QByteArray head = f.peek(3);
    if (head == QByteArray("\xEF\xBB\xBF")) throw ImportExportError(kNotJson);
    Json doc;
    QCryptographicHash sum(QCryptographicHash::Sha256);
    FileBytes bytes(f, kMaxFileBytes, progress);
    bool ok = false;
    {
        StrictSax sax(doc, &streamed, &row, &sum);
        try {
            ok = Json::sax_parse(bytes.begin(), FileBytes::end(), &sax, nlohmann::detail::input_format_t::json, true);
        } catch (const nlohmann::json::exception&) {
            ok = false;
        }
        sax.finish();
    }
    if (bytes.overran()) throw ImportExportError(QStringLiteral("Invalid file: too large"));
    if (!bytes.error().isEmpty()) throw ImportExportError(bytes.error());
    if (!ok) throw ImportExportError(kNotJson);
    if (!doc.is_object()) throw ImportExportError(QStringLiteral("Invalid file structure"));
    const auto it = doc.find("checksum");
    if (it == doc.end() || it->is_null()) throw ImportExportError(QStringLiteral("Invalid file: missing checksum"));
    if (!it->is_string()) throw ImportExportError(QStringLiteral("Invalid file: checksum is not a string"));
    // The sum covers the document without its checksum member.
    if (sum.result().toHex().toStdString() != it->get_ref<const std::string&>())
        throw ImportExportError(QStringLiteral("File corrupted: checksum mismatch"));
    if (!doc.contains("metadata") || !doc.contains("tables"))
        throw ImportExportError(QStringLiteral("Invalid file structure"));
    return doc;
}

}  // namespace kpos
}  // namespace korvi
