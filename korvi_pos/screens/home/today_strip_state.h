#pragma once
// Today's figures on the home: closed sales net of returns and notes, the count of sale invoices
// (returns and notes not counted), purchases (returns included), and journal entries posted, all
// counted and summed by the database over today's local day on a worker's own connection (the
// window never waits for them; only the newest refresh's answer is shown). Refreshed when made
// and 500 ms after the last change notice of sales, purchases, journal entries or items.
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/utils/date_time.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace korvi {

class DatabaseService;
class DebouncedRefresh;
class SqliteDatabase;

struct TodayFigures {
    double salesTotal = 0;
    qint64 invoiceCount = 0;
    double purchasesTotal = 0;
    qint64 journalEntryCount = 0;
};

class TodayStripState : public QObject {
    Q_OBJECT
    // "—" until the first refresh; amounts "#,##0.00", counts as whole numbers.
    Q_PROPERTY(QString salesTotal READ salesTotalText NOTIFY changed)
    Q_PROPERTY(QString invoiceCount READ invoiceCountText NOTIFY changed)
    Q_PROPERTY(QString purchasesTotal READ purchasesTotalText NOTIFY changed)
    Q_PROPERTY(QString journalEntryCount READ journalEntryCountText NOTIFY changed)
public:
    explicit TodayStripState(DatabaseService& database, QObject* parent = nullptr);
    ~TodayStripState() override;

    // The local day of `now`: [00:00, 00:00 + 86,400 s].
    static std::pair<DateTime, DateTime> dayBounds(const DateTime& now);
    // Over any connection (the worker's own when the strip refreshes).
    static TodayFigures read(SqliteDatabase& db, const DateTime& now);

    // Starts a read now (the debounce calls it) and returns at once; a failure keeps the figures.
    Q_INVOKABLE void refresh();
    void setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

    const std::optional<TodayFigures>& figures() const { return _figures; }
    bool refreshPending() const;
    QString salesTotalText() const;
    QString invoiceCountText() const;
    QString purchasesTotalText() const;
    QString journalEntryCountText() const;

Q_SIGNALS:
    void changed();

private:
    DatabaseService& _database;
    std::function<DateTime()> _clock = [] { return DateTime::now(); };
    std::optional<TodayFigures> _figures;
    DebouncedRefresh* _debounce;
    NewestRead _read;
};

}  // namespace korvi
