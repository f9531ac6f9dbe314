#pragma once
// The small data repairs that run at every start, right after migration. Each is idempotent: on
// a database that needs none of them they change no row and print nothing.
#include <QString>

#include <functional>

namespace korvi {

class SqliteDatabase;

// The stored monthly totals of the journal lines, built with their triggers when the database
// has none yet (made before they existed); runs at every start, a look at the schema when there
// is nothing to do. A failure is said on the console and the statements read the lines meanwhile.
void buildMonthTotalsIfMissing(SqliteDatabase& db);

class StartupRepairs {
public:
    // enqueueSyncCreate queues an accounts record created here for the cloud.
    using EnqueueSyncCreate = std::function<void(const QString& recordId)>;

    StartupRepairs(SqliteDatabase& db, EnqueueSyncCreate enqueueSyncCreate)
        : _db(db), _enqueueSyncCreate(std::move(enqueueSyncCreate)) {}

    // Items and categories without a reorderIndex get the declared 9999. Throws on failure.
    void restoreReorderIndexDefaults();

    // The guarded series, in order: account 6 archived, device counters, sentinel category types,
    // system accounts 545/546/129 (or their clean-up before a recovery), trading sub-types. A
    // failing repair prints its line and the next one runs.
    void runFixedSeries();

    void archiveAccountSix();
    void resetUnusedDeviceCounters();
    void healSentinelCategoryTypes();
    void healSystemAccounts();
    void healTradingSubTypes();

    // Below this many accounts the chart is not set up yet (a device about to recover from the
    // cloud), and the system accounts are not seeded.
    static constexpr int kChartReadyAccountCount = 50;

private:
    struct SystemAccount {
        const char* accountNo;
        const char* parentNo;
        const char* name;
        const char* subType;
        const char* logName;
    };
    void healSystemAccount(const SystemAccount& account);
    void seedSystemAccount(const SystemAccount& account);
    void cleanUpBeforeRecovery(int accountCount);
    bool tableHasRows(const char* table);

    SqliteDatabase& _db;
    EnqueueSyncCreate _enqueueSyncCreate;
};

}  // namespace korvi
