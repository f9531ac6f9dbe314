/*
 * Turns new unit prices typed against a loaded sale into a credit or debit note. The typing is
 * held per unit, and the errors, sums and note lines are worked out from it on each read, so a
 * setter just stores its value and emits figuresChanged. saleLoaded clears the typing and reads
 * how much the sale can still give back. confirm then starts processNote, a coroutine that repeats
 * the checks, stores the lines and reports the outcome.
 */
#include "korvi_pos/screens/dialogs/price_note_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_corrections.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/money.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace korvi {

PriceNoteState::PriceNoteState(QObject* parent) : DocumentDialogBase(parent) {
    // canConfirm and newTotal also read state of the base class (processing, finished, the sale's
    // total), yet they notify through figuresChanged. Without this forwarding a view bound to them
    // would miss the base's changes.
    connect(this, &DocumentDialogBase::changed, this, &PriceNoteState::figuresChanged);
}

void PriceNoteState::setKind(const QString& kind) {
    // Any text but "debit" means credit, an empty one included.
    const bool credit = kind != QLatin1String("debit");
    if (credit == _credit) return;
    _credit = credit;
    // The reasons on offer differ by kind, so one picked for the other kind is dropped. Typed
    // prices stay and are judged anew: 8 against a sold price of 10 is a difference of 2 for a
    // credit and an error for a debit.
    _reason.clear();
    Q_EMIT figuresChanged();
}

QStringList PriceNoteState::reasonChoices() const {
    return {_credit ? logicText("creditCancelReason", QStringLiteral("Customer requested cancellation"))
                    : logicText("debitChargeReason", QStringLiteral("Additional charges"))};
}

void PriceNoteState::setReason(const QString& text) {
    // An unchanged text emits nothing, which keeps a field bound both ways from echoing its own
    // edit.
    if (text == _reason) return;
    _reason = text;
    Q_EMIT figuresChanged();
}

void PriceNoteState::saleLoaded() {
    _newPrices.clear();
    _order.clear();
    _texts.clear();
    // Zero is the limit that stands when there is no sale or no database to ask, so no credit
    // passes the check in processNote.
    _creditLimit = 0;
    _roomLeft.clear();
    // The cashier gives the reason each time: it is what the note's e-invoice says happened.
    _reason.clear();
    if (DatabaseService* db = database(); db && _sale) {
        // The helper answers in cents. A negative remainder counts as 0.
        _creditLimit = money::fromCents(std::max<qint64>(0, db->salesHelper->remainingToGiveBack(*_sale).amount));
        _roomLeft = db->salesHelper->lineRoomLeft(*_sale);
    }
}

// Gives the first sale line of the unit, or nullptr. The pointer reaches into _sale, so use it at
// once and don't keep it across a change of sale.
const SellItem* PriceNoteState::firstLine(const QString& unit) const {
    if (!_sale) return nullptr;
    for (const SellItem& line : _sale->items)
        if (line.unit == unit) return &line;
    return nullptr;
}

void PriceNoteState::setPriceText(const QString& unit, const QString& text) {
    const SellItem* line = firstLine(unit);
    if (!line) return;
    // The hash has no order of its own. _order holds each unit once, at the place of its first
    // typing, and figures and noteLines both walk it.
    if (!_newPrices.contains(unit)) _order << unit;
    // Unreadable text falls back to the sold price: the difference is then 0 and the unit makes no
    // note line, though it stays in _order.
    _newPrices[unit] = readNumber(text).value_or(line->price);
    // The raw text is kept beside the number so that the field shows what was typed even when it
    // can't be read.
    _texts[unit] = text;
    Q_EMIT figuresChanged();
}

