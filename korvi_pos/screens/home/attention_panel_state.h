#pragma once
// What needs the user's attention on the home: expired, low-stock and expiring alerts of the
// alert centre and the parked table orders. The parked count follows the sales table (500 ms
// after the last change notice), counted on a worker's own connection; the alert counts follow
// the centre.
#include "korvi_shared/database/database_worker.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace korvi {

class AlertCenter;
class DatabaseService;
class DebouncedRefresh;

struct AttentionCounts {
    int expired = 0;
    int lowStock = 0;
    int expiring = 0;
    qint64 parked = 0;
};

class AttentionPanelState : public QObject {
    Q_OBJECT
    // [{kind, count, tone, action}] in panel order, only the kinds with a count above 0;
    // kind: "expired", "lowStock", "expiring", "parked"; tone: "critical", "warning", "info";
    // action: "stock" or "parked".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The number of rows shown (not the sum of their counts).
    Q_PROPERTY(int badge READ badge NOTIFY changed)
    Q_PROPERTY(bool allClear READ allClear NOTIFY changed)
public:
    AttentionPanelState(DatabaseService& database, AlertCenter* alerts, QObject* parent = nullptr);
    ~AttentionPanelState() override;

    Q_INVOKABLE void refresh();
    static QVariantList rowsFor(const AttentionCounts& counts);

    const AttentionCounts& counts() const { return _counts; }
    QVariantList rows() const { return rowsFor(_counts); }
    int badge() const { return int(rows().size()); }
    bool allClear() const { return rows().isEmpty(); }
    bool refreshPending() const;

Q_SIGNALS:
    void changed();

private:
    void readAlerts();

    DatabaseService& _database;
    QPointer<AlertCenter> _alerts;
    AttentionCounts _counts;
    DebouncedRefresh* _debounce;
    NewestRead _parkedRead;
};

}  // namespace korvi
