/*
 * Works out and stores the return of a sale, in full or by quantities typed per unit. saleLoaded
 * reads what earlier returns left and how much money may still be refunded; these two bounds are
 * separate, the first limiting quantities and the second the total. goodsFigures prices the goods
 * and figures caps that at the refund limit. confirm starts processReturn, a coroutine that checks
 * again, hands copies of the input to the store and reports the outcome.
 */
#include "korvi_pos/screens/dialogs/sale_return_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_corrections.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace korvi {

SaleReturnState::SaleReturnState(QObject* parent) : DocumentDialogBase(parent) {
    // Set here as well as in saleLoaded, so the field has its default before a sale arrives.
    _reason = logicText("customerReturn", QStringLiteral("Customer return"));
    // Passes the base's changes on to whatever listens to figuresChanged.
    connect(this, &DocumentDialogBase::changed, this, &SaleReturnState::figuresChanged);
}

void SaleReturnState::saleLoaded() {
    _remaining.clear();
    _selected.clear();
    _selectionOrder.clear();
    _texts.clear();
    // A full return is never carried over from one sale to the next.
    _fullReturn = false;
    _reason = logicText("customerReturn", QStringLiteral("Customer return"));
    _loading = true;
    _refundLimit = 0;
    DatabaseService* db = database();
    if (!_sale || !db) return;
    const QHash<QString, double> returned = db->salesHelper->getReturnedQuantities(_sale->id.value_or(QString()));
    // A later line of the same unit overwrites the earlier one's entry.
    for (const SellItem& line : _sale->items) _remaining[line.unit] = line.qty - returned.value(line.unit, 0);
    // A sale without lines counts as wholly returned, since all_of is true for an empty range.
    _allReturned = std::all_of(_remaining.cbegin(), _remaining.cend(), [](double left) { return left <= 0; });
    // Converted from cents, with a negative remainder held at 0.
    _refundLimit = money::fromCents(std::max<qint64>(0, db->salesHelper->remainingToGiveBack(*_sale).amount));
    _loading = false;
}

void SaleReturnState::setFullReturn(bool on) {
    if (on == _fullReturn) return;
    _fullReturn = on;
    // A full return replaces the typed quantities, so they are dropped. Turning it off again
    // starts from an empty selection.
    if (on) {
        _selected.clear();
        _selectionOrder.clear();
        _texts.clear();
    }
    Q_EMIT figuresChanged();
}

void SaleReturnState::setReason(const QString& text) {
    if (text == _reason) return;
    _reason = text;
    Q_EMIT figuresChanged();
}

// Answers nullptr without a sale or a match. The pointer is good only while _sale stays as it is.
const SellItem* SaleReturnState::firstLine(const QString& unit) const {
    if (!_sale) return nullptr;
    for (const SellItem& line : _sale->items)
        if (line.unit == unit) return &line;
    return nullptr;
}

double SaleReturnState::remaining(const QString& unit) const {
    // A lookup that tells a missing entry from a stored 0: a unit with nothing left must answer 0,
    // while one not yet read falls back to the sold quantity.
    if (auto it = _remaining.constFind(unit); it != _remaining.constEnd()) return *it;
    const SellItem* line = firstLine(unit);
    return line ? line->qty : 0;
}

QString SaleReturnState::setQuantityText(const QString& unit, const QString& text) {
    const double typed = readNumber(text).value_or(0);
    // What remains can be below 0 when more came back than the line holds. Raising it to 0 keeps
    // the bounds in order, as std::clamp requires.
    const double clamped = std::clamp(typed, 0.0, std::max(0.0, remaining(unit)));
    // Text within the bounds is handed back untouched, so a half-typed "1." isn't rewritten under
    // the cursor.
    QString shown = text;
    if (clamped != typed) {
        // The field is rewritten only when the bound changed the number: 5 typed with 3 left shows
        // "3", and with 2.5 left "2.50".
        shown = clamped == std::floor(clamped) ? QString::number(clamped, 'f', 0) : QString::number(clamped, 'f', 2);
    }
    // Records the order of first typing, which returnLines follows; typing again keeps the place.
    if (!_selected.contains(unit)) _selectionOrder << unit;
    _selected[unit] = clamped;
    _texts[unit] = shown;
    Q_EMIT figuresChanged();
    return shown;
}

QVariantList SaleReturnState::lines() const {
    QVariantList out;
    if (!_sale) return out;
    for (const SellItem& line : _sale->items) {
        // Tax and discount are per unit, so both are multiplied by the quantity: 2 units at 10
        // with a discount of 1 and 1.35 VAT after it come to 20.70.
        out << QVariantMap{{QStringLiteral("unit"), line.unit},
                           {QStringLiteral("name"), line.displayName()},
                           {QStringLiteral("unitName"), line.unitName.isEmpty() ? QString() : line.unitDisplayName()},
                           {QStringLiteral("sold"), quantity(line.qty)},
                           {QStringLiteral("price"), money(line.price)},
                           {QStringLiteral("lineTotal"), money(line.qty * (line.price + line.taxAfterDisc() - line.discount))}};
    }
    return out;
}

QVariantMap SaleReturnState::lineFigures() const {
    QVariantMap out;
    if (!_sale) return out;
    for (const SellItem& line : _sale->items) {
        // Lines of one unit share an entry, taken from the first of them.
        if (out.contains(line.unit)) continue;
        const double chosen = selected(line.unit);
        // The return amount here is the goods' value, without the refund limit that figures
        // applies, so the units can add up to more than the total shown.
        out[line.unit] = QVariantMap{{QStringLiteral("remaining"), quantity(remaining(line.unit))},
                                     {QStringLiteral("selected"), chosen},
                                     {QStringLiteral("returnAmount"), money(chosen * (line.price + line.taxAfterDisc() - line.discount))},
                                     {QStringLiteral("text"), _texts.value(line.unit)}};
    }
    return out;
}

