#pragma once
// Shared pieces of the benchmarks that build a large korvi.db once and keep it in /tmp.
#include "korvi_shared/database/schema/table_definitions.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/database/migrations/startup_repairs.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace korvi::bench {

// A short digest of the declared schema: a cached file built for another schema is rebuilt.
inline QString schemaKey() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& table : TableDefinitions::getAllTables()) {
        hash.addData(QByteArray::fromStdString(table.createSql()));
        for (const auto& sql : table.createIndexesSql()) hash.addData(QByteArray::fromStdString(sql));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// A cold disk for one file: its pages leave the system's cache (no other file's do, so the
// other programs on the machine keep theirs). A missing file is left alone.
inline void dropFromDiskCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A document number: nine digits, zero-padded.
inline std::string pad9(int64_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%09lld", static_cast<long long>(n));
    return buf;
}

// The folder of a big korvi.db built once by `fill` under /tmp/<prefix><schema key>; only a
// complete file is ever found under the final name.
template <typename Fill>
QString cachedBigFile(const QString& prefix, Fill&& fill) {
    const QString dir = QDir::temp().filePath(prefix + schemaKey());
    if (QFile::exists(dir + QStringLiteral("/korvi.db"))) return dir;
    const QString building = dir + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QDir().mkpath(building);
    {
        SqliteDatabase db(building + QStringLiteral("/korvi.db"));
        for (const auto& table : TableDefinitions::getAllTables()) {
            db.executeScript(table.createSql());
            for (const auto& sql : table.createIndexesSql()) db.executeScript(sql);
        }
        fill(db);
    }
    QDir(dir).removeRecursively();
    QDir().rename(building, dir);
    return dir;
}

// The disk's floor beside a document benchmark: one transaction of `rows` small rows on the same
// file and connection, so the document's cost over the floor is read in one run.
inline void floorTransactionOnce(SqliteDatabase& db, int rows) {
    db.execute("CREATE TABLE IF NOT EXISTS bench_floor (id INTEGER PRIMARY KEY, name TEXT, amount REAL, at TEXT)");
    auto& insert = db.cached("INSERT INTO bench_floor (name, amount, at) VALUES (?, ?, ?)");
    static int next = 0;
    db.transaction([&] {
        for (int r = 0; r < rows; ++r) insert.run(Json::array({"row-" + std::to_string(next++), 11.5, "2025-01-01T00:00:00.000"}));
    });
}

inline void floorTransaction(benchmark::State& state, SqliteDatabase& db, int rows) {
    for (auto _ : state) floorTransactionOnce(db, rows);
}

// The same floor timed inside another benchmark, for the ratio it prints: milliseconds a
// transaction, the mean of `times`.
inline double floorTransactionMs(SqliteDatabase& db, int rows, int times) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < times; ++i) floorTransactionOnce(db, rows);
    return double(timer.nsecsElapsed()) / 1e6 / times;
}

// The ledger of 5,000,000 lines: sale-like three-line entries (cash, sales, VAT), 10,000 a month
// from January 2010, built once under /tmp and shared by the ledger benchmarks.
constexpr qint64 kLedgerLines = 5000000;
constexpr int kEntriesPerMonth = 10000;
constexpr int kLinesPerEntry = 3;

inline void seedDevice(DatabaseService& service) {
    if (service.deviceHelper->getDevice()) return;
    Device d;
    d.uuid = "bench";
    d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
    service.deviceHelper->createDevice(d);
    service.initDevice();
}

inline void seedChart(DatabaseService& service) {
    auto& db = service.database();
    db.transaction([&] {
        for (const auto& seed : kDefaultChartOfAccounts) {
            db.insertRow("accounts", accountFromSeed(seed).toMap());
        }
    });
    service.applicationStarted();
}

struct Service {
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    explicit Service(const QString& dir) {
        QDir().mkpath(dir);
        qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
        shared = std::make_unique<LocalShared>(dir + "/store.bl");
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
    }
};

// Sale-like entries (cash, sales, VAT), 10,000 a month from January 2010 on.
inline void buildLedger(DatabaseService& service) {
    auto& db = service.database();
    const QString cash = *service.accounts.findByNo("12101")->id;
    const QString sales = *service.accounts.findByNo("421")->id;
    const QString vat = *service.accounts.findByNo("216")->id;
    const qint64 entries = kLedgerLines / kLinesPerEntry + 1;
    db.transaction([&] {
        auto& header = db.cached(
            "INSERT INTO journal_entries (id, serialNo, date, type, sourceType, sourceId, user, userName, note, "
            "createdAt, syncStatus, lastModified) VALUES (?, ?, ?, 'sale', 'Sell', ?, 'u1', 'Cashier', NULL, ?, 1, ?)");
        auto& line = db.cached(
            "INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (qint64 i = 0; i < entries; ++i) {
            const int month = int(i / kEntriesPerMonth);
            const DateTime date = DateTime::fromCivil(2010 + month / 12, month % 12 + 1, 1)
                                      .addMicros((i % kEntriesPerMonth) * 240LL * 1000000LL);  // every 4 minutes
            const std::string id = "je" + std::to_string(i);
            const std::string when = date.toIso();
            header.run(Json::array({id, formatDocumentNo(i + 1).toStdString(), when, "s" + std::to_string(i), when, when}));
            line.run(Json::array({id + "a", id, cash.toStdString(), "12101", "Cash", 115.0, 0.0}));
            line.run(Json::array({id + "b", id, sales.toStdString(), "421", "Sales", 0.0, 100.0}));
            line.run(Json::array({id + "c", id, vat.toStdString(), "216", "VAT", 0.0, 15.0}));
        }
    });
}

inline Service& ledgerOf5MLines() {
    static std::unique_ptr<Service> world;
    if (world) return *world;
    // v2: with the stored monthly totals (a v1 file is left to programs that do not keep them).
    const QString dir = QDir::temp().filePath(QStringLiteral("korvi_bench_ledger_5m_v2"));
    world = std::make_unique<Service>(dir);
    auto& service = *world->service;
    const Json lines = service.database().queryValue("SELECT COUNT(*) FROM journal_entry_lines");
    if (!lines.is_number_integer() || lines.get<qint64>() < kLedgerLines) {
        service.database().execute("DELETE FROM journal_entry_lines");
        service.database().execute("DELETE FROM journal_entries");
        service.database().execute("DELETE FROM accounts");
        seedDevice(service);
        seedChart(service);
        buildLedger(service);
    }
    buildMonthTotalsIfMissing(service.database());  // as the program's start does
    return *world;
}

}  // namespace korvi::bench
