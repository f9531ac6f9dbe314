/*
 * Converts a financial period between the struct, its local row and its cloud form. The two forms
 * differ most in the nested values: the row keeps each balance map as JSON text, while the cloud
 * has real objects and arrays. Each form therefore has its own helpers, and they are not
 * interchangeable: the row reader returns an empty map for an object, and the cloud reader does
 * the same for text, with no error. A new field has to be added to both writers and both readers.
 */
#include "korvi_shared/ledger/financial_period.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/record_read_extras.h"

namespace korvi {
namespace {

// Shared by both forms: the cloud gets this object as it is, the row gets its text.
Json balancesObject(const FinancialPeriod::BalanceMap& map) {
    Json o = Json::object();
    for (const auto& [account, balance] : map) o[account.toStdString()] = balance;
    return o;
}

// An empty map is stored as null, and a null column reads back as an empty map. A balance of 50 on
// 121 is stored as the text {"121":50.0}.
Json balancesText(const FinancialPeriod::BalanceMap& map) {
    return map.empty() ? Json(nullptr) : Json(balancesObject(map).dump());
}

// One bad entry empties the whole map; the failure goes no further than the map.
FinancialPeriod::BalanceMap balancesFromRow(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (v.is_null()) return {};
    if (!v.is_string()) return {};
    const std::string text = v.get<std::string>();
    if (text.empty()) return {};
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // next line turns it into an empty map.
    const Json o = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!o.is_object()) return {};
    FinancialPeriod::BalanceMap out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        // Accepts a balance written as a number or as text, 12.5 or "12.5", by bringing both to
        // text before parsing.
        const QString valueText = it->is_string() ? qstr(*it) : qstr(it->dump());
        const auto value = rd::parseReal(valueText);
        // Returning the entries read so far would pass for a complete set of balances; an empty
        // map cannot be mistaken for one.
        if (!value) return {};
        out[qstr(it.key())] = *value;
    }
    return out;
}

// Entries whose value is not a number are left out, the others kept.
FinancialPeriod::BalanceMap balancesFromCloud(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (!v.is_object()) return {};
    FinancialPeriod::BalanceMap out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const QString valueText = it->is_null() ? QString() : it->is_string() ? qstr(*it) : qstr(it->dump());
        // From 121 = 50 and 122 = "x", this keeps 121, where the row reader would return nothing.
        if (const auto value = rd::parseReal(valueText)) out[qstr(it.key())] = *value;
    }
    return out;
}

// An element that is not text is kept as its JSON text, so the number 7 becomes "7". Anything but
// an array gives an empty list.
QStringList textArray(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    QStringList out;
    if (!v.is_array()) return out;
    for (const Json& e : v) out << (e.is_string() ? qstr(e) : qstr(e.dump()));
    return out;
}

// Missing or null means an ordinary period. Any other form, such as 2, 1.0 or the text "1",
// throws, and because fromServer does not catch it, the whole record is refused and not stored
// with a guessed flag.
bool yearEndFromCloud(const Json& m) {
    const Json& v = rd::field(m, "isYearEnd");
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) {
        const qint64 i = v.get<qint64>();
        if (i == 0 || i == 1) return i == 1;
    }
    throw RecordReadError("field 'isYearEnd': neither a boolean nor 0 or 1");
}

// The cloud's closing time: null when missing or not a date.
std::optional<DateTime> closedAtFromCloud(const Json& m) {
    const auto text = rd::textForm(m, "closedAt");
    if (!text) return std::nullopt;
    return DateTime::parse(*text);
}

}  // namespace

