/*
 * Lists the work orders of one status, reading rows as a view asks for them. Choosing a status
 * leads to load, which counts the matching orders and gives the model that count together with a
 * function that reads one page. The model then finds the order behind a row through its windows
 * and turns it into texts and colours. A failed count empties the list, while a failed page read
 * is logged and gives an empty page.
 */
#include "korvi_pos/screens/production/work_orders_state.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/work_order_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>

namespace korvi {

namespace {

// The accepted filters, in the order they are offered. setStatus ignores a value that isn't here,
// so a new status needs an entry here and a label in statusLabel.
constexpr const char* kStatuses[] = {"all", "open", "in_progress", "completed", "cancelled"};

// "all" is no order's status but the lack of a filter, so it becomes nullopt; "open" is passed on
// unchanged.
std::optional<QString> statusFilter(const QString& status) {
    return status == QLatin1String("all") ? std::nullopt : std::optional<QString>(status);
}

}  // namespace

// An empty serial number counts as a missing one: serialNo "" with id "a1" gives "a1".
QString WorkOrderListModel::title(const WorkOrder& order) {
    if (order.serialNo && !order.serialNo->isEmpty()) return *order.serialNo;
    if (order.id && !order.id->isEmpty()) return *order.id;
    return QStringLiteral("?");
}

QString WorkOrderListModel::subtitle(const WorkOrder& order) {
    return QStringLiteral("Item: %1 · Qty: %2/%3")
        .arg(order.itemId, catalog::decimalText(order.qtyCompleted), catalog::decimalText(order.qtyOrdered));
}

// Grey serves "cancelled" and any status not named here.
QString WorkOrderListModel::statusColor(const QString& status) {
    if (status == QLatin1String("open")) return QStringLiteral("#1E88E5");
    if (status == QLatin1String("in_progress")) return QStringLiteral("#FB8C00");
    if (status == QLatin1String("completed")) return QStringLiteral("#43A047");
    return QStringLiteral("#9E9E9E");
}

QHash<int, QByteArray> WorkOrderListModel::roleNames() const {
    return {{TitleRole, "title"}, {SubtitleRole, "subtitle"}, {StatusRole, "status"}, {StatusLabelRole, "statusLabel"},
            {StatusColorRole, "statusColor"}, {StatusBackgroundRole, "statusBackground"}};
}

QVariant WorkOrderListModel::data(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= _count) return {};
    // The windows can give null for a row inside the count, and such a row shows empty values.
    const WorkOrder* order = _windows.at(index.row());
    if (!order) return {};
    switch (role) {
    case TitleRole: return title(*order);
    case SubtitleRole: return subtitle(*order);
    case StatusRole: return order->status;
    case StatusLabelRole: return WorkOrdersState::statusLabel(order->status);
    case StatusColorRole: return statusColor(order->status);
    case StatusBackgroundRole: {
        QColor tint(statusColor(order->status));
        // An alpha of 0.15 is 38 of 255, hex 26, and HexArgb puts it first: "#1E88E5" becomes
        // "#261e88e5".
        tint.setAlphaF(0.15f);
        return tint.name(QColor::HexArgb);
    }
    default: return {};
    }
}

void WorkOrderListModel::reset(RowWindows<WorkOrder>::Fetch fetch, int count) {
    beginResetModel();
    // Without a fetch the count is forced to 0, so no row is promised that can't be read. The test
    // must precede the move below, which may leave fetch empty.
    _count = fetch ? count : 0;
    _windows.reset(std::move(fetch));
    endResetModel();
    Q_EMIT countChanged();
}

QString WorkOrdersState::statusLabel(const QString& status) {
    if (status == QLatin1String("open")) return logicText("woStatusOpen", QStringLiteral("Open"));
    if (status == QLatin1String("in_progress")) return logicText("woStatusInProgress", QStringLiteral("In progress"));
    if (status == QLatin1String("completed")) return logicText("woStatusCompleted", QStringLiteral("Completed"));
    if (status == QLatin1String("cancelled")) return logicText("woStatusCancelled", QStringLiteral("Cancelled"));
    if (status == QLatin1String("all")) return logicText("woStatusAll", QStringLiteral("All"));
    return status;
}

QVariantList WorkOrdersState::statusOptions() {
    QVariantList out;
    for (const char* s : kStatuses)
        out.push_back(QVariantMap{{QStringLiteral("value"), QString::fromLatin1(s)},
                                  {QStringLiteral("label"), statusLabel(QString::fromLatin1(s))}});
    return out;
}

// An unknown status changes nothing. The new one is stored before load, which reads it from the
// member, and choosing the current status again reloads the list.
void WorkOrdersState::setStatus(const QString& status) {
    bool known = false;
    for (const char* s : kStatuses) known = known || status == QLatin1String(s);
    if (!known) return;
    _status = status;
    load();
}

void WorkOrdersState::load() {
    DatabaseService* service = database();
    if (!service) return;
    _loading = true;
    Q_EMIT changed();
    const auto status = statusFilter(_status);
    QPointer<CatalogState> self(this);
    try {
        const qint64 total = service->workOrderHelper->countWorkOrders(status);
        // The fetch outlives this call, so it holds the state through a QPointer that turns null
        // once the state is destroyed, and its own copy of the status, so that later pages use the
        // filter the count was made with.
        _orders.reset(
            [self, status](int offset, int limit) -> std::vector<WorkOrder> {
                auto* state = static_cast<WorkOrdersState*>(self.data());
                DatabaseService* s = state ? state->database() : nullptr;
                if (!s) return {};
                // A page can be read after load has returned, outside the outer try, so its errors
                // are caught here.
                try {
                    // The helper takes the limit before the offset, the reverse of the fetch's own
                    // parameters; both are ints, so a swap would compile.
                    return s->workOrderHelper->findWorkOrdersPage(status, limit, offset);
                } catch (const std::exception& e) {
                    appLogError(QStringLiteral("workOrders.page"), QString::fromUtf8(e.what()));
                    return {};
                }
            },
            int(total));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("workOrders.load"), QString::fromUtf8(e.what()));
        // Emptied so that orders of the former status don't stay listed under the new one.
        _orders.reset({}, 0);
    }
    _loading = false;
    Q_EMIT changed();
}

}  // namespace korvi
