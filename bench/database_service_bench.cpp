// The database service's hot paths on a chart of 10,000 accounts: reserving a sale number, and the
// balance roll-up of one five-line journal entry in one transaction.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

// Counts the default chart too: the seeds go in first and generated parties only make up the
// difference to 10,000.
constexpr int kChartSize = 10000;

// Members are destroyed in reverse order, so the service goes before the settings it was built
// from, and both go before QTemporaryDir removes the folder.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    World() {
        // Set before the settings and the service are constructed, so that code reading it from
        // then on sees the temporary folder.
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath("store.bl"));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        Device d;
        d.uuid = "bench";
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
        service->deviceHelper->createDevice(d);
        auto& db = service->database();
        // One transaction around the whole chart, so SQLite commits once rather than after each of
        // the 10,000 rows.
        db.transaction([&] {
            int n = 0;
            for (const auto& seed : kDefaultChartOfAccounts) {
                db.insertRow("accounts", accountFromSeed(seed).toMap());
                ++n;
            }
            // Customers and suppliers fill the rest of the chart.
            for (; n < kChartSize; ++n) {
                Account a;
                const bool customer = n % 2 == 0;
                a.parentNo = customer ? "125" : "211";
                // The offset keeps the suffix at six digits for n below 10,000: n = 200 gives
                // "125100200", n = 201 gives "211100201".
                a.accountNo = *a.parentNo + QString::number(100000 + n);
                a.name = "Party " + QString::number(n);
                a.type = customer ? "debtor" : "creditor";
                a.subType = "budget";
                db.insertRow("accounts", a.toMap());
            }
        });
        // Runs after the commit, because the rows above went straight into the database and the
        // benches read the chart through service->accounts.
        service->initDevice();
    }

    // The number must exist in the chart, since the result is dereferenced unchecked.
    QString idOf(const char* accountNo) { return *service->accounts.findByNo(accountNo)->id; }
};

// Built on the first call, which both benches make before their timed loop, and then shared:
// numbers reserved and balances posted by one run stay for the next.
World& world() {
    static World w;
    return w;
}

void BM_ReserveNextSellNo(benchmark::State& state) {
    auto& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(awaitBlocking(w.service->reserveNextSellNo()));
    state.counters["accounts"] = double(w.service->accounts.size());
}
BENCHMARK(BM_ReserveNextSellNo)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PostFiveLineEntryBalances(benchmark::State& state) {
    auto& w = world();
    const QString customer = *w.service->accounts.list().back().id;  // under "125": four levels deep
    const QString cash = w.idOf("12101"), sales = w.idOf("421"), vat = w.idOf("216"), cogs = w.idOf("545"),
                  inventory = w.idOf("124");
    for (auto _ : state) {
        const QStringList posted = w.service->database().transaction([&] {
            // A new accumulator per iteration, so amounts don't carry over. The five lines
            // balance: 115 + 60 debit against 100 + 15 + 60 credit.
            LedgerBalances balances(w.service->accounts);
            balances.debit(cash, 115);
            balances.credit(sales, 100);
            balances.credit(vat, 15);
            balances.debit(cogs, 60);
            balances.credit(inventory, 60);
            return balances.write(w.service->database(), &w.service->syncService());
        });
        // Follows the commit but is still inside the timed loop, so the measured time includes
        // reloading the accounts that write() returned.
        reloadPostedAccounts(*w.service, posted);
    }
    benchmark::DoNotOptimize(customer);
}
BENCHMARK(BM_PostFiveLineEntryBalances)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