// The result is never negative, whichever the kind. For a line sold at 10, a new price of 8 gives
// 2 as a credit and 0 as a debit; 12 gives 0 and 2. A unit without a typed price compares with
// itself and gives 0.
double PriceNoteState::difference(const SellItem& line) const {
    const double newPrice = _newPrices.value(line.unit, line.price);
    if (_credit) return newPrice < line.price && newPrice >= 0 ? line.price - newPrice : 0;
    return newPrice > line.price ? newPrice - line.price : 0;
}

// The tests mirror those of difference: the text is empty exactly when the difference is above 0.
// Change both together. An untouched line counts as unchanged in price, so it already carries the
// "must be" text.
QString PriceNoteState::lineError(const SellItem& line) const {
    const double newPrice = _newPrices.value(line.unit, line.price);
    if (_credit) {
        // A price below 0 would credit more than the line was sold for.
        if (newPrice < 0) return logicText("priceBelowZero", QStringLiteral("Price cannot be below 0"));
        return newPrice < line.price ? QString() : logicText("mustBeLess", QStringLiteral("Must be less than original"));
    }
    return newPrice > line.price ? QString() : logicText("mustBeMore", QStringLiteral("Must be more than original"));
}

QVariantList PriceNoteState::lines() const {
    QVariantList out;
    if (!_sale) return out;
    for (const SellItem& line : _sale->items) {
        out << QVariantMap{{QStringLiteral("unit"), line.unit},
                           {QStringLiteral("name"), line.displayName()},
                           {QStringLiteral("unitName"), line.unitName.isEmpty() ? QString() : line.unitDisplayName()},
                           {QStringLiteral("qty"), quantity(line.qty)},
                           {QStringLiteral("price"), money(line.price)}};
    }
    return out;
}

QVariantMap PriceNoteState::lineFigures() const {
    QVariantMap out;
    if (!_sale) return out;
    for (const SellItem& line : _sale->items) {
        if (out.contains(line.unit)) continue;  // lines of one unit share the first one's figures
        const double d = difference(line);
        const SalesHelper::GiveBack room = _roomLeft.value(line.unit);
        // The chip covers the whole line before VAT: 3 sold at 10 with a new price of 8 show 6.
        out[line.unit] = QVariantMap{{QStringLiteral("error"), lineError(line)},
                                     {QStringLiteral("chip"), d > 0 ? money(d * line.qty) : QString()},
                                     {QStringLiteral("text"), _texts.value(line.unit)},
                                     {QStringLiteral("left"), money(money::fromCents(std::max<qint64>(0, room.amount)))},
                                     {QStringLiteral("leftVat"), money(money::fromCents(std::max<qint64>(0, room.vat)))}};
    }
    return out;
}

PriceNoteState::Figures PriceNoteState::figures() const {
    Figures f;
    for (const QString& unit : _order) {
        const SellItem* line = firstLine(unit);
        if (!line) continue;
        const double d = difference(*line);
        // Written as a negation so that a difference that is not a number is skipped as well.
        if (!(d > 0)) continue;
        f.subtotal += line->qty * d;
        // The VAT follows the rate the line was sold at. For 3 units at 10 with 1.5 tax each and a
        // new price of 8, the rate is 0.15, so the subtotal is 6, the tax 0.9 and the total 6.9.
        f.tax += line->qty * d * rateOf(*line);
        f.total += line->qty * d + line->qty * d * rateOf(*line);
    }
    return f;
}

// Picks units by the same order and tests as figures, so the stored lines add up to the total on
// screen. Each line bills the full sold quantity at the price difference.
std::vector<SellItem> PriceNoteState::noteLines() const {
    std::vector<SellItem> out;
    const QString suffix = QString::fromLatin1(kAdjustmentSuffix);
    for (const QString& unit : _order) {
        const SellItem* sold = firstLine(unit);
        if (!sold) continue;
        const double d = difference(*sold);
        if (!(d > 0)) continue;
        SellItem line = lineFrom(*sold);
        line.name = sold->name + suffix;
        line.nameEn = sold->nameEn.value_or(sold->name) + suffix;
        line.qty = sold->qty;
        line.price = d;
        // Tax is per unit here: a difference of 2 at a rate of 0.15 gives 0.3.
        line.tax = d * rateOf(*sold);
        // figures counts no discount either, so 0 keeps the line in step with it.
        line.discount = 0;
        line.extras = {QStringLiteral("Original price: ") + money(sold->price) + QStringLiteral(", New price: ") +
                       money(_newPrices.value(unit))};
        out.push_back(std::move(line));
    }
    return out;
}

