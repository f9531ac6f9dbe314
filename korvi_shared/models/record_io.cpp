#include "korvi_shared/models/record_io.h"

#include "korvi_shared/utils/bson_id.h"

#include <cmath>
#include <cstdlib>

namespace korvi {
namespace rd {
namespace {

const Json& nullJson() {
    static const Json n = nullptr;
    return n;
}

[[noreturn]] void fail(const char* key, const char* what) {
    throw RecordReadError(std::string("field '") + key + "': " + what);
}

}  // namespace

const Json& field(const Json& m, const char* key) {
    if (!m.is_object()) return nullJson();
    auto it = m.find(key);
    return it == m.end() ? nullJson() : *it;
}

std::optional<double> parseReal(const QString& text) {
    // Always a point as the decimal separator, whatever the process's C locale says.
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = bytes.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

QString requiredText(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (!v.is_string()) fail(key, v.is_null() ? "missing" : "not a text");
    return qstr(v);
}

std::optional<QString> optionalText(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) fail(key, "not a text");
    return qstr(v);
}

QString anyText(const Json& m, const char* key, const QString& def) {
    const Json& v = field(m, key);
    if (v.is_null()) return def;
    if (v.is_string()) return qstr(v);
    return qstr(v.dump());
}

double lenientReal(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return parseReal(qstr(v)).value_or(0.0);
    return 0.0;
}

double strictReal(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        if (auto d = parseReal(qstr(v))) return *d;
        fail(key, "not a number");
    }
    fail(key, v.is_null() ? "missing" : "not a number");
}

double numericReal(const Json& m, const char* key) { return numericRealOrNull(m, key).value_or(0.0); }

std::optional<double> numericRealOrNull(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    if (v.is_number()) return v.get<double>();
    fail(key, "not a number");
}

qint64 integer(const Json& m, const char* key, qint64 def) { return optionalInteger(m, key).value_or(def); }

std::optional<qint64> optionalInteger(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    if (v.is_number_integer()) return v.get<qint64>();
    fail(key, "not an integer");
}

bool flag(const Json& m, const char* key, bool def) {
    const Json& v = field(m, key);
    if (v.is_null()) return def;
    if (v.is_number_integer()) return v.get<qint64>() == 1;
    fail(key, "not an integer flag");
}

bool nonZeroFlag(const Json& m, const char* key, bool def) {
    const Json& v = field(m, key);
    if (v.is_null()) return def;
    if (v.is_number_integer()) return v.get<qint64>() != 0;
    return true;
}

bool jsonBool(const Json& m, const char* key, bool def) {
    const Json& v = field(m, key);
    if (v.is_null()) return def;
    if (v.is_boolean()) return v.get<bool>();
    fail(key, "not a boolean");
}

DateTime lenientDate(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return DateTime::now();
    const QString text = v.is_string() ? qstr(v) : qstr(v.dump());
    return DateTime::parse(text).value_or(DateTime::now());
}

DateTime strictDate(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return DateTime::now();
    return requiredDate(m, key);
}

DateTime requiredDate(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (!v.is_string()) fail(key, v.is_null() ? "missing" : "not a date text");
    auto d = DateTime::parse(v.get<std::string>());
    if (!d) fail(key, "not a date");
    return *d;
}

std::optional<DateTime> optionalDate(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    return requiredDate(m, key);
}

std::optional<DateTime> lenientOptionalDate(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    return lenientDate(m, key);
}

QStringList textList(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return {};
    const QString text = v.is_string() ? qstr(v) : qstr(v.dump());
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty()) out << part;
    }
    return out;
}

}  // namespace rd

namespace wr {

Json row(size_t fields) {
    Json m = Json::object();
    m.get_ref<Json::object_t&>().reserve(fields);
    return m;
}
Json text(const QString& s) { return s.toStdString(); }
Json optionalText(const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(nullptr); }
Json date(const DateTime& d) { return d.toIso(); }
Json optionalDate(const std::optional<DateTime>& d) { return d ? Json(d->toIso()) : Json(nullptr); }
Json utcDate(const DateTime& d) { return d.toUtc().toIso(); }
Json list(const QStringList& items) { return items.join(QLatin1Char(',')).toStdString(); }
Json optionalReal(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace wr

QString rowId(const std::optional<QString>& id) { return id ? *id : BsonId::generate(); }

Json normaliseServerMap(const Json& server, std::initializer_list<const char*> listKeys) {
    Json m = server.is_object() ? server : Json::object();
    auto idIt = m.find("_id");
    m["id"] = idIt == m.end() ? Json(nullptr) : *idIt;
    m["syncStatus"] = 1;
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->is_boolean()) *it = it->get<bool>() ? 1 : 0;
    }
    for (const char* key : listKeys) {
        auto it = m.find(key);
        if (it == m.end() || !it->is_array()) continue;
        QStringList parts;
        for (const auto& e : *it) parts << (e.is_string() ? qstr(e) : qstr(e.dump()));
        *it = parts.join(QLatin1Char(',')).toStdString();
    }
    return m;
}

}  // namespace korvi
