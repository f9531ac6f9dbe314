/*
 * Turns a typed quantity into one posted production run. The chosen item id supplies the title and
 * is looked up again when the run starts. produce() checks the quantity, then the user, then posts
 * the run; a failed check or post ends in the error text, and a success is announced through
 * producedRun().
 */
#include "korvi_pos/screens/production/produce_dialog_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/production/production_texts.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/production/production_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

void ProduceDialogState::setItemId(const QString& id) {
    _itemId = id;
    _title.clear();
    if (DatabaseService* service = database()) {
        try {
            if (auto item = service->itemHelper->findItemById(id)) {
                const QString name = itemDisplayName(*item);
                _title = logicText("produceTitle", QStringLiteral("Produce: %1").arg(name), {name});
            }
        } catch (const std::exception& e) {
            // A failed lookup only costs the title, which was cleared above; the id stays set and
            // produce() does its own lookup.
            appLogError(QStringLiteral("produce.item"), QString::fromUtf8(e.what()));
        }
    }
    Q_EMIT changed();
}

void ProduceDialogState::setUnitCost(double cost) {
    _unitCost = cost;
    Q_EMIT changed();
}

QString ProduceDialogState::unitCostText() const { return twoDecimals(_unitCost); }

void ProduceDialogState::setQtyText(const QString& text) {
    if (text == _qty) return;
    // The error stays until the next press.
    _qty = text;
    Q_EMIT changed();
}

void ProduceDialogState::reset() {
    _qty = QStringLiteral("1");
    _busy = false;
    _error.clear();
    Q_EMIT changed();
}

bool ProduceDialogState::produce() {
    if (_busy) return false;
    bool ok = false;
    const double qty = _qty.trimmed().toDouble(&ok);
    // Text such as "abc" or "" fails to parse, and 0 or -2 fails the comparison. The negated form
    // also refuses NaN, which qty <= 0 would let through.
    if (!ok || !(qty > 0)) {
        _error = logicText("enterQtyGreaterThanZero", QStringLiteral("Enter a quantity greater than zero"));
        Q_EMIT changed();
        return false;
    }
    DatabaseService* service = database();
    if (!service || !service->user) {
        _error = logicText("userNotFound", QStringLiteral("User not found"));
        Q_EMIT changed();
        return false;
    }
    // Set before the signal, so a slot that calls produce() again during the run gets false and
    // not a second posting.
    _busy = true;
    _error.clear();
    Q_EMIT changed();
    try {
        const auto item = service->itemHelper->findItemById(_itemId);
        // A missing item takes the same localized path as the refusals of the production logic.
        if (!item) throw ProductionException(QStringLiteral("productionItemNotFlagged"));
        service->productionHelper->postProduceN(*item, *service->user, qty);
        // Cleared before producedRun(), so its listeners find the dialog idle.
        _busy = false;
        Q_EMIT changed();
        Q_EMIT producedRun();
        return true;
    } catch (const ProductionException& e) {
        _error = localizeProductionException(e.code, e.params);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("produce.run"), QString::fromUtf8(e.what()));
        _error = QString::fromUtf8(e.what());
    }
    _busy = false;
    Q_EMIT changed();
    return false;
}

}  // namespace korvi
