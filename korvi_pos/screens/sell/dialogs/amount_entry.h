#pragma once
// The register's money entries: the tender dialog's amount with its keypad, and the invoice
// discount's two linked fields, all typed as written.
#include "korvi_pos/screens/sell/sell_presenter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvi {

class SellTab;

// A keyboard edit of an amount field typed as written: digits and one point, at most two
// decimals; an edit holding anything else but thousands commas is refused (the old text stays).
QString plainAmountEdit(const QString& oldText, const QString& edited);

// The amount handed over for a "Cash" or "Dual" tender. The entry starts as the total, selected:
// the first digit typed or tapped replaces it. A cash tender below the total cannot be taken.
class TenderEntryState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    Q_PROPERTY(QStringList quicks READ quicks CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool figureShown READ figureShown NOTIFY changed)
    Q_PROPERTY(QString figureText READ figureText NOTIFY changed)
    // "good" (green), "bad" (red) or "primary".
    Q_PROPERTY(QString figureTone READ figureTone NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    // Print and Save are offered only while the entry can be taken.
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // What a cash entry lacks to cover the total, formatted; empty when it covers it.
    Q_PROPERTY(QString shortfallText READ shortfallText NOTIFY changed)
public:
    TenderEntryState(QString type, double total, QStringList quicks, QObject* parent = nullptr);

    QString type() const { return _type; }
    double total() const { return _total; }
    QString totalText() const;
    QStringList quicks() const { return _quicks; }
    QString text() const { return _text; }
    bool figureShown() const;
    double figure() const;
    QString figureText() const;
    QString figureTone() const;
    QString errorKey() const { return _errorKey; }
    bool canSubmit() const;
    QString shortfallText() const;

    // The field's whole text was selected (on focus, Ctrl+A): the next digit replaces it.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void pressDigit(int digit);
    Q_INVOKABLE void pressPoint();
    Q_INVOKABLE void clear();
    // A keyboard edit; the field shows `text` afterwards, caret at the end.
    Q_INVOKABLE void typeText(const QString& edited);
    Q_INVOKABLE void pickQuick(const QString& amount);
    // Checks the entry; true when the result is ready.
    Q_INVOKABLE bool submit(bool print);
    const std::optional<TransactionResult>& result() const { return _result; }

Q_SIGNALS:
    void changed();

private:
    void setText(const QString& text);
    std::optional<double> amount() const;
    // Cents the cash entry lacks to cover the total (0 when it covers it or is not cash).
    qint64 shortfallCents() const;

    QString _type;
    double _total;
    QStringList _quicks;
    QString _text;
    QString _errorKey;
    bool _replaceNext = true;
    std::optional<TransactionResult> _result;
};

// The tab's discount typed without VAT or with it, each field following the other.
class InvoiceDiscountState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString excludedText READ excludedText NOTIFY changed)
    Q_PROPERTY(QString includedText READ includedText NOTIFY changed)
    Q_PROPERTY(bool overLimit READ overLimit NOTIFY changed)
    Q_PROPERTY(QString allowedText READ allowedText CONSTANT)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
public:
    static constexpr double kLimitTolerance = 0.005;

    // What a discount takes off the cart as it is spread over its lines, in cents: without VAT and
    // with it. `withVat` says which of the two the amount is.
    struct Applied {
        qint64 net = 0;
        qint64 gross = 0;
    };
    using AppliedOf = std::function<Applied(double amount, bool withVat)>;
    // What a discount would take off `cart`, its lines and fees as they are now.
    static AppliedOf onCart(const SellTab& cart);
    // The most a discount can take off `cart`: its lines without VAT and with it, before any
    // invoice discount.
    static Applied basketOf(const SellTab& cart);

    // With `appliedOf` the other field shows what the typed amount actually takes off the cart (each
    // line at its own rate); without it, the amount converted at `ratePercent`.
    // With `basket` a discount above it is refused on saving.
    InvoiceDiscountState(double currentExcluded, double ratePercent, double allowed, QObject* parent = nullptr,
                         AppliedOf appliedOf = {}, std::optional<Applied> basket = std::nullopt);

    QString excludedText() const { return _excluded; }
    QString includedText() const { return _included; }
    bool overLimit() const { return parse(_excluded) > _allowed + kLimitTolerance; }
    QString allowedText() const { return QString::number(_allowed, 'f', 2); }
    QString errorKey() const { return _errorKey; }

    Q_INVOKABLE void typeExcluded(const QString& edited);
    Q_INVOKABLE void typeIncluded(const QString& edited);
    // True when the amount may be kept: a negative one would be spread as a hidden surcharge, and
    // one above the basket would come off lines added later.
    Q_INVOKABLE bool save();
    double result() const { return parse(_excluded); }
    // Whether the cashier typed the amount with VAT (the included field was edited last): then
    // exactly that amount comes off the total, each line giving back VAT at its own rate.
    bool typedWithTax() const { return _typedWithTax; }
    double includedResult() const { return parse(_included); }

    // Commas and blanks removed; empty or unreadable is 0; a minus is kept.
    static double parse(const QString& text);

Q_SIGNALS:
    void changed();

private:
    double toIncluded(double amount) const;
    double toExcluded(double amount) const;

    AppliedOf _appliedOf;
    std::optional<Applied> _basket;

    double _rate;
    double _allowed;
    QString _excluded;
    QString _included;
    QString _errorKey;
    bool _typedWithTax = false;
};

}  // namespace korvi
