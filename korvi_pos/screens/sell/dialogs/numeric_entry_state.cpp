/*
 * Filters number text as it is typed in the register and turns it into values, for a single
 * quantity or price and for two linked prices. Both states keep their entry as text and parse it
 * at submit, which answers nothing and raises the error flag when the text is no usable number. In
 * the linked pair, typing in one field rewrites the other.
 */
#include "korvi_pos/screens/sell/dialogs/numeric_entry_state.h"

#include "korvi_shared/l10n/logic_text.h"

#include <QRegularExpression>

#include <cmath>

namespace korvi {

// With two decimals "12.345" is cut to "12.34". ".5" passes only with an optional leading digit;
// otherwise nothing matches and the result is empty.
QString acceptDecimalTyping(const QString& typed, int decimals, bool leadingDigitOptional) {
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.?\\d{0,%2}").arg(leadingDigitOptional ? QStringLiteral("(\\d+)?") : QStringLiteral("\\d+")).arg(decimals));
    const auto m = pattern.match(typed);
    return m.hasMatch() ? m.captured(0) : QString();
}

// Text that is no plain number answers false, so "1.2345x" is left for acceptDecimalTyping to cut.
bool hasTooManyDecimals(const QString& typed, int decimals) {
    static const QRegularExpression plain(QStringLiteral("^\\d*\\.(\\d*)$"));
    const auto m = plain.match(typed.trimmed());
    return m.hasMatch() && m.capturedLength(1) > decimals;
}

// "1,234.50" is read as 1234.5, while "1.2.3" and a text without digits give nothing.
std::optional<double> parseUnformatted(const QString& text) {
    QString kept;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.')) kept.append(c);
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// ---- quantity keypad

QuantityEntryState::QuantityEntryState(double initial, bool priceMode) : _text(shortest(initial)), _priceMode(priceMode) {}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3". Exponent forms such as
// "1e+20" get no ".0", which would break the number.
QString QuantityEntryState::shortest(double value) {
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

void QuantityEntryState::type(const QString& typed) {
    if (hasTooManyDecimals(typed, maxDecimals())) {
        _error = true;
        return;
    }
    _text = acceptDecimalTyping(typed, maxDecimals(), true);
    _error = false;
}

void QuantityEntryState::pressDigit(int digit) {
    QString text = _text + QString::number(digit);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // In quantity mode "1.25" and a 5 make three decimals and pass; one more digit makes four,
        // so the old text stays.
        const int decimals = int(text.size()) - point - 1;
        if (decimals > maxDecimals()) {
            _error = true;
            return;
        }
        // A keypad digit after the point rewrites the text to that many decimals.
        text = QString::number(text.toDouble(), 'f', decimals);
    }
    _text = text;
    _error = false;
}

void QuantityEntryState::pressPoint() {
    if (_text.contains(QLatin1Char('.'))) return;
    _text += QLatin1Char('.');
    _error = false;
}

void QuantityEntryState::clear() {
    _text.clear();
    _error = false;
}

// A lone point does not parse and is refused; zero is accepted.
std::optional<double> QuantityEntryState::submit() {
    bool ok = false;
    const double value = _text.toDouble(&ok);
    if (_text.isEmpty() || !ok || value < 0) {
        _error = true;
        return std::nullopt;
    }
    return value;
}

QString QuantityEntryState::errorText() const {
    return _priceMode ? logicText("enterValidPrice", QStringLiteral("Please enter a valid price"))
                      : logicText("enterValidQuantity", QStringLiteral("Please enter a valid quantity"));
}

// ---- linked price fields

PriceEntryState::PriceEntryState(double grossPrice, double taxPerc)
    : _rate(taxPerc), _including(QString::number(grossPrice, 'f', 2)),
      _excluding(QString::number(excludingOf(grossPrice), 'f', 2)) {}

// The constructor calls this to fill _excluding, so _rate must stay declared before that field.
double PriceEntryState::excludingOf(double gross) const { return _rate != 0 ? gross / (1 + _rate / 100) : gross; }
double PriceEntryState::includingOf(double net) const { return net * (1 + _rate / 100); }

void PriceEntryState::typeIncluding(const QString& typed) {
    _including = acceptDecimalTyping(typed, 2, false);
    _excluding = QString::number(excludingOf(parseUnformatted(_including).value_or(0)), 'f', 2);
    _error = false;
}

void PriceEntryState::typeExcluding(const QString& typed) {
    _excluding = acceptDecimalTyping(typed, 2, false);
    _including = QString::number(includingOf(parseUnformatted(_excluding).value_or(0)), 'f', 2);
    _error = false;
}

std::optional<std::pair<double, double>> PriceEntryState::submit() {
    // Only the including field counts: a price typed without VAT comes back through it rounded.
    const auto gross = parseUnformatted(_including);
    if (!gross || *gross < 0) {
        _error = true;
        return std::nullopt;
    }
    // At 19 percent a typed net of 0.99 becomes 1.18 including VAT, which gives about 0.9916 net
    // and 0.1884 VAT here, both unrounded.
    const double net = excludingOf(*gross);
    return std::make_pair(net, _rate > 0 ? _rate / 100 * net : 0.0);
}

}  // namespace korvi
