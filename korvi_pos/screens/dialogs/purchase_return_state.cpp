/*
 * Takes bought goods back to the supplier, either all that remains or chosen quantities per unit.
 * setPurchaseId loads the purchase and works out what is still returnable, setQuantity keeps each
 * choice within that, and the figures are recomputed on every read. confirm stores the return in
 * one blocking call, with _processing and _done barring a second one. The provider has to be set
 * and initialized before the purchase id, because an id that could not be read is not kept for a
 * later try.
 */
#include "korvi_pos/screens/dialogs/purchase_return_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/dialogs/document_dialog_base.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <algorithm>

namespace korvi {

namespace {

// Goes to the store as it stands, without logicText, so the note reads the same whatever the
// interface's language.
const QString kNote = QStringLiteral("Return to supplier");

}  // namespace

PurchaseReturnState::PurchaseReturnState(QObject* parent) : QObject(parent) {}

QObject* PurchaseReturnState::providerObject() const { return _provider.data(); }

void PurchaseReturnState::setProviderObject(QObject* provider) {
    // An object of another type becomes null here, after which database() answers nullptr. A new
    // provider does not reload the purchase.
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

// Looked up afresh on each use, since the provider can go away or may not be initialized yet.
// Callers must handle nullptr.
DatabaseService* PurchaseReturnState::database() const {
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

// The currency's abbreviation in the interface's language; the figure keeps its order in Arabic.
QString PurchaseReturnState::amount(double value) {
    const QString figure = QString::number(value, 'f', 2);
    return logicText("amountWithCurrency", figure + QStringLiteral(" SAR"), {isolateLeftToRight(figure)});
}
// As typed, up to three decimals, always with a point: 10 → "10.0", 1.235 → "1.235".
QString PurchaseReturnState::quantity(double value) {
    // Stopping at ".0" also protects the zeros of whole numbers: "100.000" shrinks to "100.0" and
    // not to "1". 2.5 goes from "2.500" to "2.5".
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
    return text;
}

void PurchaseReturnState::setPurchaseId(const QString& id) {
    // Everything is reset before the read, so an empty id or a failed read can't leave quantities
    // of the previous purchase behind. The same id given again is read again.
    _purchase.reset();
    _units.clear();
    _remaining.clear();
    _selected.clear();
    _fullReturn = false;
    _done = false;
    _processing = false;
    DatabaseService* db = database();
    if (db && !id.isEmpty()) {
        try {
            _purchase = db->purchaseHelper->findPurchase(id);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("purchaseReturn.open"), QString::fromUtf8(e.what()));
        }
    }
    if (_purchase) {
        for (const BuyItem& line : _purchase->items) {
            // Each unit is listed once, however many lines it has.
            if (!_units.contains(line.unit)) _units << line.unit;
            _remaining[line.unit] = line.qty;
            // Nothing is chosen at first; the cashier raises the quantities from 0.
            _selected[line.unit] = 0;
        }
        // A failed read keeps the bought quantities; the store refuses what is no longer there.
        try {
            // Bought 5 and returned 2 leaves 3; returned 7 leaves 0, not -2. The upper bound is
            // itself held at 0 or more because std::clamp needs its bounds in order.
            const QHash<QString, double> returned = db->purchaseHelper->getReturnedQuantities(*_purchase->id);
            for (const BuyItem& line : _purchase->items)
                _remaining[line.unit] = std::clamp(line.qty - returned.value(line.unit, 0), 0.0, std::max(0.0, line.qty));
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("purchaseReturn.remaining"), QString::fromUtf8(e.what()));
        }
    }
    // Sent after all the state is in place, so that handlers read one consistent purchase.
    // linesChanged is emitted nowhere else: typing emits changed alone and leaves the line list as
    // it is.
    Q_EMIT linesChanged();
    Q_EMIT changed();
}

QVariantMap PurchaseReturnState::info() const {
    if (!_purchase) return {};
    const DateTime local = _purchase->createdAt.toLocal();
    return {{QStringLiteral("invoiceNo"), _purchase->invoiceNo},
            {QStringLiteral("supplierName"), _purchase->supplierName},
            {QStringLiteral("date"), QString::asprintf("%04d-%02d-%02d", local.year(), local.month(), local.day())},
            {QStringLiteral("totalText"), amount(_purchase->total)},
            {QStringLiteral("paymentLabelKey"), SalesListState::typeLabelKey(_purchase->type)}};
}

void PurchaseReturnState::setFullReturn(bool on) {
    if (on == _fullReturn) return;
    // The chosen quantities are kept. figures and confirm ignore them while this is on, and they
    // count again once it is turned off.
    _fullReturn = on;
    Q_EMIT changed();
}

QVariantList PurchaseReturnState::lines() const {
    QVariantList out;
    if (!_purchase) return out;
    int position = 0;
    for (const BuyItem& line : _purchase->items) {
        out << QVariantMap{{QStringLiteral("unit"), line.unit},
                           {QStringLiteral("position"), ++position},
                           {QStringLiteral("name"), line.displayName()},
                           {QStringLiteral("unitName"), line.unitDisplayName()},
                           {QStringLiteral("priceText"), amount(line.price)},
                           {QStringLiteral("boughtText"), quantity(line.qty)}};
    }
    return out;
}

QVariantMap PurchaseReturnState::lineFigures() const {
    QVariantMap out;
    for (const QString& unit : _units) {
        const double left = remaining(unit), chosen = selected(unit);
        // The plus button stays usable while any fraction remains: with 0.5 left and 0 chosen, a
        // step asks for 1 and gets 0.5.
        out.insert(unit, QVariantMap{{QStringLiteral("remainingText"), quantity(left)},
                                     {QStringLiteral("text"), quantity(chosen)},
                                     {QStringLiteral("selected"), chosen > 0},
                                     {QStringLiteral("canMinus"), chosen > 0},
                                     {QStringLiteral("canPlus"), chosen < left}});
    }
    return out;
}

// The pointer reaches into _purchase and is void once setPurchaseId runs.
const BuyItem* PurchaseReturnState::firstLine(const QString& unit) const {
    if (!_purchase) return nullptr;
    for (const BuyItem& line : _purchase->items)
        if (line.unit == unit) return &line;
    return nullptr;
}

PurchaseReturnState::Figures PurchaseReturnState::figures() const {
    Figures f;
    if (!_purchase) return f;
    // A full return prices what remains and ignores the chosen quantities.
    if (_fullReturn) {
        for (const BuyItem& line : _purchase->items)
            if (remaining(line.unit) > 0) f.subtotal += line.price * remaining(line.unit);
    } else {
        for (const QString& unit : _units)
            if (const BuyItem* line = firstLine(unit); line && selected(unit) > 0) f.subtotal += selected(unit) * line->price;
    }
    // Taking the tax off the total and adding the discount back gives the goods' value before
    // both. A total of 105 with tax 15 and discount 10 gives 100. Returning goods worth 20 is then
    // a share of 0.2: tax 3, discount 2, total 21.
    const double base = _purchase->total - _purchase->tax + _purchase->discount;
    // A purchase whose goods come to 0 gets a share of 0 rather than a division by zero.
    const double proportion = base > 0 ? f.subtotal / base : 0;
    f.tax = _purchase->tax * proportion;
    f.discount = _purchase->discount * proportion;
    f.total = f.subtotal + f.tax - f.discount;
    return f;
}

bool PurchaseReturnState::nothingLeft() const {
    // No purchase counts as nothing left. The test looks at what remains, not at what is chosen.
    if (!_purchase) return true;
    for (const QString& unit : _units)
        if (remaining(unit) > 0) return false;
    return true;
}

void PurchaseReturnState::setQuantity(const QString& unit, double asked) {
    // _remaining has an entry for every unit of the loaded purchase, so a missing one means the
    // unit isn't part of it.
    if (!_remaining.contains(unit)) return;
    // With 3 left, asking for 7 gives 3 and asking for -1 gives 0. Typing and the buttons both
    // pass through here, so this is the one place that holds the bound.
    _selected[unit] = std::clamp(asked, 0.0, remaining(unit));
    Q_EMIT changed();
}

QString PurchaseReturnState::setQuantityText(const QString& unit, const QString& text) {
    // A quantity takes three decimals: a fourth is refused, the quantity stays as it was.
    if (hasTooManyDecimals(text, 3)) {
        showMessage(logicText("enterValidQuantity", QStringLiteral("Please enter a valid quantity")), true);
        // The field gets its former quantity back, and no figures change.
        return quantity(selected(unit));
    }
    const std::optional<double> typed = DocumentDialogBase::readNumber(text);
    // Empty or unreadable text counts as 0. The answer is the quantity as kept, not as typed: "7"
    // with 3 left comes back as "3.0".
    setQuantity(unit, typed.value_or(0));
    return quantity(selected(unit));
}

void PurchaseReturnState::step(const QString& unit, int delta) { setQuantity(unit, selected(unit) + delta); }

void PurchaseReturnState::confirm() {
    // _done stays set after a stored return until setPurchaseId runs again, so further presses do
    // nothing.
    if (_processing || _done || !_purchase) return;
    const QString failed = logicText("errorSaving", QStringLiteral("Error saving data"));
    if (_fullReturn && nothingLeft()) {
        showMessage(logicText("invoiceFullyReturned", QStringLiteral("Invoice Fully Returned")), true);
        return;
    }
    // Stays empty for a full return; the flag passed to processReturn tells the two cases apart.
    std::vector<BuyItem> chosen;
    if (!_fullReturn) {
        for (const QString& unit : _units) {
            const BuyItem* line = firstLine(unit);
            if (!line || !(selected(unit) > 0)) continue;
            // Built field by field, so whatever isn't named here keeps the default of a new
            // BuyItem.
            BuyItem r;
            r.item = line->item;
            r.name = line->name;
            r.nameEn = line->nameEn;
            r.unit = line->unit;
            r.unitName = line->unitName;
            r.unitNameEn = line->unitNameEn;
            r.price = line->price;
            r.qty = selected(unit);
            r.tax = line->tax;  // per unit, like every other line
            r.syncStatus = 0;
            r.lastModified = DateTime::now();
            chosen.push_back(std::move(r));
        }
        if (chosen.empty()) {
            showMessage(logicText("fillAllRequiredFields", QStringLiteral("Please fill in all required fields")), true);
            return;
        }
    }
    DatabaseService* db = database();
    if (!db) return;
    // Announced before the blocking call, so canConfirm is already false and a confirm reached
    // from a handler returns at once.
    _processing = true;
    Q_EMIT changed();
    std::optional<Buy> saved;
    QString refusal;
    try {
        const std::optional<User>& user = db->user;
        // Must outlive the call: it gathers errors reported to the database listener instead of
        // thrown, which gives a reason when nothing was saved and no exception came.
        ListenerErrorCapture capture(db->databaseListener());
        saved = db->purchaseHelper->processReturn(_fullReturn, *_purchase->id, kNote, chosen,
                                                  user ? user->id.value_or(QString()) : QString(),
                                                  user ? user->name : QString());
        refusal = capture.last();
    } catch (const std::exception& e) {
        refusal = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("purchaseReturn.process"), refusal);
    }
    _processing = false;
    if (saved) {
        // Set before changed is emitted, so that canConfirm reads false from then on.
        _done = true;
        Q_EMIT changed();
        showMessage(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), false);
        // Emitted last, because the dialog closes on it; no member is used afterwards.
        Q_EMIT stored(saved->id.value_or(QString()));
        return;
    }
    // _done is still false here, so the cashier can try again.
    Q_EMIT changed();
    showMessage(refusal.isEmpty() ? failed : failed + QStringLiteral(": ") + refusal, true);
}

void PurchaseReturnState::showMessage(const QString& text, bool isError) {
    _message = text;
    _messageIsError = isError;
    // Emitted even when the text is the same as before, so a repeated error is announced again.
    Q_EMIT messageShown();
}

}  // namespace korvi
