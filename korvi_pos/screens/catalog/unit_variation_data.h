#pragma once
// One unit row of the item form: the unit of measure, its barcode, conversion factor and the
// three prices as typed. The price with tax is the master: the price without tax follows it and
// the item's tax percentage, and a price typed without tax is stored as its tax-inclusive figure.
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/catalog/unit.h"

#include <QObject>
#include <QVariantMap>
#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class UnitVariationData : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString rowId READ rowId CONSTANT)
    Q_PROPERTY(bool isPrim READ isPrim NOTIFY changed)
    Q_PROPERTY(QString unitId READ unitId NOTIFY changed)
    Q_PROPERTY(QString unitName READ unitName NOTIFY changed)
    Q_PROPERTY(QString serialNo READ serialNo WRITE setSerialNo NOTIFY changed)
    Q_PROPERTY(QString conversion READ conversion WRITE setConversion NOTIFY changed)
    Q_PROPERTY(QString price READ price NOTIFY changed)
    Q_PROPERTY(QString priceExTax READ priceExTax NOTIFY changed)
    Q_PROPERTY(QString minSellPrice READ minSellPrice WRITE setMinSellPrice NOTIFY changed)
    Q_PROPERTY(QString purchasePrice READ purchasePrice WRITE setPurchasePrice NOTIFY changed)
    // The price field edits the price with tax (true) or without it (false).
    Q_PROPERTY(bool withTax READ withTax NOTIFY changed)
    Q_PROPERTY(QString activePrice READ activePrice WRITE setActivePrice NOTIFY changed)
    Q_PROPERTY(QString hintPrice READ hintPrice NOTIFY changed)
    // Field key → message of the last check ("unit", "conversion", "price", "minSellPrice").
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
public:
    using TaxSource = std::function<double()>;

    UnitVariationData(QString rowId, bool isPrim, std::optional<Unit> unit, const QString& conversion, const QString& price,
                      const QString& minSellPrice, const QString& purchasePrice, const QString& serialNo,
                      TaxSource tax, QObject* parent = nullptr);

    static UnitVariationData* newVariation(TaxSource tax, bool isPrim = false, QObject* parent = nullptr);
    static UnitVariationData* fromItemUnit(const ItemUnit& unit, const QString& primaryValue, TaxSource tax,
                                           QObject* parent = nullptr);
    // The row to store for the item `itemId`; only for a row with a unit.
    ItemUnit toItemUnit(const QString& itemId) const;

    QString rowId() const { return _rowId; }
    bool isPrim() const { return _isPrim; }
    void setPrim(bool prim);
    const std::optional<Unit>& unit() const { return _unit; }
    void setUnit(const std::optional<Unit>& unit);
    QString unitId() const { return _unit ? _unit->id.value_or(QString()) : QString(); }
    // The unit's name, "—" without a unit.
    QString unitName() const;
    QString serialNo() const { return _serialNo; }
    void setSerialNo(const QString& text);
    QString conversion() const { return _conversion; }
    void setConversion(const QString& text);
    QString price() const { return _price; }
    // Sets the price with tax (as loaded or typed in the with-tax mode) and recomputes the other.
    void setPrice(const QString& text);
    QString priceExTax() const { return _priceExTax; }
    QString minSellPrice() const { return _minSellPrice; }
    void setMinSellPrice(const QString& text);
    QString purchasePrice() const { return _purchasePrice; }
    void setPurchasePrice(const QString& text);
    bool withTax() const { return _withTax; }
    QString activePrice() const { return _withTax ? _price : _priceExTax; }
    // Typing in the price field: the mode's own text, the other follows.
    void setActivePrice(const QString& text);
    QString hintPrice() const { return _withTax ? _priceExTax : _price; }
    QVariantMap errors() const { return _errors; }

    Q_INVOKABLE void flipMode();
    Q_INVOKABLE void generateNewSerialNo();
    // The price without tax again from the price with tax (after a tax change).
    void recomputeExTax();
    // Runs the row's field checks; true when all pass.
    bool check();
    // The price with tax as a number, or none when empty or unreadable.
    std::optional<double> priceValue() const;

Q_SIGNALS:
    void changed();

private:
    QString _rowId;
    bool _isPrim;
    std::optional<Unit> _unit;
    QString _serialNo;
    QString _conversion;
    QString _price;
    QString _priceExTax = QStringLiteral("0.00");
    QString _minSellPrice;
    QString _purchasePrice;
    bool _withTax = true;
    QVariantMap _errors;
    TaxSource _tax;
    // A stored unit's figures and the texts the form first showed for them: a text left as shown
    // saves the stored figure at its own precision.
    struct Loaded {
        ItemUnit unit;
        QString conversion, price, minSellPrice, purchasePrice;
    };
    std::optional<Loaded> _loaded;
};

}  // namespace korvi
