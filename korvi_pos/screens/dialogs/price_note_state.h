#pragma once
// The credit and debit note dialogs' rules (one class, two kinds): the new unit prices typed per
// item unit, the difference with its VAT, the note's bound (a credit note, with the earlier
// credits and returns of the sale, stays within the sale's total) and storing the note.
#include "korvi_pos/screens/dialogs/document_dialog_base.h"
#include "korvi_shared/sales/sales_helper.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace korvi {

class PriceNoteState : public DocumentDialogBase {
    Q_OBJECT
    // "credit" or "debit".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY figuresChanged)
    Q_PROPERTY(bool isCredit READ isCredit NOTIFY figuresChanged)
    // Required: empty until the cashier types one or picks one of `reasonChoices`.
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY figuresChanged)
    Q_PROPERTY(QStringList reasonChoices READ reasonChoices NOTIFY figuresChanged)
    // One entry per sale line, fixed while the sale is shown: {unit, name, unitName, qty, price}.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY saleChanged)
    // Unit id → {error, chip, text, left, leftVat}: what follows the typing, so the fields are never
    // remade; `left` and `leftVat` are what earlier returns and notes left of the unit's lines.
    Q_PROPERTY(QVariantMap lineFigures READ lineFigures NOTIFY figuresChanged)
    Q_PROPERTY(double noteSubtotal READ noteSubtotal NOTIFY figuresChanged)
    Q_PROPERTY(double noteTax READ noteTax NOTIFY figuresChanged)
    Q_PROPERTY(double noteTotal READ noteTotal NOTIFY figuresChanged)
    // Credit: what the sale can still be credited; debit: the sale's total after the note.
    Q_PROPERTY(double creditLimit READ creditLimit NOTIFY figuresChanged)
    Q_PROPERTY(double newTotal READ newTotal NOTIFY figuresChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY figuresChanged)
public:
    static constexpr const char* kAdjustmentSuffix = " (Price Adjustment)";
    struct Figures {
        double subtotal = 0, tax = 0, total = 0;
    };

    explicit PriceNoteState(QObject* parent = nullptr);

    QString kind() const { return _credit ? QStringLiteral("credit") : QStringLiteral("debit"); }
    void setKind(const QString& kind);
    bool isCredit() const { return _credit; }
    QString reason() const { return _reason; }
    void setReason(const QString& text);
    // The plain reasons of the note's kind, in the user's language.
    QStringList reasonChoices() const;
    bool hasReason() const { return !_reason.trimmed().isEmpty(); }
    QVariantList lines() const;
    QVariantMap lineFigures() const;
    Figures figures() const;
    double noteSubtotal() const { return figures().subtotal; }
    double noteTax() const { return figures().tax; }
    double noteTotal() const { return figures().total; }
    double creditLimit() const { return _creditLimit; }
    double newTotal() const { return saleTotal() + noteTotal(); }
    bool canConfirm() const { return !processing() && !finished() && noteTotal() > 0 && hasReason(); }

    // A new unit price typed for a unit (empty or unreadable text keeps the sold price).
    Q_INVOKABLE void setPriceText(const QString& unit, const QString& text);
    // The text under a line's field: empty when the price makes a note line.
    QString lineError(const SellItem& line) const;
    // The note's lines as they go to the store.
    std::vector<SellItem> noteLines() const;
    Q_INVOKABLE void confirm();
    QCoro::Task<void> processNote();

Q_SIGNALS:
    void figuresChanged();

protected:
    void saleLoaded() override;

private:
    const SellItem* firstLine(const QString& unit) const;
    // The unit-price difference a line's new price makes, or 0 when it makes no note line.
    double difference(const SellItem& line) const;
    static double rateOf(const SellItem& line) { return line.price > 0 ? line.tax / line.price : 0; }

    bool _credit = true;
    QString _reason;
    double _creditLimit = 0;
    QHash<QString, double> _newPrices;
    QStringList _order;
    QHash<QString, QString> _texts;
    QHash<QString, SalesHelper::GiveBack> _roomLeft;
};

}  // namespace korvi
