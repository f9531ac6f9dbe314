/*
 * Hands out consecutive document numbers from text counters on the device row and keeps the cached
 * device in step. A reservation waits for the lock, then reads, increments and writes the counter
 * in one transaction and refreshes the cache last; a caller already holding the lock can take a
 * sale number directly. The newest number can be given back, and the cached counters can be
 * reloaded from the row.
 */
#include "korvi_shared/device/document_counters.h"

#include "korvi_shared/database/sqlite_database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace korvi {
namespace {

constexpr qint64 kCounterLimit = 1000000000;  // after 999999999 the numbers start again at 1
const char* const kDeviceNotInitialized = "Device not initialized";

// Accepts a counter stored as text or as an integer. Everything else, NULL included, becomes an
// empty string, which advanceStored refuses unless it is lenient.
QString counterText(const Json& value) {
    if (value.is_string()) return qstr(value);
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    return {};
}

}  // namespace

// Pads only and never cuts, so keeping the value within nine digits is up to the callers.
QString formatDocumentNo(qint64 value) { return QString::number(value).rightJustified(9, QLatin1Char('0')); }

std::optional<QString> nextDocumentNo(const QString& stored) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    // The pattern is stricter than toLongLong, which would ignore leading spaces. The conversion
    // check below then catches digit strings too long for 64 bits.
    if (!decimal.match(stored).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = stored.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    const qint64 next = n + 1;
    // "000000041" gives "000000042"; "999999999" reaches the limit and gives "000000001", and so
    // does a negative counter such as "-7".
    return formatDocumentNo(next >= 1 && next < kCounterLimit ? next : 1);
}

QString DocumentCounters::advanceStored(const char* column, bool lenient) const {
    if (!device || !device->id) throw std::runtime_error(kDeviceNotInitialized);
    const std::string id = device->id->toStdString();
    const std::string col(column);
    SqliteDatabase& db = database();
    // One transaction: nothing can read the counter between this read and this write, on this
    // connection or on a worker's.
    const QString next = db.transaction([&] {
        const auto rows = db.cached("SELECT " + quoteIdentifier(col) + " FROM device WHERE id = ? LIMIT 1")
                              .all(Json::array({id}));
        QString stored = rows.empty() ? QString() : counterText(rows.front()[col]);
        if (lenient && stored.isEmpty()) stored = QStringLiteral("000000000");
        auto value = nextDocumentNo(stored);
        if (!value) {
            // Thrown before the UPDATE and before the cache is touched, so a strict failure leaves
            // both as they were. In lenient mode the same text restarts the series at 1.
            if (!lenient) throw std::invalid_argument("counter " + col + " is not a decimal number: " + stored.toStdString());
            value = formatDocumentNo(1);
        }
        db.cached("UPDATE device SET " + quoteIdentifier(col) + " = ? WHERE id = ?")
            .run(Json::array({value->toStdString(), id}));
        return *value;
    });
    // Set only after the transaction has returned, so a failed write cannot put the cache ahead of
    // the row.
    setCached(col, next);
    return next;
}

// Maps a column name to its cached field; a name outside these four is ignored, so a new counter
// needs a branch here and a place in reloadCached.
void DocumentCounters::setCached(const std::string& col, const QString& value) const {
    if (!device) return;
    if (col == "currentSell") device->currentSell = value;
    else if (col == "currentBuy") device->currentBuy = value;
    else if (col == "currentBond") device->currentBond = value;
    else if (col == "currentJournalEntry") device->currentJournalEntry = value;
}

bool DocumentCounters::giveBack(const char* column, const QString& number) const {
    if (!device || !device->id) return false;
    bool ok = false;
    const qint64 n = number.toLongLong(&ok, 10);
    if (!ok || n < 1) return false;
    // Giving back "000000042" restores "000000041", and "000000001" restores "000000000". The
    // UPDATE compares with the number as passed, so hand it over exactly as it was reserved,
    // padding included.
    const QString previous = formatDocumentNo(n - 1);
    const std::string col(column);
    // Only while the counter still stands on this number: a later one in use must never be freed.
    const qint64 changed = database().execute("UPDATE device SET " + quoteIdentifier(col) + " = ? WHERE id = ? AND " +
                                                  quoteIdentifier(col) + " = ?",
                                              Json::array({previous.toStdString(), device->id->toStdString(), number.toStdString()}));
    if (changed == 0) return false;
    setCached(col, previous);
    return true;
}

// Needed when a surrounding transaction is rolled back: the row returns to its old counter, but
// the cached one does not follow by itself.
void DocumentCounters::reloadCached() const {
    if (!device || !device->id) return;
    const auto row = database().queryOne("SELECT currentSell, currentBuy, currentBond, currentJournalEntry FROM device WHERE id = ?",
                                         Json::array({device->id->toStdString()}));
    if (!row) return;
    for (const char* col : {"currentSell", "currentBuy", "currentBond", "currentJournalEntry"})
        setCached(col, counterText((*row)[col]));
}

// The counters are taken by value so the coroutine owns its copy while it waits. `column` is a
// bare pointer and must stay valid until the task ends, as a string literal does.
QCoro::Task<QString> reserveDocumentNo(DocumentCounters counters, const char* column, bool lenient) {
    if (!counters.device) throw std::runtime_error(kDeviceNotInitialized);
    // The guard lives until the coroutine returns, so the cache refresh is covered too. The device
    // may have been unloaded during the wait, which is why advanceStored tests it again.
    auto guard = co_await counters.lock.acquire();
    co_return counters.advanceStored(column, lenient);
}

// Takes no lock itself, since the caller already has it; a guard belonging to another lock is
// refused.
QString DocumentCounters::takeHeldSellNo(const FifoLock::Guard& held) const {
    if (!held.holds(lock)) throw std::logic_error("the document counters are not held");
    return advanceStored("currentSell", true);
}

// Only a preview: two calls in a row give the same number, and an empty counter throws, as there
// is no lenient mode here.
QString nextFromCachedCounter(const std::optional<Device>& device, QString Device::*counter) {
    if (!device) throw std::runtime_error(kDeviceNotInitialized);
    auto next = nextDocumentNo((*device).*counter);
    if (!next) throw std::invalid_argument("counter is not a decimal number: " + ((*device).*counter).toStdString());
    return *next;
}

}  // namespace korvi
