#pragma once
// Selling a service: the cashier types its price with VAT and the quantity; the line carries the
// net unit price and the VAT per unit, split by the service's VAT rate. The optional service
// also takes its line name from the cashier. The keypad keys write the price text directly.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/sell_item.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace korvi {

class AddServiceState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString categoryName READ categoryName CONSTANT)
    Q_PROPERTY(bool optional READ optional CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY changed)
    Q_PROPERTY(QString qtyText READ qtyText WRITE setQtyText NOTIFY changed)
    Q_PROPERTY(double qty READ qty NOTIFY changed)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(bool keypadVisible READ keypadVisible NOTIFY changed)
    // The summary rows, formatted.
    Q_PROPERTY(QString unitPriceText READ unitPriceText NOTIFY changed)
    Q_PROPERTY(QString qtyDisplay READ qtyDisplay NOTIFY changed)
    Q_PROPERTY(bool showTaxRows READ showTaxRows NOTIFY changed)
    Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
public:
    static constexpr int kKeypadLingerMs = 2000;

    // The net unit price and the VAT of one unit of a price with VAT at `ratePercent`.
    struct Split {
        double net = 0;
        double tax = 0;
    };
    static Split split(double grossPrice, double ratePercent);

    explicit AddServiceState(Item service, QObject* parent = nullptr);

    QString displayName() const;
    QString categoryName() const { return _service.categoryName.value_or(QString()); }
    bool optional() const { return _optional; }
    QString name() const { return _name; }
    void setName(const QString& text);
    QString price() const { return _price; }
    // Typed: the field keeps digits, one point and at most two decimals.
    void setPrice(const QString& text);
    QString qtyText() const { return _qtyText; }
    // A typed quantity counts only when it reads as a number above 0.
    void setQtyText(const QString& text);
    double qty() const { return _qty; }
    bool canDecrease() const { return _qty > 1; }
    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();
    bool canAdd() const;
    bool keypadVisible() const { return _keypadVisible; }

    QString unitPriceText() const;
    QString qtyDisplay() const;
    bool showTaxRows() const;
    QString subtotalText() const;
    QString taxText() const;
    QString totalText() const;

    // The keypad: acts on the price text whatever has the focus.
    Q_INVOKABLE void keyDigit(const QString& digit);
    Q_INVOKABLE void keyPoint();
    Q_INVOKABLE void keyClear();
    Q_INVOKABLE void keyBackspace();
    Q_INVOKABLE void keyEnter();
    // The price field's focus: the keypad shows with it and leaves 2 s after it went.
    Q_INVOKABLE void priceFocusChanged(bool focused);

    // Builds the line when it can be added; true then (the dialog closes).
    Q_INVOKABLE bool addService();
    std::optional<SellItem> line() const { return _line; }

Q_SIGNALS:
    void changed();
    // The price field should take the focus again (after a key) or give it up (enter).
    void focusPriceRequested();
    void releasePriceRequested();

private:
    double priceValue() const;

    Item _service;
    bool _optional = false;
    QString _name;
    QString _price;
    QString _qtyText = QStringLiteral("1");
    double _qty = 1;
    bool _keypadVisible = false;
    bool _priceFocused = false;
    QTimer _hideKeypad;
    std::optional<SellItem> _line;
};

}  // namespace korvi
