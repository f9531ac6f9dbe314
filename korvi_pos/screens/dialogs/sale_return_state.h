#pragma once
// The sale return dialog's rules: what remains returnable per item unit, the quantities typed,
// the return's figures as the store will compute them (VAT after the discount), and storing it.
#include "korvi_pos/screens/dialogs/document_dialog_base.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace korvi {

class SaleReturnState : public DocumentDialogBase {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY figuresChanged)
    Q_PROPERTY(bool allReturned READ allReturned NOTIFY figuresChanged)
    Q_PROPERTY(bool fullReturn READ fullReturn WRITE setFullReturn NOTIFY figuresChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY figuresChanged)
    // One entry per sale line, fixed while the sale is shown: {unit, name, unitName, sold, price,
    // lineTotal}. What follows the typing is in lineFigures, so the fields are never remade.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY saleChanged)
    // Unit id → {remaining, selected, returnAmount, text}.
    Q_PROPERTY(QVariantMap lineFigures READ lineFigures NOTIFY figuresChanged)
    Q_PROPERTY(double originalSubtotal READ originalSubtotal NOTIFY figuresChanged)
    Q_PROPERTY(double returnSubtotal READ returnSubtotal NOTIFY figuresChanged)
    Q_PROPERTY(double returnTax READ returnTax NOTIFY figuresChanged)
    Q_PROPERTY(double returnDiscount READ returnDiscount NOTIFY figuresChanged)
    Q_PROPERTY(double returnTotal READ returnTotal NOTIFY figuresChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY figuresChanged)
    // What the sale may still refund: its total and debit notes less earlier returns and credit notes.
    Q_PROPERTY(double refundLimit READ refundLimit NOTIFY figuresChanged)
public:
    struct Figures {
        double subtotal = 0, tax = 0, discount = 0, total = 0;
    };

    explicit SaleReturnState(QObject* parent = nullptr);

    bool loading() const { return _loading; }
    bool allReturned() const { return _allReturned; }
    bool fullReturn() const { return _fullReturn; }
    void setFullReturn(bool on);
    QString reason() const { return _reason; }
    void setReason(const QString& text);
    QVariantList lines() const;
    QVariantMap lineFigures() const;
    double originalSubtotal() const { return saleTotal() - saleTax() + saleDiscount(); }
    Figures figures() const;
    double returnSubtotal() const { return figures().subtotal; }
    double returnTax() const { return figures().tax; }
    double returnDiscount() const { return figures().discount; }
    double returnTotal() const { return figures().total; }
    bool canConfirm() const { return !processing() && !finished() && !_loading && !_allReturned && goodsFigures().total > 0; }
    double remaining(const QString& unit) const;
    double refundLimit() const { return _refundLimit; }
    double selected(const QString& unit) const { return _selected.value(unit, 0); }

    // A quantity typed for a unit: stores the clamped value and answers the field's text (the
    // clamped value when it differs from the typed one, else the text as typed).
    Q_INVOKABLE QString setQuantityText(const QString& unit, const QString& text);
    // Enter and the confirm button: one return stored however often it is pressed.
    Q_INVOKABLE void confirm();
    QCoro::Task<void> processReturn();

Q_SIGNALS:
    void figuresChanged();

protected:
    void saleLoaded() override;

private:
    const SellItem* firstLine(const QString& unit) const;
    // The goods' own figures, before the limit of what remains to refund.
    Figures goodsFigures() const;
    std::vector<SellItem> returnLines() const;

    bool _loading = true;
    bool _allReturned = false;
    bool _fullReturn = false;
    double _refundLimit = 0;
    QString _reason;
    QHash<QString, double> _remaining;
    QHash<QString, double> _selected;
    QStringList _selectionOrder;
    QHash<QString, QString> _texts;
};

}  // namespace korvi
