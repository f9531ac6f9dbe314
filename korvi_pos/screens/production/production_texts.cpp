/*
 * Turns the code and JSON parameters of a refused production run into one message for the user.
 * The code is compared with the known ones in turn, and the matching branch reads its parameters
 * through small readers that put up with absent or mistyped values. It then gives logicText a key,
 * an English text and, where there are some, the same values as a list. For a zero cost the
 * materials become one line each inside the message. No state is kept, so calls can come in any
 * order.
 */
#include "korvi_pos/screens/production/production_texts.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/models/record_forms.h"

#include <QStringList>

namespace korvi {

namespace {

// A number is taken through its JSON dump, so an id sent as 42 reads "42"; null, a bool, an array
// or an object gives an empty text. The contains test has to come before the subscript, since a
// const Json can't add an absent key.
QString textParam(const Json& params, const char* key) {
    if (!params.is_object() || !params.contains(key)) return {};
    const Json& v = params[key];
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number()) return QString::fromStdString(v.dump());
    return {};
}

// Only a JSON number counts: the text "5" gives 0 just as an absent key does, so a 0 in a message
// can also mean that no number was sent.
double numberParam(const Json& params, const char* key) {
    if (!params.is_object() || !params.contains(key)) return 0;
    const Json& v = params[key];
    return v.is_number() ? v.get<double>() : 0;
}

// A material "Flour" with qty 2, unitPrice 1.5 and lineCost 3 reads "• Flour: qty 2.00 × price
// 1.50 = 3.00" in English. The cost is the lineCost sent, not a product worked out here.
QString costLines(const Json& params) {
    if (!params.is_object() || !params.contains("breakdown") || !params["breakdown"].is_array()) return {};
    QStringList lines;
    for (const Json& m : params["breakdown"]) {
        const QString name = textParam(m, "name");
        const QString qty = twoDecimals(numberParam(m, "qty"));
        const QString price = twoDecimals(numberParam(m, "unitPrice"));
        const QString cost = twoDecimals(numberParam(m, "lineCost"));
        // The four values fill their places in one pass, so a name that itself contains "%2" stays
        // as written; chained single arg calls would replace it.
        lines << logicText("productionCostLine", QStringLiteral("• %1: qty %2 × price %3 = %4").arg(name, qty, price, cost),
                           {name, qty, price, cost});
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Fixed notation without digit grouping, whatever the locale: 1234.5 gives "1234.50".
QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

QString itemDisplayName(const Item& item) {
    return forms::localisedName(item.name, item.nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

QString localizeProductionException(const QString& code, const Json& params) {
    if (code == QLatin1String("productionCostZero")) {
        const QString lines = costLines(params);
        return logicText("productionCostZero",
                         QStringLiteral("Production cost is zero — check the materials below for missing quantities or unit "
                                        "prices. Inventory was NOT changed.\n%1")
                             .arg(lines),
                         {lines});
    }
    if (code == QLatin1String("productionNoActiveBom"))
        return logicText("productionNoActiveBom",
                         QStringLiteral("This item has no active production recipe. Add materials in Production Lines first."));
    if (code == QLatin1String("productionMaterialNotFound")) {
        const QString id = textParam(params, "materialId");
        return logicText("productionMaterialNotFound",
                         QStringLiteral("Material with id %1 not found — check that the material still exists.").arg(id), {id});
    }
    if (code == QLatin1String("productionInsufficientStock")) {
        const QString material = textParam(params, "material");
        const QString available = twoDecimals(numberParam(params, "available"));
        const QString required = twoDecimals(numberParam(params, "required"));
        return logicText("productionInsufficientStock",
                         QStringLiteral("Insufficient stock of %1 (available %2, required %3). Inventory was NOT changed.")
                             .arg(material, available, required),
                         {material, available, required});
    }
    if (code == QLatin1String("productionAccountMissing124"))
        return logicText("productionAccountMissing124",
                         QStringLiteral("Account 124 (Inventory) is missing — cannot post the production journal entry. "
                                        "Inventory was NOT changed."));
    if (code == QLatin1String("productionAccountMissingFG"))
        return logicText("productionAccountMissingFG",
                         QStringLiteral("Account 1242 (Finished Goods) is missing — re-toggle Cost Accounting in Settings to "
                                        "re-seed the account. Inventory was NOT changed."));
    if (code == QLatin1String("productionItemHasNoUnits"))
        return logicText("productionItemHasNoUnits",
                         QStringLiteral("The produced item has no units defined — add at least one unit before producing."));
    if (code == QLatin1String("productionItemNotFlagged"))
        return logicText("productionItemNotFlagged", QStringLiteral("This item is not flagged as a production item."));
    if (code == QLatin1String("productionQtyInvalid"))
        return logicText("productionQtyInvalid", QStringLiteral("Production quantity must be greater than zero."));
    if (code == QLatin1String("productionUnitFactorCorrupted")) {
        const QString unit = textParam(params, "unitName");
        // The factor arrives under "qty". twoDecimals would show a factor of 0.001 as "0.00" and
        // hide the value the user has to correct, so another formatter is used.
        const QString factor = catalog::decimalText(numberParam(params, "qty"));
        return logicText("productionUnitFactorCorrupted",
                         QStringLiteral("Unit «%1» has an invalid conversion factor (%2). Reset it to 1 from the Items screen "
                                        "before producing. Inventory was NOT changed.")
                             .arg(unit, factor),
                         {unit, factor});
    }
    // Reached when no branch matched: a new code needs its own branch above, or the user sees its
    // raw name without the parameters.
    return QStringLiteral("ProductionException(%1)").arg(code);
}

}  // namespace korvi
