#pragma once
// The purchase return dialog's rules: what remains returnable of each item unit bought, the
// quantities chosen, the return's figures prorated over the purchase's tax and discount, and
// storing it (the whole remainder, or the chosen lines) with the store's reason when refused.
#include "korvi_shared/purchases/buy.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace korvi {

class AppProvider;
class DatabaseService;

class PurchaseReturnState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString purchaseId READ purchaseId WRITE setPurchaseId NOTIFY changed)
    // {invoiceNo, supplierName, date, totalText, paymentLabelKey}.
    Q_PROPERTY(QVariantMap info READ info NOTIFY changed)
    Q_PROPERTY(bool fullReturn READ fullReturn WRITE setFullReturn NOTIFY changed)
    // One entry per purchase line, fixed while the purchase is shown: {unit, position, name,
    // unitName, priceText, boughtText}. The typing follows in lineFigures.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY linesChanged)
    // Unit id → {remainingText, text, selected, canMinus, canPlus}.
    Q_PROPERTY(QVariantMap lineFigures READ lineFigures NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool nothingLeft READ nothingLeft NOTIFY changed)
    Q_PROPERTY(bool processing READ processing NOTIFY changed)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY messageShown)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageShown)
public:
    struct Figures {
        double subtotal = 0, tax = 0, discount = 0, total = 0;
    };

    explicit PurchaseReturnState(QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QString purchaseId() const { return _purchase && _purchase->id ? *_purchase->id : QString(); }
    // Reads the purchase with its lines and what earlier returns took back.
    void setPurchaseId(const QString& id);
    const std::optional<Buy>& purchase() const { return _purchase; }

    QVariantMap info() const;
    bool fullReturn() const { return _fullReturn; }
    void setFullReturn(bool on);
    QVariantList lines() const;
    QVariantMap lineFigures() const;
    double remaining(const QString& unit) const { return _remaining.value(unit, 0); }
    double selected(const QString& unit) const { return _selected.value(unit, 0); }
    Figures figures() const;
    // Two decimals and " SAR"; quantities with one decimal.
    static QString amount(double value);
    static QString quantity(double value);
    QString subtotalText() const { return amount(figures().subtotal); }
    QString taxText() const { return amount(figures().tax); }
    QString discountText() const { return amount(figures().discount); }
    QString totalText() const { return amount(figures().total); }
    bool nothingLeft() const;
    bool processing() const { return _processing; }
    bool canConfirm() const { return !_processing && !_done && figures().total > 0; }
    QString message() const { return _message; }
    bool messageIsError() const { return _messageIsError; }

    // A typed quantity, or the minus and plus buttons: clamped to what remains; answers the
    // field's text with one decimal.
    Q_INVOKABLE QString setQuantityText(const QString& unit, const QString& text);
    Q_INVOKABLE void step(const QString& unit, int delta);
    // The confirm button: at most one return however often it is pressed.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();
    void linesChanged();
    void messageShown();
    // The return was stored: the dialog closes and the list reloads.
    void stored(const QString& returnId);

private:
    DatabaseService* database() const;
    const BuyItem* firstLine(const QString& unit) const;
    void setQuantity(const QString& unit, double asked);
    void showMessage(const QString& text, bool isError);

    QPointer<AppProvider> _provider;
    std::optional<Buy> _purchase;
    bool _fullReturn = false;
    QStringList _units;  // in the purchase's line order
    QHash<QString, double> _remaining;
    QHash<QString, double> _selected;
    bool _processing = false;
    bool _done = false;
    QString _message;
    bool _messageIsError = false;
};

}  // namespace korvi
