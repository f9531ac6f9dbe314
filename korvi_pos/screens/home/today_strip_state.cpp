/*
 * Keeps the figures of the local day for the today strip and offers them as text. A refresh runs
 * once at construction and again when the debounced listener reports a change in the watched
 * tables. Each refresh hands a read to `_read`, then stores the answer and emits changed. Until a
 * first read succeeds the texts are dashes.
 */
#include "korvi_pos/screens/home/today_strip_state.h"

#include "korvi_pos/screens/home/debounced_refresh.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QDebug>

namespace korvi {

namespace {

const QString kDash = QStringLiteral("\u2014");

// `extra` is appended to the range's condition as it stands, so it must begin with " AND" and,
// having no arguments of its own, may hold no placeholders.
Json rangeFilter(const helpers::FilterClause& range, const std::string& extra = {}) {
    return Json::object({{range.where + extra, range.args}});
}

}  // namespace

TodayStripState::TodayStripState(DatabaseService& database, QObject* parent) : QObject(parent), _database(database) {
    refresh();
    _debounce = new DebouncedRefresh(database.databaseListener(),
                                     {QStringLiteral("sales"), QStringLiteral("purchases"), QStringLiteral("journal_entries"),
                                      QStringLiteral("items")},
                                     [this] { refresh(); }, this);
}

TodayStripState::~TodayStripState() = default;

// The day starts at local midnight, whatever zone `now` is in; the end lies 86,400 s later.
std::pair<DateTime, DateTime> TodayStripState::dayBounds(const DateTime& now) {
    const DateTime start = now.toLocal().startOfDay();
    return {start, DateTime::fromEpochMicros(start.epochMicros() + 86'400'000'000LL, false)};
}

// Takes all it needs as arguments and touches no member, so it can run on the database handed to
// it apart from the object's state. A sale of 100 and a return stored as -30 give a count of 1 and
// a total of 70.
TodayFigures TodayStripState::read(SqliteDatabase& db, const DateTime& now) {
    const auto [start, end] = dayBounds(now);
    TodayFigures figures;
    const auto today = helpers::instantRange("createdAt", start, end);
    figures.invoiceCount =
        SalesHelper::sumSales(db, rangeFilter(today, " AND type NOT IN ('CreditNote','DebitNote','Return')")).count;
    // Returns and notes are stored with their own signs: the day's sales net of them, as the shift
    // report sums them.
    figures.salesTotal = SalesHelper::sumSales(db, rangeFilter(today)).total;
    figures.purchasesTotal = PurchaseHelper::sumPurchases(db, rangeFilter(helpers::instantRange("createdAt", start, end)));
    figures.journalEntryCount = JournalEntryHelper::countJournalEntries(db, rangeFilter(helpers::instantRange("createdAt", start, end)));
    return figures;
}

// The clock is read when the refresh starts, so a refresh after midnight moves to the new day.
// Only the database path and that time go to the read.
void TodayStripState::refresh() {
    _read.start<TodayFigures>(
        this, _database.database().path(), [now = _clock()](SqliteDatabase& db) { return read(db, now); },
        [this](const QFuture<TodayFigures>& answer) {
            // result() rethrows what the read threw. The figures are then left as they were and
            // changed is not emitted, so the strip keeps its last good values.
            try {
                _figures = answer.result();
                Q_EMIT changed();
            } catch (const std::exception& e) {
                qDebug().noquote() << "[TodayStrip] refresh failed: " + QString::fromUtf8(e.what());
            }
        });
}

// Asks the debounce alone; a read already started does not count as pending.
bool TodayStripState::refreshPending() const { return _debounce->pending(); }

// A dash means not yet known, which keeps it apart from a real total of zero.
QString TodayStripState::salesTotalText() const { return _figures ? formatCurrency(_figures->salesTotal) : kDash; }
QString TodayStripState::invoiceCountText() const { return _figures ? QString::number(_figures->invoiceCount) : kDash; }
QString TodayStripState::purchasesTotalText() const { return _figures ? formatCurrency(_figures->purchasesTotal) : kDash; }
QString TodayStripState::journalEntryCountText() const { return _figures ? QString::number(_figures->journalEntryCount) : kDash; }

}  // namespace korvi
