/*
 * Turns the register's invoice options and quick-sale sets into JSON text and back, and reads them
 * from the settings store. Writing goes from struct to map to text, and reading takes the reverse
 * path, with fromMap rejecting bad records by exception. The load functions are where those
 * exceptions end: they log the error and return defaults or an empty list, so callers need no
 * handling of their own. Invoice options are one text under their key, while quick access is a
 * list of texts that are each parsed separately.
 */
#include "korvi_shared/sales/invoice_options.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/local_shared.h"

#include <charconv>
#include <cmath>

namespace korvi {
namespace {

// The shortest text that reads back as the same number, with ".0" on whole numbers (5 → "5.0").
QString shortestNumber(double v) {
    // The shortest form of a double needs at most 24 characters, so 64 leave ample room and the
    // result code is not checked.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // 5 comes out as "5" and becomes "5.0", while 2.5 already has a point. A large value such as
    // 1e+20 has an exponent, and ".0" behind it would make the text unreadable as a number.
    // Infinity and NaN are left as they are.
    if (std::isfinite(v) && s.find_first_of(".eE") == std::string::npos) s += ".0";
    return QString::fromStdString(s);
}

// Bad entries are dropped one by one and do not fail the whole record: "5.0,abc,,-3,10" gives 5
// and 10.
std::vector<double> readPresets(const Json& m) {
    std::vector<double> out;
    const auto text = rd::optionalText(m, "quickPresets");
    if (!text) return out;
    for (const QString& part : text->split(QLatin1Char(','))) {
        if (part.trimmed().isEmpty()) continue;
        // Text that is no number becomes 0 and is then removed by the same test that removes zero
        // and negative amounts.
        const double v = rd::parseReal(part).value_or(0.0);
        if (v > 0) out.push_back(v);
    }
    return out;
}

}  // namespace

// Some switches are written as plain booleans and others through wr::flag. fromMap reads each with
// the matching function, so the two must be changed together.
Json InvoiceOptionsDetails::toMap() const {
    QStringList presets;
    for (double p : quickPresets) presets << shortestNumber(p);
    Json m = Json::object();
    m["addService"] = addService;
    m["orderNoCounter"] = orderNoCounter;
    m["orderNoEnabled"] = orderNoEnabled;
    m["fastSellMode"] = fastSellMode;
    m["quickPresets"] = wr::list(presets);
    m["categorizedLayout"] = wr::flag(categorizedLayout);
    m["globalDiscountEnabled"] = wr::flag(globalDiscountEnabled);
    m["globalDiscountPercent"] = globalDiscountPercent;
    m["globalDiscountCategoryIds"] = wr::list(globalDiscountCategoryIds);
    m["kitchenPrintEnabled"] = wr::flag(kitchenPrintEnabled);
    return m;
}

QString InvoiceOptionsDetails::toString() const { return qstr(toMap().dump()); }

InvoiceOptionsDetails InvoiceOptionsDetails::fromMap(const Json& m) {
    InvoiceOptionsDetails o;
    o.addService = rd::jsonBool(m, "addService", false);
    o.orderNoCounter = rd::integer(m, "orderNoCounter", 1);
    o.orderNoEnabled = rd::jsonBool(m, "orderNoEnabled", false);
    o.fastSellMode = rd::jsonBool(m, "fastSellMode", false);
    o.quickPresets = readPresets(m);
    o.categorizedLayout = rd::flag(m, "categorizedLayout", true);
    o.globalDiscountEnabled = rd::flag(m, "globalDiscountEnabled", false);
    o.globalDiscountPercent = rd::numericReal(m, "globalDiscountPercent");
    rd::optionalText(m, "globalDiscountCategoryIds");  // a value that is not text fails
    o.globalDiscountCategoryIds = rd::textList(m, "globalDiscountCategoryIds");
    o.kitchenPrintEnabled = rd::flag(m, "kitchenPrintEnabled", true);
    return o;
}

InvoiceOptionsDetails InvoiceOptionsDetails::fromString(const QString& text) {
    // With exceptions off, malformed text yields a discarded value, which is not an object. Broken
    // JSON and valid JSON of another kind, such as a list, therefore end in the same error below.
    const Json m = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!m.is_object()) throw RecordReadError("invoice options: not a JSON object");
    return fromMap(m);
}

InvoiceOptionsDetails InvoiceOptionsDetails::load(const LocalShared& store) {
    const auto text = store.getString(QString::fromLatin1(kSettingsKey));
    if (!text) {
        // An empty result can mean a missing key or a value of another type. Only the second is
        // logged, as a missing key is normal before the first save.
        if (store.contains(QString::fromLatin1(kSettingsKey)))
            appLogError(QStringLiteral("InvoiceOptionsDetails.load"), QStringLiteral("stored options are not text"));
        return {};
    }
    try {
        return fromString(*text);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("InvoiceOptionsDetails.load"), QString::fromUtf8(e.what()));
        return {};
    }
}

bool InvoiceOptionsDetails::save(LocalShared& store) const {
    return store.setString(QString::fromLatin1(kSettingsKey), toString());
}

Json QuickOption::toMap() const { return Json{{"price", price}}; }

QuickOption QuickOption::fromMap(const Json& m) { return QuickOption{rd::strictReal(m, "price")}; }

Json QuickAccess::toMap() const {
    // Starting from an empty array makes a set without options write [] and not null, which
    // fromMap would refuse.
    Json list = Json::array();
    for (const QuickOption& o : options) list.push_back(o.toMap());
    Json m = Json::object();
    m["name"] = wr::text(name);
    m["openPrice"] = openPrice;
    m["options"] = std::move(list);
    return m;
}

QString QuickAccess::toString() const { return qstr(toMap().dump()); }

// Stricter than the invoice options: openPrice has no fallback here, and a missing or non-boolean
// value rejects the set.
QuickAccess QuickAccess::fromMap(const Json& m) {
    QuickAccess q;
    q.name = rd::requiredText(m, "name");
    const Json& list = rd::field(m, "options");
    if (!list.is_array()) throw RecordReadError("field 'options': missing or not a list");
    for (const Json& o : list) q.options.push_back(QuickOption::fromMap(o));
    if (!rd::field(m, "openPrice").is_boolean()) throw RecordReadError("field 'openPrice': not a boolean");
    q.openPrice = rd::field(m, "openPrice").get<bool>();
    return q;
}

std::vector<QuickAccess> QuickAccess::loadAll(const LocalShared& store) {
    std::vector<QuickAccess> out;
    const auto it = store.values().find(kSettingsKey);
    if (it == store.values().end()) return out;
    try {
        if (!it->is_array()) throw RecordReadError("quick access: not a list");
        for (const Json& element : *it) {
            if (!element.is_string()) throw RecordReadError("quick access: an entry is not text");
            const Json m = Json::parse(element.get<std::string>(), nullptr, /*allow_exceptions=*/false);
            out.push_back(fromMap(m));
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("QuickAccess.loadAll"), QString::fromUtf8(e.what()));
        // The result is all or nothing: if the third of three entries is damaged, the two already
        // read are dropped too.
        out.clear();
    }
    return out;
}

}  // namespace korvi
