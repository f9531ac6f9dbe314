#include "korvi_pos/import_export/kpos_format.h"


#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <functional>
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
class StrictSax {
public:
    explicit StrictSax(Json& result) : root_(result) {}

    bool null() { return place(nullptr); }
    bool boolean(bool v) { return place(v); }
    bool number_integer(Json::number_integer_t v) { return place(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return place(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        // nlohmann falls back to a real for an integer beyond 64 bits; such text has no fraction or exponent.
        if (text.find_first_of(".eE") == std::string::npos) return false;
        if (!std::isfinite(v)) return false;
        return place(v);
    }
    bool string(Json::string_t& v) { return place(std::move(v)); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) {
        if (++depth_ > kMaxDepth) return false;
        if (!open(Json::object())) return false;
        names_.emplace_back();
        return true;
    }
    bool key(Json::string_t& k) {
        if (!names_.back().insert(k).second) return false;
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        --depth_;
        names_.pop_back();
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (++depth_ > kMaxDepth) return false;
        return open(Json::array());
    }
    bool end_array() {
        --depth_;
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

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
    bool place(Json&& value) { return add(std::move(value)) != nullptr; }
    bool open(Json&& container) {
        Json* at = add(std::move(container));
        if (!at) return false;
        stack_.push_back(at);
        return true;
    }

    Json& root_;
    bool rooted_ = false;
    int depth_ = 0;
    std::vector<Json*> stack_;                           // the open containers, outermost first
    std::vector<std::unordered_set<std::string>> names_;  // the member names of every open object
    std::string key_;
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

Json readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw ImportExportError(QStringLiteral("File does not exist"));
    if (info.size() > kMaxFileBytes) throw ImportExportError(QStringLiteral("Invalid file: too large"));
    Json doc;
    {
        // The bytes go once they are parsed.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw ImportExportError(f.errorString());
        const QByteArray raw = f.read(kMaxFileBytes + 1);
        if (raw.size() > kMaxFileBytes) throw ImportExportError(QStringLiteral("Invalid file: too large"));
        doc = parseStrict(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
    }
    if (!doc.is_object()) throw ImportExportError(QStringLiteral("Invalid file structure"));
    const auto it = doc.find("checksum");
    if (it == doc.end() || it->is_null()) throw ImportExportError(QStringLiteral("Invalid file: missing checksum"));
    if (!it->is_string()) throw ImportExportError(QStringLiteral("Invalid file: checksum is not a string"));
    const std::string stated = it->get<std::string>();
    // The sum covers the document without its checksum member, which is the last one written.
    doc.erase("checksum");
    const bool intact = checksumOf(doc) == stated;
    doc["checksum"] = stated;
    if (!intact) throw ImportExportError(QStringLiteral("File corrupted: checksum mismatch"));
    if (!doc.contains("metadata") || !doc.contains("tables"))
        throw ImportExportError(QStringLiteral("Invalid file structure"));
    return doc;
}

}  // namespace kpos
}  // namespace korvi
