#include "korvi_pos/import_export/kpos_format.h"

#include "korvi_shared/services/zatca/zatca_crypto.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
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

void append(std::string& out, const Json& v) {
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
            append(out, e);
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
            append(out, e);
        }
        out += '}';
        break;
    }
    default: throw ImportExportError(QStringLiteral("A value of this kind cannot be written"));
    }
}

// Builds the tree through nlohmann's own DOM builder and refuses what the format does not allow.
class StrictSax {
public:
    explicit StrictSax(Json& result) : dom_(result, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        // nlohmann falls back to a real for an integer beyond 64 bits; such text has no fraction or exponent.
        if (text.find_first_of(".eE") == std::string::npos) return false;
        if (!std::isfinite(v)) return false;
        return dom_.number_float(v, text);
    }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (++depth_ > kMaxDepth) return false;
        starts_.push_back(keys_.size());
        return dom_.start_object(n);
    }
    bool key(Json::string_t& k) {
        // Objects here hold a few dozen members at most: a scan of this object's names is cheaper
        // than a set per object.
        for (std::size_t i = starts_.back(); i < keys_.size(); ++i)
            if (keys_[i] == k) return false;
        keys_.push_back(k);
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        keys_.resize(starts_.back());
        starts_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (++depth_ > kMaxDepth) return false;
        return dom_.start_array(n);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
    std::vector<std::string> keys_;      // the member names of every open object, outermost first
    std::vector<std::size_t> starts_;    // where each open object's names begin in keys_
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

std::string checksumOf(const Json& content, std::size_t expectedSize) {
    return zatca::toHex(zatca::sha256(canonical(content, expectedSize)));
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw ImportExportError(f.errorString());
    const QByteArray raw = f.read(kMaxFileBytes + 1);
    if (raw.size() > kMaxFileBytes) throw ImportExportError(QStringLiteral("Invalid file: too large"));
    Json doc = parseStrict(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
    if (!doc.is_object()) throw ImportExportError(QStringLiteral("Invalid file structure"));
    const auto it = doc.find("checksum");
    if (it == doc.end() || it->is_null()) throw ImportExportError(QStringLiteral("Invalid file: missing checksum"));
    if (!it->is_string()) throw ImportExportError(QStringLiteral("Invalid file: checksum is not a string"));
    const std::string stated = it->get<std::string>();
    // The sum covers the document without its checksum member, which is the last one written.
    doc.erase("checksum");
    const bool intact = checksumOf(doc, static_cast<std::size_t>(raw.size())) == stated;
    doc["checksum"] = stated;
    if (!intact) throw ImportExportError(QStringLiteral("File corrupted: checksum mismatch"));
    if (!doc.contains("metadata") || !doc.contains("tables"))
        throw ImportExportError(QStringLiteral("Invalid file structure"));
    return doc;
}

}  // namespace kpos
}  // namespace korvi
