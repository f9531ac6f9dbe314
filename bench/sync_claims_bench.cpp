// An account claimed under a parent with 10,000 children: the child number is read in one query,
// then claimed at the local cloud on loopback and stored.
#include "bench/sync_bench_world.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/database/sqlite_database.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvi;

// This counts only the child accounts; the loop in World also adds the parent as n = 0, which
// makes 10,001 rows.
constexpr int kChildren = 10000;

struct World : CloudWorld {
    World() {
        db().transaction([&] {
            for (int n = 0; n <= kChildren; ++n) {
                Account a;
                a.id = QStringLiteral("acc-%1").arg(n);
                // The padding only fills up to three digits and cuts nothing off: child 7 becomes
                // 128007, child 1000 becomes 1281000 and child 10000 becomes 12810000.
                a.accountNo = n == 0 ? QStringLiteral("128") : "128" + QString::number(n).rightJustified(3, '0');
                a.parentNo = n == 0 ? QStringLiteral("12") : QStringLiteral("128");
                a.isPrimary = n == 0;
                a.name = QStringLiteral("Customer %1").arg(n);
                a.type = QStringLiteral("debtor");
                db().insertRow("accounts", a.toMap());
            }
        });
        // The rows went straight into the table, so the account cache is read again once the
        // transaction is over.
        service->reloadAccountCache();
    }
};

World& world() {
    // Built on first use and kept until the program ends, so the 10,001 inserts fall outside the
    // timed loops and both benchmarks share one database.
    static World w;
    return w;
}

void BM_NextFreeChildAccountNo(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.sync().nextFreeChildAccountNo(QStringLiteral("128")));
}
BENCHMARK(BM_NextFreeChildAccountNo)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The whole claim of one pending account: list, number, claim, local write.
void BM_ClaimOneAccount(benchmark::State& state) {
    World& w = world();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.hook("pending", Json{{"kind", "accounts"},
                               {"row", {{"_id", QStringLiteral("cloud-%1").arg(++n).toStdString()}, {"name", "From the cloud"},
                                        {"parentNo", "128"}, {"type", "debtor"}, {"subType", "customer"}}}});
        state.ResumeTiming();
        awaitBlocking(w.sync().claimPendingAccounts());
    }
    const auto claimed = w.db().queryValue("SELECT COUNT(*) FROM accounts WHERE id LIKE 'cloud-%'").get<qint64>();
    // A claim that ended without writing its row would otherwise pass for a fast one.
    if (claimed != n) state.SkipWithError("a claim was not stored");
}
// Wall-clock time is reported because a claim spends part of its time waiting on the loopback
// connection, which CPU time would miss.
BENCHMARK(BM_ClaimOneAccount)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runSyncBenchmarks(argc, argv); }
