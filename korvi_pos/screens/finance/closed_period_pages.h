#pragma once
// The three statements of the last closed period shown as cards on screen: "position" (the
// statement of financial position), "equity" (changes in equity), "retained" (retained earnings).
// No range and no document; a pull-down loads again.
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <cmath>
#include <optional>

namespace korvi {

class AppProvider;

class ClosedPeriodState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasPeriod READ hasPeriod NOTIFY changed)
    Q_PROPERTY(QString periodName READ periodName NOTIFY changed)
    // Position: {title, rows: [{name, amount}], totalLabel, total} per group.
    Q_PROPERTY(QVariantList assetGroups READ assetGroups NOTIFY changed)
    Q_PROPERTY(QVariantList liabilityGroups READ liabilityGroups NOTIFY changed)
    Q_PROPERTY(QVariantList equityRows READ equityRows NOTIFY changed)
    // The ending inventory typed at the close, beside its difference from the inventory account
    // (whose balance is already among the assets).
    Q_PROPERTY(bool showsInventory READ showsInventory NOTIFY changed)
    Q_PROPERTY(QString inventory READ inventory NOTIFY changed)
    Q_PROPERTY(QString inventoryDifference READ inventoryDifference NOTIFY changed)
    Q_PROPERTY(bool showsEarlierEarnings READ showsEarlierEarnings NOTIFY changed)
    Q_PROPERTY(QString earlierEarnings READ earlierEarnings NOTIFY changed)
    Q_PROPERTY(QString currentEarnings READ currentEarnings NOTIFY changed)
    Q_PROPERTY(QString totalAssets READ totalAssets NOTIFY changed)
    Q_PROPERTY(QString totalLiabilities READ totalLiabilities NOTIFY changed)
    Q_PROPERTY(QString totalEquity READ totalEquity NOTIFY changed)
    Q_PROPERTY(QString liabilitiesAndEquity READ liabilitiesAndEquity NOTIFY changed)
    // Equity statements: [{label, amount, total}].
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(bool matches READ matches NOTIFY changed)
    Q_PROPERTY(QString computed READ computed NOTIFY changed)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    QString mode() const { return _mode; }
    void setMode(const QString& mode);
    bool loading() const { return _loading; }
    bool hasPeriod() const { return _hasPeriod; }
    QString periodName() const { return _periodName; }
    QVariantList assetGroups() const { return _assetGroups; }
    QVariantList liabilityGroups() const { return _liabilityGroups; }
    QVariantList equityRows() const { return _equityRows; }
    bool showsInventory() const { return _typedInventory.has_value(); }
    QString inventory() const;
    QString inventoryDifference() const;
    bool showsEarlierEarnings() const { return std::abs(_earlierEarnings) >= 0.005; }
    QString earlierEarnings() const;
    QString currentEarnings() const;
    QString totalAssets() const;
    QString totalLiabilities() const;
    QString totalEquity() const;
    QString liabilitiesAndEquity() const;
    QVariantList lines() const { return _lines; }
    bool matches() const { return _matches; }
    QString computed() const;

    // Reads the last closed period and computes the mode's figures.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _provider;
    QString _mode = QStringLiteral("position");
    bool _loading = true;
    bool _hasPeriod = false;
    QString _periodName;
    QVariantList _assetGroups, _liabilityGroups, _equityRows, _lines;
    std::optional<double> _typedInventory;
    double _inventoryDifference = 0, _earlierEarnings = 0, _earnings = 0, _assets = 0, _liabilities = 0, _equity = 0, _computed = 0;
    bool _matches = false;
};

}  // namespace korvi