SaleReturnState::Figures SaleReturnState::figures() const {
    Figures f = goodsFigures();
    // The store refunds no more than what remains after credit notes, its VAT in proportion.
    if (f.total > _refundLimit + 0.005) {
        // The tax must be scaled before the total is overwritten, as it needs the old one. Goods
        // of 115 with 15 VAT and a limit of 92 give 15 × 92 / 115 = 12 VAT and a total of 92.
        // Subtotal and discount stay those of the goods.
        f.tax = f.total > 0 ? f.tax * _refundLimit / f.total : 0;
        f.total = _refundLimit;
    }
    return f;
}

SaleReturnState::Figures SaleReturnState::goodsFigures() const {
    Figures f;
    if (!_sale) return f;
    if (_fullReturn) {
        bool untouched = true;
        for (const SellItem& line : _sale->items) untouched = untouched && remaining(line.unit) >= line.qty;
        // With nothing returned before, a full return takes the sale's own totals, so no rounding
        // difference can arise from summing the lines.
        if (untouched) return {originalSubtotal(), saleTax(), saleDiscount(), saleTotal()};
    }
    // The store's own figures: the VAT of each unit after its discount. A full return after an
    // earlier partial one takes only what remains.
    QStringList units = _selectionOrder;
    if (_fullReturn) {
        units.clear();
        for (const SellItem& line : _sale->items)
            if (!units.contains(line.unit)) units << line.unit;
    }
    for (const QString& unit : units) {
        // Units returned beyond the sold quantity count as 0 here rather than lowering the refund.
        const double q = _fullReturn ? std::max(0.0, remaining(unit)) : selected(unit);
        const SellItem* line = firstLine(unit);
        if (!(q > 0) || !line) continue;
        // With 3 sold at 10, 1 already returned, a discount of 1 and 1.35 VAT after it, a full
        // return takes 2: subtotal 20, tax 2.70, discount 2, total 20.70.
        f.subtotal += q * line->price;
        f.tax += q * line->taxAfterDisc();
        f.discount += q * line->discount;
        f.total += q * line->price + q * line->taxAfterDisc() - q * line->discount;
    }
    return f;
}

// Covers the typed quantities alone. In a full return the selection is empty and so is the result;
// the store goes by the flag instead.
std::vector<SellItem> SaleReturnState::returnLines() const {
    std::vector<SellItem> out;
    for (const QString& unit : _selectionOrder) {
        const double q = selected(unit);
        const SellItem* sold = firstLine(unit);
        if (!(q > 0) || !sold) continue;
        SellItem line = lineFrom(*sold);
        line.qty = q;
        line.price = sold->price;
        // This is the sold line's own tax, not the VAT after discount that goodsFigures sums; the
        // discount travels beside it.
        line.tax = sold->tax;
        line.discount = sold->discount;
        out.push_back(std::move(line));
    }
    return out;
}

void SaleReturnState::confirm() {
    if (!canConfirm()) return;
    QCoro::connect(processReturn(), this, [] {});
}

QCoro::Task<void> SaleReturnState::processReturn() {
    if (!beginProcessing()) co_return;
    // Turns null if the dialog is destroyed during the wait below.
    QPointer<SaleReturnState> self(this);
    DatabaseService* db = database();
    const Figures f = figures();
    if (!db || !db->user) {
        showMessage(logicText("docUserNotFound", QStringLiteral("User not found")), true);
    } else if (f.total > saleTotal() + 0.005) {
        showMessage(logicText("returnExceedsTotal", QStringLiteral("Return amount cannot exceed original sale total")), true);
    } else if (!_fullReturn && !(goodsFigures().total > 0)) {
        // Tested on the goods before the cap: when nothing is left to refund, figures gives 0 even
        // for chosen items, and this message would then be misleading.
        showMessage(logicText("returnSelectItems", QStringLiteral("Please select items to return")), true);
    } else {
        // Copied before the wait, so that neither an edit nor the dialog's end changes what is
        // being stored.
        const bool full = _fullReturn;
        const QString sale = saleId(), reason = _reason;
        std::vector<SellItem> lines = returnLines();
        QCoro::Task<StoreOutcome> stored = store([full, sale, reason, lines](EnhancedSalesExtension& extension, const User& user) {
            return extension.processReturn(full, sale, reason, lines, user.id.value_or(QString()), user.name);
        });
        const StoreOutcome outcome = co_await stored;
        // The dialog is gone, so there is nobody to tell and no member left to use.
        if (!self) co_return;
        // The refund is shown without a sign, whichever sign the saved total has.
        const QString amount = outcome.saved ? money(std::abs(outcome.saved->total)) : QString();
        if (settle(outcome,
                   logicText("returnStored", QStringLiteral("Return processed successfully. Refund amount: %1").arg(amount), {amount}),
                   logicText("returnFailed", QStringLiteral("Failed to process return")), [](const QString& why) {
                       return logicText("returnFailedBecause", QStringLiteral("Failed to process return: %1").arg(why), {why});
                   }))
            co_return;
    }
    // Reached by the refused checks and when settle answers false; it ends what beginProcessing
    // started.
    if (self) endProcessing();
}

}  // namespace korvi
