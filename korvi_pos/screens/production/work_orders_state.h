/*
 * Pairs a list model with the state object that owns and refills it. The state holds the chosen
 * status and passes the model a count and a page reader; the model keeps no more than that count
 * and its row windows, and builds each role's value on request.
 */
#pragma once
// The work-orders tab: the orders kept from the cloud, filtered by status ("open" first), read a
// window at a time as the list scrolls. It only reads.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_pos/screens/stocktake/row_windows.h"
#include "korvi_shared/production/work_order.h"

#include <QAbstractListModel>
#include <QVariantList>

namespace korvi {

class WorkOrderListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // Numbered above Qt::UserRole to stay clear of Qt's own roles; a new role needs a name in
    // roleNames and a case in data.
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, StatusRole, StatusLabelRole, StatusColorRole, StatusBackgroundRole };

    using QAbstractListModel::QAbstractListModel;
    // The list is flat: a valid parent is one of its rows, which have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : _count; }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void reset(RowWindows<WorkOrder>::Fetch fetch, int count);

    static QString title(const WorkOrder& order);
    static QString subtitle(const WorkOrder& order);
    static QString statusColor(const QString& status);

Q_SIGNALS:
    void countChanged();

private:
    int _count = 0;
    // Mutable because data() is const, yet looking up a row can change the windows held.
    mutable RowWindows<WorkOrder> _windows{50};
};

class WorkOrdersState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(WorkOrderListModel* orders READ orders CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    // [{value, label}] in the chips' order.
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT)
public:
    using CatalogState::CatalogState;

    // CONSTANT holds because a load changes the model's rows, not the pointer.
    WorkOrderListModel* orders() { return &_orders; }
    bool loading() const { return _loading; }
    QString status() const { return _status; }
    void setStatus(const QString& status);
    static QVariantList statusOptions();
    static QString statusLabel(const QString& status);

    Q_INVOKABLE void load();

private:
    WorkOrderListModel _orders;
    // True until a first load ends, so an empty list isn't yet taken for "no orders".
    bool _loading = true;
    QString _status = QStringLiteral("open");
};

}  // namespace korvi
