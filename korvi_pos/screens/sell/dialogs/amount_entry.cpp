/*
 * Keeps the tender and invoice discount entries as text and parses amounts from it when needed. In
 * the tender, keypad, keyboard and quick amounts all pass through setText, which drops the old
 * error, and submit stores the result. In the discount, typing in one field recalculates the
 * other, through a trial on a copied cart if one was given and by the plain rate otherwise. Limits
 * are compared in whole cents.
 */
#include "korvi_pos/screens/sell/dialogs/amount_entry.h"

#include "korvi_pos/screens/sell/dialogs/discount_states.h"
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/sales/sell_tab.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"

#include <algorithm>

namespace korvi {

// One bad character refuses the whole edit, not just that character. "1,234.5" becomes "1234.5",
// while "12.345", "1.2.3" and "-5" return the old text. An empty edit is accepted and clears the
// field.
QString plainAmountEdit(const QString& oldText, const QString& edited) {
    QString kept;
    bool point = false;
    int decimals = 0;
    for (const QChar c : edited) {
        if (c == QLatin1Char(',')) continue;
        if (c == QLatin1Char('.')) {
            if (point) return oldText;
            point = true;
            kept.append(c);
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // The count rises only once a point was seen, so whole digits are not limited.
            if (point && ++decimals > 2) return oldText;
            kept.append(c);
        } else {
            return oldText;
        }
    }
    return kept;
}

// ---- tender

TenderEntryState::TenderEntryState(QString type, double total, QStringList quicks, QObject* parent)
    : QObject(parent), _type(std::move(type)), _total(total), _quicks(std::move(quicks)), _text(formatCurrency(total)) {}

QString TenderEntryState::totalText() const { return formatCurrency(_total); }

void TenderEntryState::setText(const QString& text) {
    _text = text;
    _errorKey.clear();
    Q_EMIT changed();
}

void TenderEntryState::selectAll() { _replaceNext = true; }

// With the text selected, pressing 5 over "115.00" gives "5". The flag is dropped at once, or each
// further digit would replace the one before it.
void TenderEntryState::pressDigit(int digit) {
    if (digit < 0 || digit > 9) return;
    const QString base = _replaceNext ? QString() : _text;
    _replaceNext = false;
    setText(plainAmountEdit(base, base + QString::number(digit)));
}

void TenderEntryState::pressPoint() {
    const QString base = _replaceNext ? QString() : _text;
    _replaceNext = false;
    if (!base.contains(QLatin1Char('.'))) setText(base + QLatin1Char('.'));
}

void TenderEntryState::clear() {
    _replaceNext = false;
    setText(QString());
}

void TenderEntryState::typeText(const QString& edited) {
    _replaceNext = false;
    setText(plainAmountEdit(_text, edited));
}

// An unreadable amount is entered as 0. The picked text counts as selected, so the next digit
// starts a new amount.
void TenderEntryState::pickQuick(const QString& amount) {
    setText(formatCurrency(parseUnformatted(amount).value_or(0)));
    _replaceNext = true;
}

// No value means empty or unreadable text, which callers keep apart from a typed 0.
std::optional<double> TenderEntryState::amount() const {
    if (_text.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = unFormatCurrency(_text).toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

bool TenderEntryState::figureShown() const { return amount().has_value(); }

// With a total of 100 and 30 typed, "Dual" gives the 70 left to pay and other types give -70; a
// positive figure there is change.
double TenderEntryState::figure() const {
    const double typed = amount().value_or(0);
    return money::roundTo(_type == QLatin1String("Dual") ? _total - typed : typed - _total);
}

QString TenderEntryState::figureText() const { return figureShown() ? formatCurrency(figure()) : QString(); }

QString TenderEntryState::figureTone() const {
    // A split must leave something to pay, so a remainder of 0 is already bad here, while an exact
    // cash amount is good.
    if (_type == QLatin1String("Dual")) return figure() > 0 ? QStringLiteral("primary") : QStringLiteral("bad");
    return figure() >= 0 ? QStringLiteral("good") : QStringLiteral("bad");
}

// A total of 50.00 with 45.50 typed lacks 450 cents; overpaying gives 0. Unreadable text gives 0
// as well, so canSubmit tests for an amount separately.
qint64 TenderEntryState::shortfallCents() const {
    if (_type != QLatin1String("Cash")) return 0;
    const auto typed = amount();
    if (!typed) return 0;
    return std::max<qint64>(money::toCents(_total) - money::toCents(*typed), 0);
}

QString TenderEntryState::shortfallText() const {
    const qint64 short_ = shortfallCents();
    return short_ > 0 ? formatCurrency(money::fromCents(short_)) : QString();
}

bool TenderEntryState::canSubmit() const {
    // A split's entry is checked when it is submitted, with its message under the field.
    if (_type == QLatin1String("Dual")) return true;
    return amount().has_value() && shortfallCents() == 0;
}

// A "Dual" entry must stay below the total: of 100.00, 99.99 passes and 100.00 is refused.
bool TenderEntryState::submit(bool print) {
    const auto typed = amount();
    // The result needs a number: an entry without digits is refused under both tenders.
    if (!typed) _errorKey = QStringLiteral("fieldRequired");
    else if (_type == QLatin1String("Dual") && money::toCents(*typed) >= money::toCents(_total))
        _errorKey = QStringLiteral("incorrectAmount");
    else _errorKey.clear();
    Q_EMIT changed();
    // A cash tender short of the total is never taken; the dialog shows the shortfall.
    if (!_errorKey.isEmpty() || shortfallCents() > 0) return false;
    // The amount surely holds a value here, since a missing one set the error key and returned
    // above.
    _result = TransactionResult{_total, *typed, print};
    return true;
}

// ---- invoice discount

InvoiceDiscountState::InvoiceDiscountState(double currentExcluded, double ratePercent, double allowed, QObject* parent,
                                           AppliedOf appliedOf, std::optional<Applied> basket)
    : QObject(parent), _appliedOf(std::move(appliedOf)), _basket(basket), _rate(ratePercent), _allowed(allowed) {
    const InvoiceDiscountStart start = InvoiceDiscountStart::of(currentExcluded, ratePercent);
    _excluded = start.excluded;
    // With a cart, a discount already set is converted through its lines, so both fields agree
    // from the start with what typing would show.
    _included = currentExcluded == 0 || !_appliedOf ? start.included : QString::number(toIncluded(currentExcluded), 'f', 2);
}

InvoiceDiscountState::AppliedOf InvoiceDiscountState::onCart(const SellTab& cart) {
    // The tab is captured by copy, so the function can outlive the caller's reference and its
    // trials leave the caller's tab object alone.
    return [cart](double amount, bool withVat) {
        SellTab tab = cart;
        // The invoice discount is reset first, so the difference holds only the tried amount and
        // line discounts cancel out. Totals of 11500 before and 10350 after give a gross of 1150.
        tab.setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithoutVat, 0});
        const SaleCents before = saleCents(tab.sellItems(), {});
        tab.setInvoiceDiscount(InvoiceDiscount{withVat ? InvoiceDiscount::Kind::WithVat : InvoiceDiscount::Kind::WithoutVat, amount});
        const SaleCents after = saleCents(tab.sellItems(), {});
        return Applied{after.discount - before.discount, before.total - after.total};
    };
}

InvoiceDiscountState::Applied InvoiceDiscountState::basketOf(const SellTab& cart) {
    SellTab tab = cart;
    // Without this reset, a discount already on the tab would lower the limit it is checked
    // against.
    tab.setInvoiceDiscount(InvoiceDiscount{InvoiceDiscount::Kind::WithoutVat, 0});
    const SaleCents before = saleCents(tab.sellItems(), {});
    return Applied{before.goodsNet, before.total};
}

// Without a cart, 10 at 15 percent becomes 11.50, and toExcluded turns 11.50 back into 10.
double InvoiceDiscountState::toIncluded(double amount) const {
    if (_appliedOf) return money::fromCents(_appliedOf(amount, false).gross);
    return _rate > 0 ? amount * (1 + _rate / 100) : amount;
}

double InvoiceDiscountState::toExcluded(double amount) const {
    if (_appliedOf) return money::fromCents(_appliedOf(amount, true).net);
    return _rate > 0 ? amount / (1 + _rate / 100) : amount;
}

double InvoiceDiscountState::parse(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c != QLatin1Char(',') && !c.isSpace()) kept.append(c);
    bool ok = false;
    const double value = kept.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

namespace {
// Zero shows as an empty field, which parse reads as 0 again.
QString fieldText(double amount) { return amount == 0 ? QString() : QString::number(amount, 'f', 2); }
}  // namespace

void InvoiceDiscountState::typeExcluded(const QString& edited) {
    _typedWithTax = false;
    _excluded = plainAmountEdit(_excluded, edited);
    _included = fieldText(toIncluded(parse(_excluded)));
    _errorKey.clear();
    Q_EMIT changed();
}

// The typed text stays as it is and only the other field is derived, rounded to two decimals: 10
// at 15 percent shows 8.70 without VAT.
void InvoiceDiscountState::typeIncluded(const QString& edited) {
    _typedWithTax = true;
    _included = plainAmountEdit(_included, edited);
    _excluded = fieldText(toExcluded(parse(_included)));
    _errorKey.clear();
    Q_EMIT changed();
}

bool InvoiceDiscountState::save() {
    // Compares the side that was typed, because the derived one is rounded and could cross the
    // limit by a cent. Without a basket there is no upper limit, and exceeding the allowed amount
    // only shows in overLimit.
    const bool aboveBasket = _basket && (_typedWithTax ? money::toCents(includedResult()) > _basket->gross
                                                       : money::toCents(result()) > _basket->net);
    if (result() < 0) _errorKey = QStringLiteral("invalidDiscountAmount");
    else if (aboveBasket) _errorKey = QStringLiteral("discountAboveBasket");
    else _errorKey.clear();
    Q_EMIT changed();
    return _errorKey.isEmpty();
}

}  // namespace korvi
