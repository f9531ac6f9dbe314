/*
 * Combines two sources into one set of counts, from which the rows, the badge and the all-clear
 * flag are worked out anew on each call. The parked count arrives later from a background read,
 * while the alert counts are taken directly from the alert centre. Either one emits changed when
 * it has new figures.
 */
#include "korvi_pos/screens/home/attention_panel_state.h"

#include "korvi_pos/screens/home/debounced_refresh.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/sales_helper.h"

#include <QDebug>
#include <QVariantMap>

namespace korvi {

AttentionPanelState::AttentionPanelState(DatabaseService& database, AlertCenter* alerts, QObject* parent)
    : QObject(parent), _database(database), _alerts(alerts) {
    // The debounced refresh acts only on later changes to the sales table, so the first count is
    // asked for here.
    refresh();
    _debounce = new DebouncedRefresh(database.databaseListener(), {QStringLiteral("sales")}, [this] { refresh(); }, this);
    if (_alerts) connect(_alerts, &AlertCenter::changed, this, [this] {
        readAlerts();
        Q_EMIT changed();
    });
    readAlerts();
}

AttentionPanelState::~AttentionPanelState() = default;

bool AttentionPanelState::refreshPending() const { return _debounce->pending(); }

void AttentionPanelState::refresh() {
    // The worker gets the database path and not the open connection, which stays with its own
    // thread.
    _parkedRead.start<qint64>(
        this, _database.database().path(), [](SqliteDatabase& db) { return SalesHelper::countOpenSales(db); },
        [this](const QFuture<qint64>& answer) {
            // result() throws again what the read threw; the last parked count then stands and
            // changed is not emitted.
            try {
                _counts.parked = answer.result();
                Q_EMIT changed();
            } catch (const std::exception& e) {
                qDebug().noquote() << "[AttentionPanel] refresh failed: " + QString::fromUtf8(e.what());
            }
        });
}

void AttentionPanelState::readAlerts() {
    // Zeroed first, because a type with no entries left may be absent from the groups and would
    // keep its old count.
    _counts.expired = _counts.lowStock = _counts.expiring = 0;
    if (!_alerts) return;
    for (const auto& [type, entries] : _alerts->grouped()) {
        const int n = int(entries.size());
        switch (type) {
        case AlertType::expired: _counts.expired = n; break;
        case AlertType::lowStock: _counts.lowStock = n; break;
        case AlertType::expiring: _counts.expiring = n; break;
        case AlertType::notice: break;
        }
    }
}

// Expired 2, low stock 0, expiring 5 and parked 1 give three rows, so the badge is 3 and not 8.
QVariantList AttentionPanelState::rowsFor(const AttentionCounts& counts) {
    QVariantList rows;
    const auto add = [&rows](const char* kind, qint64 count, const char* tone, const char* action) {
        if (count <= 0) return;
        rows << QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                            {QStringLiteral("count"), count},
                            {QStringLiteral("tone"), QString::fromLatin1(tone)},
                            {QStringLiteral("action"), QString::fromLatin1(action)}};
    };
    add("expired", counts.expired, "critical", "stock");
    add("lowStock", counts.lowStock, "warning", "stock");
    add("expiring", counts.expiring, "warning", "stock");
    add("parked", counts.parked, "info", "parked");
    return rows;
}

}  // namespace korvi
