#pragma once
// A manual production run of N units: the quantity, the run (all or nothing in the production
// logic) and every refusal in the user's words. One press runs once.
#include "korvi_pos/screens/catalog/catalog_state.h"

namespace korvi {

class ProduceDialogState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(double unitCost READ unitCost WRITE setUnitCost NOTIFY changed)
    Q_PROPERTY(QString unitCostText READ unitCostText NOTIFY changed)
    Q_PROPERTY(QString qtyText READ qtyText WRITE setQtyText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
public:
    using CatalogState::CatalogState;

    QString itemId() const { return _itemId; }
    void setItemId(const QString& id);
    QString title() const { return _title; }
    double unitCost() const { return _unitCost; }
    void setUnitCost(double cost);
    QString unitCostText() const;
    QString qtyText() const { return _qty; }
    void setQtyText(const QString& text);
    bool busy() const { return _busy; }
    QString errorText() const { return _error; }

    // Back to the opening state ("1", no error) for another item.
    Q_INVOKABLE void reset();
    // True when a run was posted (the dialog then closes with true).
    Q_INVOKABLE bool produce();

Q_SIGNALS:
    void producedRun();

private:
    QString _itemId;
    QString _title;
    double _unitCost = 0;
    QString _qty = QStringLiteral("1");
    bool _busy = false;
    QString _error;
};

}  // namespace korvi