void PriceNoteState::confirm() {
    // Turns away a second press while a note is being stored or after it is finished.
    if (!canConfirm()) return;
    QCoro::connect(processNote(), this, [] {});
}

QCoro::Task<void> PriceNoteState::processNote() {
    if (!beginProcessing()) co_return;
    // The dialog may be destroyed while the store is awaited. This pointer then turns null, and no
    // member may be touched.
    QPointer<PriceNoteState> self(this);
    DatabaseService* db = database();
    const Figures f = figures();
    const bool credit = _credit;
    const QString nothing = credit ? logicText("creditNeedsAdjustment", QStringLiteral("Please adjust item prices to create a credit"))
                                   : logicText("debitNeedsAdjustment", QStringLiteral("Please adjust item prices to create a debit"));
    // The order of the tests decides which message appears. A debit without a difference is told
    // so first; a credit hears of a missing reason, a missing user and the limit before that.
    if (!credit && !(f.total > 0)) {
        showMessage(nothing, true);
    } else if (!hasReason()) {
        showMessage(logicText("noteReasonRequired", QStringLiteral("Type the reason for the note or pick one")), true);
    } else if (!db || !db->user) {
        showMessage(logicText("docUserNotFound", QStringLiteral("User not found")), true);
    } else if (credit && f.total > _creditLimit + 0.005) {
        // The half cent of slack absorbs floating-point error: with a limit of 100, a total of
        // 100.004 passes and 100.01 is refused.
        showMessage(logicText("creditExceedsTotal", QStringLiteral("Credit amount cannot exceed original sale total")), true);
    } else if (!(f.total > 0)) {
        showMessage(nothing, true);
    } else {
        // Copies are taken before the wait, so the stored note doesn't depend on later edits or on
        // the dialog still existing.
        const QString sale = saleId(), reason = _reason.trimmed();
        std::vector<SellItem> lines = noteLines();
        QCoro::Task<StoreOutcome> stored = store([credit, sale, reason, lines](EnhancedSalesExtension& extension, const User& user) {
            const QString userId = user.id.value_or(QString());
            return credit ? extension.createCreditNote(lines, sale, reason, userId, user.name)
                          : extension.createDebitNote(lines, sale, reason, userId, user.name);
        });
        const StoreOutcome outcome = co_await stored;
        if (!self) co_return;
        // The amount comes from the saved record, not from the figures shown before; it stays
        // empty when nothing was saved.
        const QString amount = outcome.saved ? money(outcome.saved->total) : QString();
        const QString success =
            credit ? logicText("creditStored", QStringLiteral("Credit note created successfully. Total: %1").arg(amount), {amount})
                   : logicText("debitStored", QStringLiteral("Debit note created successfully. Additional amount: %1").arg(amount),
                               {amount});
        const QString failed = credit ? logicText("creditFailed", QStringLiteral("Failed to create credit note"))
                                      : logicText("debitFailed", QStringLiteral("Failed to create debit note"));
        // When settle answers true the coroutine ends here without endProcessing. Otherwise it
        // falls through to it, as the refused checks do.
        if (settle(outcome, success, failed, [credit](const QString& why) {
                return credit ? logicText("creditFailedBecause", QStringLiteral("Failed to create credit note: %1").arg(why), {why})
                              : logicText("debitFailedBecause", QStringLiteral("Failed to create debit note: %1").arg(why), {why});
            }))
            co_return;
    }
    if (self) endProcessing();
}

}  // namespace korvi
