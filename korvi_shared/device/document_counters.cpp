// Document counters of DatabaseService: the last used sale, purchase, voucher and journal-entry
// numbers on the device row.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

#include <QRegularExpression>

#include <stdexcept>

namespace korvi {
namespace {

constexpr qint64 kCounterLimit = 1000000000;  // after 999999999 the numbers start again at 1
const char* const kDeviceNotInitialized = "Device not initialized";

QString counterText(const Json& value) {
    if (value.is_string()) return qstr(value);
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    return {};
}

}  // namespace

QString formatDocumentNo(qint64 value) { return QString::number(value).rightJustified(9, QLatin1Char('0')); }

std::optional<QString> nextDocumentNo(const QString& stored) {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(stored).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = stored.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    const qint64 next = n + 1;
    return formatDocumentNo(next >= 1 && next < kCounterLimit ? next : 1);
}

QString DatabaseService::advanceStoredCounter(const char* column, bool lenient) {
    if (!device || !device->id) throw std::runtime_error(kDeviceNotInitialized);
    const std::string id = device->id->toStdString();
    const std::string col(column);
    // One transaction: nothing can read the counter between this read and this write, on this
    // connection or on a worker's.
    const QString next = database().transaction([&] {
        const auto rows = database().cached("SELECT " + quoteIdentifier(col) + " FROM device WHERE id = ? LIMIT 1")
                              .all(Json::array({id}));
        QString stored = rows.empty() ? QString() : counterText(rows.front()[col]);
        if (lenient && stored.isEmpty()) stored = QStringLiteral("000000000");
        auto value = nextDocumentNo(stored);
        if (!value) {
            if (!lenient) throw std::invalid_argument("counter " + col + " is not a decimal number: " + stored.toStdString());
            value = formatDocumentNo(1);
        }
        database().cached("UPDATE device SET " + quoteIdentifier(col) + " = ? WHERE id = ?")
            .run(Json::array({value->toStdString(), id}));
        return *value;
    });
    setCachedCounter(col, next);
    return next;
}

void DatabaseService::setCachedCounter(const std::string& col, const QString& value) {
    if (!device) return;
    if (col == "currentSell") device->currentSell = value;
    else if (col == "currentBuy") device->currentBuy = value;
    else if (col == "currentBond") device->currentBond = value;
    else if (col == "currentJournalEntry") device->currentJournalEntry = value;
}

bool DatabaseService::giveBack(const char* column, const QString& number) {
    if (!device || !device->id) return false;
    bool ok = false;
    const qint64 n = number.toLongLong(&ok, 10);
    if (!ok || n < 1) return false;
    const QString previous = formatDocumentNo(n - 1);
    const std::string col(column);
    // Only while the counter still stands on this number: a later one in use must never be freed.
    const qint64 changed = database().execute("UPDATE device SET " + quoteIdentifier(col) + " = ? WHERE id = ? AND " +
                                                  quoteIdentifier(col) + " = ?",
                                              Json::array({previous.toStdString(), device->id->toStdString(), number.toStdString()}));
    if (changed == 0) return false;
    setCachedCounter(col, previous);
    return true;
}

void DatabaseService::reloadCachedCounters() {
    if (!device || !device->id) return;
    const auto row = database().queryOne("SELECT currentSell, currentBuy, currentBond, currentJournalEntry FROM device WHERE id = ?",
                                         Json::array({device->id->toStdString()}));
    if (!row) return;
    for (const char* col : {"currentSell", "currentBuy", "currentBond", "currentJournalEntry"})
        setCachedCounter(col, counterText((*row)[col]));
}

bool DatabaseService::giveBackBuyNo(const QString& number) { return giveBack("currentBuy", number); }
bool DatabaseService::giveBackBondNo(const QString& number) { return giveBack("currentBond", number); }
bool DatabaseService::giveBackJournalEntryNo(const QString& number) { return giveBack("currentJournalEntry", number); }

QCoro::Task<QString> DatabaseService::reserve(const char* column, bool lenient) {
    if (!device) throw std::runtime_error(kDeviceNotInitialized);
    auto guard = co_await _counterLock.acquire();
    co_return advanceStoredCounter(column, lenient);
}

QString DatabaseService::takeHeldSellNo(const FifoLock::Guard& held) {
    if (!held.holds(_counterLock)) throw std::logic_error("the document counters are not held");
    return advanceStoredCounter("currentSell", true);
}

QCoro::Task<QString> DatabaseService::reserveNextSellNo() { return reserve("currentSell", true); }
QCoro::Task<QString> DatabaseService::reserveNextBuyNo() { return reserve("currentBuy", false); }
QCoro::Task<QString> DatabaseService::reserveNextBondNo() { return reserve("currentBond", false); }
QCoro::Task<QString> DatabaseService::reserveNextJournalEntryNo() { return reserve("currentJournalEntry", false); }

QString DatabaseService::nextFromCache(QString Device::*counter) const {
    if (!device) throw std::runtime_error(kDeviceNotInitialized);
    auto next = nextDocumentNo((*device).*counter);
    if (!next) throw std::invalid_argument("counter is not a decimal number: " + ((*device).*counter).toStdString());
    return *next;
}

QString DatabaseService::getCurrentBuyNo() const { return nextFromCache(&Device::currentBuy); }
QString DatabaseService::getCurrentBondNo() const { return nextFromCache(&Device::currentBond); }
QString DatabaseService::getCurrentJournalEntryNo() const { return nextFromCache(&Device::currentJournalEntry); }

QCoro::Task<void> DatabaseService::increaseBuy() { co_await reserve("currentBuy", false); }
QCoro::Task<void> DatabaseService::increaseBond() { co_await reserve("currentBond", false); }
QCoro::Task<void> DatabaseService::increaseJournalEntry() { co_await reserve("currentJournalEntry", false); }

}  // namespace korvi
