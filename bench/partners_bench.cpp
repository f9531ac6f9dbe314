// The customers list at scale: a page with its count, and a search, over 10,000 customers under
// the customers' control account; the employees page over 1,000 employees with their advance
// and petty accounts (figure: under 50 ms median each). The file is built once and kept in /tmp.
#include "bench/bench_support.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/employees_list_state.h"
#include "korvi_pos/screens/finance/partner_accounts_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace korvi;
using korvi::bench::pad9;

namespace {

// Fills a database with generated customer and employee accounts, then times two list states
// reading it through the app's own provider. The first benchmark to call world() pays for the
// setup before its timed loop begins, and the later ones reuse the same objects. The loops change
// the page or the search text and then read the rows, so a page or search left behind by one
// benchmark is still there for the next.
constexpr int kCustomers = 10'000;
constexpr int kEmployees = 1'000;

void fillCustomers(SqliteDatabase& db) {
    // With no rollback journal and no syncing the bulk load is fast, but a failed or interrupted
    // fill cannot be undone.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    // One transaction covers all the rows, which spares a commit for each insert.
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', '000000000', 15, '2025-01-01T00:00:00.000')");
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        auto& insert = db.cached("INSERT INTO accounts (id, name, accountNo, isGeneral, isPrimary, type, subType, phone, "
                                 "balance, creditLimit, taxNo, parentNo, address, archived, syncStatus, lastModified) "
                                 "VALUES (?, ?, ?, 0, 0, 'debtor', 'budget', ?, ?, 0, ?, '125', ?, 0, 1, "
                                 "'2025-01-01T00:00:00.000')");
        for (int i = 1; i <= kCustomers; ++i) {
            // Numbers derive from i, so they stay distinct: customer 123 gets account 1250123 and
            // phone 0500000123, the one BM_CustomersSearch looks up. Balances run from 0 to 81 in
            // steps of 13.5, with every seventh customer at zero.
            insert.run(Json::array({"cust-" + pad9(i), "Customer " + std::to_string(i), "1250" + std::to_string(i),
                                    "05" + pad9(i).substr(1), (i % 7) * 13.5, "3" + pad9(i) + "00003",
                                    std::to_string(1000 + i % 9000) + ", Street, District, Riyadh, 12345, SA"}));
        }
        auto& staff = db.cached("INSERT INTO accounts (id, name, accountNo, isGeneral, isPrimary, type, subType, balance, "
                                "creditLimit, taxNo, parentNo, relatedTo, archived, syncStatus, lastModified) "
                                "VALUES (?, ?, ?, 0, 0, 'debtor', 'profits_and_losses', 0, ?, ?, ?, ?, 0, 1, "
                                "'2025-01-01T00:00:00.000')");
        for (int i = 1; i <= kEmployees; ++i) {
            const std::string id = "emp-" + pad9(i);
            // The last four digits keep account numbers the same length up to employee 1,000: 7
            // becomes 0007, giving 5110007, 128010007 and 5180007.
            const std::string n = pad9(i).substr(5);
            staff.run(Json::array({id, "Employee " + std::to_string(i), "511" + n, 3000 + i, "10" + pad9(i), "511", nullptr}));
            // The last bound value is relatedTo: both side accounts carry the employee's id there,
            // while the employee's own row has null.
            staff.run(Json::array({id + "-adv", "مسحوبات Employee", "12801" + n, 500, nullptr, "12801", id}));
            staff.run(Json::array({id + "-petty", "نثريات Employee", "518" + n, 0, nullptr, "518", id}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

// Members are destroyed in reverse order, so the lists go before the app they point to, the app
// before the service and store it was given, and the folder last.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    AppProvider app;
    PartnerAccountsState list;
    EmployeesListState employees;

    World() {
        const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_partners_"), fillCustomers);
        // The benchmarks work on a copy, so what opening the service writes stays out of the
        // cached file.
        QFile::copy(folder + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        // Must be set before open(), which is given no path.
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        service->initDevice();
        app.init(*service, *shared);
        list.setAppProviderObject(&app);
        employees.setAppProviderObject(&app);
    }
};

World& world() {
    static World w;
    return w;
}

// Page after page, each with its count, in the list's opening order.
void BM_CustomersPageWithCount(benchmark::State& bm) {
    World& w = world();
    int page = 0;
    for (auto _ : bm) {
        // Cycles through pages 1 to 50, then starts again at 1.
        w.list.choosePage(1 + page++ % 50);
        benchmark::DoNotOptimize(w.list.rows());
    }
    bm.counters["total"] = double(w.list.total());
}
BENCHMARK(BM_CustomersPageWithCount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A search as typed: a number or name fragment, and an exact phone.
void BM_CustomersSearch(benchmark::State& bm) {
    World& w = world();
    // The second text is a fragment of 111 names: 99, 990 to 999 and 9900 to 9999.
    const QString searches[] = {QStringLiteral("55"), QStringLiteral("Customer 99"), QStringLiteral("0500000123")};
    int i = 0;
    for (auto _ : bm) {
        w.list.setSearch(searches[i++ % 3]);
        benchmark::DoNotOptimize(w.list.rows());
    }
    // Clears the filter from the shared list, outside the timed loop.
    w.list.setSearch(QString());
}
BENCHMARK(BM_CustomersSearch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The employees page: twelve employees with their related accounts, and the count.
void BM_EmployeesPage(benchmark::State& bm) {
    World& w = world();
    int page = 0;
    for (auto _ : bm) {
        // At twelve a page, 80 pages need 960 of the 1,000 employees, so every page asked for is
        // full.
        w.employees.choosePage(1 + page++ % 80);
        benchmark::DoNotOptimize(w.employees.rows());
    }
    bm.counters["total"] = double(w.employees.total());
}
BENCHMARK(BM_EmployeesPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
