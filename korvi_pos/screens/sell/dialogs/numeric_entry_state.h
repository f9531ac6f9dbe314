#pragma once
// The rules of the register's number dialogs: the quantity keypad and the linked price fields.
#include <QString>

#include <optional>

namespace korvi {

// One non-negative number typed on the keyboard or the on-screen keypad, in quantity mode (three
// decimals) or price mode (nine). A digit beyond them is refused with the error, never cut.
class QuantityEntryState {
public:
    QuantityEntryState(double initial, bool priceMode);

    const QString& text() const { return _text; }
    bool hasError() const { return _error; }
    bool priceMode() const { return _priceMode; }
    int maxDecimals() const { return _priceMode ? 9 : 3; }
    // The keyboard's text cut to what the mode's pattern accepts from the start; a number with more
    // decimals than the mode takes leaves the text as it was.
    void type(const QString& typed);
    void pressDigit(int digit);
    void pressPoint();
    void clear();
    void clearError() { _error = false; }
    // The accepted number, or nothing with the error flag set.
    std::optional<double> submit();
    QString errorText() const;

    // 1 → "1.0", 2.5 → "2.5": the shortest form, always with a point.
    static QString shortest(double value);

private:
    QString _text;
    bool _priceMode;
    bool _error = false;
};

// The price of a line including VAT and without it, kept in step through the VAT rate.
class PriceEntryState {
public:
    PriceEntryState(double grossPrice, double taxPerc);

    const QString& includingText() const { return _including; }
    const QString& excludingText() const { return _excluding; }
    bool hasError() const { return _error; }
    void typeIncluding(const QString& typed);
    void typeExcluding(const QString& typed);
    // The net unit price and the VAT per unit, read from the including field; nothing on an
    // invalid or negative price.
    std::optional<std::pair<double, double>> submit();

    double excludingOf(double gross) const;
    double includingOf(double net) const;

private:
    double _rate;
    QString _including;
    QString _excluding;
    bool _error = false;
};

// Whether `typed` is a plain number (digits, one point) with more than `decimals` fraction digits.
bool hasTooManyDecimals(const QString& typed, int decimals);
// Cuts `typed` to the longest start matching one or more digits, an optional point and up to
// `decimals` digits (or, with `leadingDigitOptional`, also no digit before the point).
QString acceptDecimalTyping(const QString& typed, int decimals, bool leadingDigitOptional);
// A text with everything but digits and the point removed, parsed; nothing when it is no number.
std::optional<double> parseUnformatted(const QString& text);

}  // namespace korvi
