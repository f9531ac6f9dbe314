/*
 * Builds the list of production items by joining each flagged item with its current recipe and
 * calculated cost, then turns those rows into display maps on request. load() replaces the whole
 * list or leaves it alone, and produced() reports a posted run before loading again. Row indexes
 * refer to the current list and may point elsewhere after a reload.
 */
#include "korvi_pos/screens/production/production_lines_state.h"

#include "korvi_pos/screens/production/production_texts.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/production/production_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

void ProductionLinesState::load() {
    DatabaseService* service = database();
    if (!service) return;
    _loading = true;
    Q_EMIT changed();
    try {
        std::vector<Row> rows;
        Json filter = Json::object();
        filter["isProductionItem = ?"] = Json::array({"1"});
        // Each item costs a further recipe lookup and a cost calculation. Both use the id before
        // the item is moved into the row, so the move has to come last.
        for (Item& item : service->itemHelper->findItems(filter)) {
            Row row;
            row.bom = service->bomHelper->findCurrentBomForItem(*item.id);
            row.cost = service->productionHelper->calculateProductionCost(*item.id);
            row.item = std::move(item);
            rows.push_back(std::move(row));
        }
        // Reached only when the whole loop succeeded; a failure on one item discards the new list,
        // not just that row.
        _rows = std::move(rows);
    } catch (const std::exception& e) {
        // The rows stay as they were.
        appLogError(QStringLiteral("productionLines.load"), QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, so the loading state ends either way.
    _loading = false;
    Q_EMIT changed();
}

void ProductionLinesState::produced(int index) {
    if (index < 0 || index >= int(_rows.size())) return;
    // The name is a copy taken before load() replaces the rows. An index outside the list returns
    // above with neither message nor reload.
    const QString name = itemDisplayName(_rows[std::size_t(index)].item);
    Q_EMIT notice(logicText("producedFromItem", QStringLiteral("Produced from %1").arg(name), {name}), QStringLiteral("success"));
    load();
}

QVariantList ProductionLinesState::rows() const {
    QVariantList out;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const Row& r = _rows[i];
        // Any mode other than "auto" counts as manual, the same test offersProduce() uses, so
        // label and button agree.
        const bool automatic = r.mode() == QLatin1String("auto");
        const QString cost = twoDecimals(r.cost);
        // The recipe is read only once hasMaterials() has confirmed it exists; a missing recipe
        // and one without lines both show the configure hint. With a cost of 12.5 and three lines
        // the fallback text reads "Cost: 12.50 · 3 materials", and a single line switches it to
        // "material".
        const QString materials = r.hasMaterials() ? QString::number(r.bom->items.size()) : QString();
        out.push_back(QVariantMap{
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("itemId"), r.item.id.value_or(QString())},
            {QStringLiteral("title"), itemDisplayName(r.item)},
            {QStringLiteral("subtitle"),
             r.hasMaterials()
                 ? logicText("costAndMaterials",
                             (r.bom->items.size() == 1 ? QStringLiteral("Cost: %1 · %2 material")
                                                       : QStringLiteral("Cost: %1 · %2 materials"))
                                 .arg(cost, materials),
                             {cost, materials})
                 : logicText("noRecipeYetTapToConfigure", QStringLiteral("No materials yet — tap to configure"))},
            {QStringLiteral("mode"), r.mode()},
            {QStringLiteral("automatic"), automatic},
            {QStringLiteral("modeLabel"), automatic ? logicText("modeAuto", QStringLiteral("Automatic"))
                                                    : logicText("modeManual", QStringLiteral("Manual"))},
            {QStringLiteral("showProduce"), r.offersProduce()},
            {QStringLiteral("cost"), r.cost},
        });
    }
    return out;
}

}  // namespace korvi