Json FinancialPeriod::toMap() const {
    Json m = Json::object();
    m["id"] = rowId(id).toStdString();
    m["periodName"] = wr::text(periodName);
    m["startDate"] = wr::date(startDate);
    m["endDate"] = wr::date(endDate);
    m["status"] = wr::text(status);
    m["openingBalances"] = balancesText(openingBalances);
    m["closingBalances"] = balancesText(closingBalances);
    m["totalRevenue"] = totalRevenue;
    m["totalExpenses"] = totalExpenses;
    m["netIncome"] = netIncome;
    m["totalAssets"] = totalAssets;
    m["totalLiabilities"] = totalLiabilities;
    m["totalEquity"] = totalEquity;
    m["closedBy"] = wr::optionalText(closedBy);
    m["closedAt"] = wr::optionalDate(closedAt);
    m["notes"] = wr::optionalText(notes);
    m["beginningInventoryValue"] = beginningInventoryValue;
    // Optional, unlike the beginning value: null says that no ending value was recorded, which is
    // different from an ending stock worth 0.
    m["endingInventoryValue"] = wr::optionalReal(endingInventoryValue);
    m["endingInventoryNote"] = wr::optionalText(endingInventoryNote);
    // An empty list is stored as null, like the empty balance maps.
    m["adjustmentEntries"] = adjustmentEntries.isEmpty() ? Json(nullptr) : wr::list(adjustmentEntries);
    m["isYearEnd"] = wr::flag(isYearEnd);
    m["createdAt"] = wr::date(createdAt);
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

// Reads what toMap wrote. Names, dates and totals go through different readers than in fromServer,
// so a change to one does not carry over to the other.
FinancialPeriod FinancialPeriod::fromMap(const Json& m) {
    FinancialPeriod p;
    p.id = rd::optionalText(m, "id");
    p.periodName = rd::requiredText(m, "periodName");
    p.startDate = rd::requiredDate(m, "startDate");
    p.endDate = rd::requiredDate(m, "endDate");
    p.status = rd::requiredText(m, "status");
    // Damaged balance text costs only this map; the period and its totals are still read.
    p.openingBalances = balancesFromRow(m, "openingBalances");
    p.closingBalances = balancesFromRow(m, "closingBalances");
    p.totalRevenue = rd::strictReal(m, "totalRevenue");
    p.totalExpenses = rd::strictReal(m, "totalExpenses");
    p.netIncome = rd::strictReal(m, "netIncome");
    p.totalAssets = rd::strictReal(m, "totalAssets");
    p.totalLiabilities = rd::strictReal(m, "totalLiabilities");
    p.totalEquity = rd::strictReal(m, "totalEquity");
    p.closedBy = rd::optionalText(m, "closedBy");
    p.closedAt = rd::optionalDate(m, "closedAt");
    p.notes = rd::optionalText(m, "notes");
    p.beginningInventoryValue = rd::numericReal(m, "beginningInventoryValue");
    p.endingInventoryValue = rd::numericRealOrNull(m, "endingInventoryValue");
    p.endingInventoryNote = rd::optionalText(m, "endingInventoryNote");
    p.adjustmentEntries = rd::textList(m, "adjustmentEntries");
    p.isYearEnd = rd::flag(m, "isYearEnd", false);
    p.createdAt = rd::requiredDate(m, "createdAt");
    p.syncStatus = rd::integer(m, "syncStatus", 0);
    p.lastModified = rd::strictDate(m, "lastModified");
    return p;
}

FinancialPeriod FinancialPeriod::fromServer(const Json& m) {
    FinancialPeriod p;
    p.id = rd::optionalText(m, "_id");
    p.periodName = rd::anyText(m, "periodName");
    p.startDate = rd::lenientDate(m, "startDate");
    p.endDate = rd::lenientDate(m, "endDate");
    p.status = rd::anyText(m, "status");
    p.openingBalances = balancesFromCloud(m, "openingBalances");
    p.closingBalances = balancesFromCloud(m, "closingBalances");
    p.totalRevenue = rd::lenientReal(m, "totalRevenue");
    p.totalExpenses = rd::lenientReal(m, "totalExpenses");
    p.netIncome = rd::lenientReal(m, "netIncome");
    p.totalAssets = rd::lenientReal(m, "totalAssets");
    p.totalLiabilities = rd::lenientReal(m, "totalLiabilities");
    p.totalEquity = rd::lenientReal(m, "totalEquity");
    p.closedBy = rd::optionalText(m, "closedBy");
    // Unset both for a period without a closing time and for one whose time could not be read, so
    // an unset closedAt alone does not prove that the period is open.
    p.closedAt = closedAtFromCloud(m);
    p.notes = rd::optionalText(m, "notes");
    p.beginningInventoryValue = rd::numericReal(m, "beginningInventoryValue");
    p.endingInventoryValue = rd::numericRealOrNull(m, "endingInventoryValue");
    p.endingInventoryNote = rd::optionalText(m, "endingInventoryNote");
    p.adjustmentEntries = textArray(m, "adjustmentEntries");
    p.isYearEnd = yearEndFromCloud(m);
    p.createdAt = rd::lenientDate(m, "createdAt");
    // Whatever arrives from the cloud counts as synchronised; the record's own content is not
    // consulted for it.
    p.syncStatus = 1;
    p.lastModified = rd::lenientDate(m, "lastModified");
    return p;
}

// syncStatus is left out because it describes only the local row.
Json FinancialPeriod::toServerCreate() const {
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["periodName"] = wr::text(periodName);
    m["startDate"] = wr::date(startDate);
    m["endDate"] = wr::date(endDate);
    m["status"] = wr::text(status);
    // Empty maps go out as empty objects, not as the null that the row uses, and the list of
    // adjustment entries likewise as an empty array.
    m["openingBalances"] = balancesObject(openingBalances);
    m["closingBalances"] = balancesObject(closingBalances);
    m["totalRevenue"] = totalRevenue;
    m["totalExpenses"] = totalExpenses;
    m["netIncome"] = netIncome;
    m["totalAssets"] = totalAssets;
    m["totalLiabilities"] = totalLiabilities;
    m["totalEquity"] = totalEquity;
    m["closedBy"] = wr::optionalText(closedBy);
    m["closedAt"] = wr::optionalDate(closedAt);
    m["notes"] = wr::optionalText(notes);
    m["beginningInventoryValue"] = beginningInventoryValue;
    m["endingInventoryValue"] = wr::optionalReal(endingInventoryValue);
    m["endingInventoryNote"] = wr::optionalText(endingInventoryNote);
    Json entries = Json::array();
    for (const QString& e : adjustmentEntries) entries.push_back(e.toStdString());
    m["adjustmentEntries"] = std::move(entries);
    m["isYearEnd"] = wr::flag(isYearEnd);
    m["createdAt"] = wr::date(createdAt);
    m["lastModified"] = wr::date(lastModified);
    return m;
}

}  // namespace korvi
