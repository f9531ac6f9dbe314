#pragma once
// The stock alerts the shop should act on: items at or below their low-stock threshold and
// purchased batches whose expiry date is near or past. Rebuilt every hour and on demand, per
// item when its stock changes; newly found alerts are flashed through the alert sink. The
// program's own notices (a downloaded update) are held beside them until the user closes them.
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QDate>
#include <QObject>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvi {

class DatabaseService;

// `notice`: a message of the program itself (a downloaded update) that stays until closed.
enum class AlertType { lowStock, expiring, expired, notice };
enum class AlertSeverity { info, warning, critical };  // later is more severe

QString alertTypeName(AlertType type);

struct AlertEntry {
    QString key;
    AlertType type = AlertType::lowStock;
    AlertSeverity severity = AlertSeverity::info;
    QString itemId;
    QString message;
    DateTime firstSeenAt;
    QString title;  // a notice's own heading; empty for the stock alerts
};

class AlertCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    static constexpr int kPeriodMs = 3600 * 1000;
    static constexpr int kFlashesPerRecompute = 3;

    // The low-stock items, lowest quantity first (by default the stock-alert service's list).
    using LowStockReader = std::function<std::vector<LowStockItem>()>;

    explicit AlertCenter(DatabaseService& database, QObject* parent = nullptr);
    ~AlertCenter() override;

    void setLowStockReader(LowStockReader reader) { _lowStockReader = std::move(reader); }
    // The local time "now" (tests fix the day).
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    void start();
    void stop();
    void dispose();
    bool isRunning() const { return _running; }

    // Full rebuild; never throws (a failure is printed and the held entries stay).
    Q_INVOKABLE void recompute();
    // Rebuild of one item's alerts; never throws.
    Q_INVOKABLE void incrementalUpdate(const QString& itemId);

    std::optional<AlertEntry> lookupForItem(const QString& itemId) const;
    std::vector<AlertEntry> activeAlerts() const;
    // expired, lowStock, expiring, notice: each list present, in activeAlerts order.
    std::vector<std::pair<AlertType, std::vector<AlertEntry>>> grouped() const;
    int count() const;
    Q_INVOKABLE void dismiss(const QString& key);
    // A notice under `key` (one posted again replaces it): flashed once, then kept, through
    // every rebuild, until the user closes it.
    void postNotice(const QString& key, const QString& title, const QString& message);

    // Entry builders (exposed for the screens' wording and the tests).
    static QString itemLabel(const QString& name, const QString& nameEn);
    AlertEntry lowStockEntry(const LowStockItem& item) const { return lowStockEntry(item, now()); }
    std::optional<AlertEntry> expiryEntry(const QString& lineId, const QString& expiryDate, const QString& itemId,
                                          const QString& label, const DateTime& today) const {
        return expiryEntry(lineId, expiryDate, itemId, label, today, now());
    }

Q_SIGNALS:
    void changed();

private:
    // Entries in insertion order with an index by key.
    struct Entries {
        std::vector<AlertEntry> list;
        QHash<QString, size_t> index;
        void put(AlertEntry entry);
        bool contains(const QString& key) const { return index.contains(key); }
        void removeIf(const std::function<bool(const AlertEntry&)>& drop);
    };

    DateTime now() const;
    DateTime firstSeen(const QString& key, const DateTime& now) const;
    // `at`: the time a newly found key is first seen.
    AlertEntry lowStockEntry(const LowStockItem& item, const DateTime& at) const;
    std::optional<AlertEntry> expiryEntry(const QString& lineId, const QString& expiryDate, const QString& itemId,
                                          const QString& label, const DateTime& today, const DateTime& at) const;
    // The entry of a batch expiring on `day`, or none when that is more than 30 days after `today`.
    std::optional<AlertEntry> expiryEntry(const QString& lineId, const QDate& day, const QDate& today,
                                          const QString& itemId, QStringView name, QStringView nameEn,
                                          const DateTime& at) const;
    static void appendItemLabel(QString& out, QStringView name, QStringView nameEn);
    // Batches of the expiring and expired kinds; `filter` narrows the join (its arguments first).
    void addExpiryRows(const char* filter, Json args, const DateTime& today, const DateTime& at, Entries& into) const;
    void addRefusedRecords(Entries& into) const;
    void flash(const AlertEntry& entry) const;
    bool isActive(const AlertEntry& entry) const { return !_dismissed.contains(entry.key); }
    static bool moreUrgent(const AlertEntry& a, const AlertEntry& b);

    DatabaseService& _database;
    std::shared_ptr<AlertStack> _sink;
    Entries _entries;
    Entries _notices;
    QSet<QString> _dismissed;
    QTimer _timer;
    bool _running = false;
    LowStockReader _lowStockReader;
    std::function<DateTime()> _clock;
};

}  // namespace korvi
