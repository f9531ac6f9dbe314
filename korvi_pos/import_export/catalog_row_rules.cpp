#include "korvi_pos/import_export/catalog_row_rules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvi::catalog_rows {

namespace {

// A member's kind and bounds: prices and percentages are never negative on the item form, a
// unit's factor is above zero.
enum class Kind { text, real, positiveReal, whole, flag };
struct Field {
    const char* name;
    Kind kind;
    double max;  // characters for text, the largest value for numbers
    double min = 0;
};

constexpr double kIdLength = 64, kNameLength = 200, kTypeLength = 32, kPathLength = 1024;
constexpr double kAnyTextLength = 1024;  // any other text member

const std::vector<Field> kStamp{{"id", Kind::text, kIdLength}, {"syncStatus", Kind::whole, kMaxCount, -kMaxCount},
                                {"lastModified", Kind::text, kIdLength}};
const std::vector<Field> kNames{{"name", Kind::text, kNameLength}, {"nameEn", Kind::text, kNameLength}};

std::vector<Field> fieldsOf(std::initializer_list<Field> own) {
    std::vector<Field> all = kStamp;
    all.insert(all.end(), kNames.begin(), kNames.end());
    all.insert(all.end(), own);
    return all;
}

const std::vector<Field>& categoryFields() {
    static const std::vector<Field> f = fieldsOf({{"type", Kind::text, kTypeLength}, {"image", Kind::text, kPathLength},
                                                  {"globalDiscountEnabled", Kind::flag, 1},
                                                  {"reorderIndex", Kind::whole, kMaxCount, -kMaxCount}});
    return f;
}
const std::vector<Field>& itemFields() {
    static const std::vector<Field> f = fieldsOf(
        {{"image", Kind::text, kPathLength}, {"type", Kind::text, kTypeLength}, {"unit", Kind::text, kIdLength},
         {"taxPerc", Kind::real, 100}, {"qty", Kind::real, kMaxStock, -kMaxStock}, {"price", Kind::real, kMaxAmount},
         {"category", Kind::text, kIdLength}, {"categoryName", Kind::text, kNameLength},
         {"lowStockThreshold", Kind::whole, kMaxCount}, {"qtyReminderEnabled", Kind::flag, 1},
         {"expiryReminderEnabled", Kind::flag, 1}, {"reorderIndex", Kind::whole, kMaxCount, -kMaxCount},
         {"isProductionItem", Kind::flag, 1}});
    return f;
}
const std::vector<Field>& unitFields() {
    static const std::vector<Field> f = fieldsOf({});
    return f;
}
const std::vector<Field>& itemUnitFields() {
    static const std::vector<Field> f = fieldsOf(
        {{"unitId", Kind::text, kIdLength}, {"item", Kind::text, kIdLength}, {"serialNo", Kind::text, kIdLength},
         {"qty", Kind::positiveReal, kMaxFactor}, {"price", Kind::real, kMaxAmount},
         {"purchasePrice", Kind::real, kMaxAmount}, {"minSellPrice", Kind::real, kMaxAmount},
         {"isScaleItem", Kind::flag, 1}, {"pluCode", Kind::text, kIdLength}});
    return f;
}

// Characters of UTF-8 text (the parser has refused anything that is not UTF-8).
std::size_t lengthOf(const std::string& text) {
    std::size_t n = 0;
    for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// Why a member breaks its rule, or empty.
QString fault(const Json& v, const Field& f) {
    if (v.is_null()) return {};
    if (f.kind == Kind::text) {
        if (!v.is_string()) return QStringLiteral("is not text");
        return double(lengthOf(v.get_ref<const std::string&>())) > f.max ? QStringLiteral("is too long") : QString();
    }
    if (!v.is_number()) return QStringLiteral("is not a number");
    if ((f.kind == Kind::whole || f.kind == Kind::flag) && !v.is_number_integer() && !v.is_number_unsigned())
        return QStringLiteral("is not a whole number");
    const double x = v.get<double>();
    if (!std::isfinite(x) || x > f.max || x < f.min || (f.kind == Kind::positiveReal && x <= 0))
        return QStringLiteral("is out of range");
    return {};
}

const std::vector<Field>& rulesOf(Table table) {
    switch (table) {
    case Table::Category: return categoryFields();
    case Table::Item: return itemFields();
    case Table::Unit: return unitFields();
    case Table::ItemUnit: break;
    }
    return itemUnitFields();
}

}  // namespace

QString rowFault(const Json& row, Table table) {
    const std::vector<Field>& fields = rulesOf(table);
    for (const auto& [name, value] : row.items()) {
        const auto rule = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return name == f.name; });
        const QString why = rule != fields.end() ? fault(value, *rule)
                            : value.is_string() ? fault(value, Field{"", Kind::text, kAnyTextLength})
                                                : QString();
        if (!why.isEmpty()) return QStringLiteral("\"%1\" %2").arg(qstr(name), why);
    }
    return {};
}

}  // namespace korvi::catalog_rows
