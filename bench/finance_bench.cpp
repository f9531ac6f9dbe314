// The finance screens at scale: the ledger list over 1,000,000 journal entries of 3 lines (first
// and last page, a type filter, a one-month range, each with its count), the longest stall of
// the event loop while a search scans the ledger on its worker, and the accounts tree and voucher
// pickers over a chart with 10,000 customers under "125". The file is built once and kept in
// /tmp, keyed by the declared schema.
#include "bench/big_database.h"
#include "bench/gui_bench_main.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/accounts_tree_state.h"
#include "korvi_pos/screens/finance/voucher_entry_state.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using namespace korvi;
using namespace korvi::bench;

constexpr int kEntries = 1'000'000;
constexpr int kCustomers = 10'000;
// Indexed by i % 8, so the repeats set the mix: "sale" gets three in eight, 375,000 entries, and
// each other type 125,000.
constexpr const char* kTypes[] = {"sale", "sale", "sale", "purchase", "cash_in", "cash_out", "customer_payment", "manual"};

// Writes rows by SQL without going through the service's posting code, so the customers' balances
// stay 0 whatever the ledger lines say.
void fillLedger(SqliteDatabase& db) {
    // Set before the transaction, because SQLite can't change the journal mode inside one. With no
    // rollback journal a failed fill can't be undone, which is acceptable just for a file that can
    // be built again.
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    // A negative cache size is in KiB, so this allows roughly 1 GB of pages.
    db.execute("PRAGMA cache_size = -1000000");
    db.transaction([&] {
        // The journal counter starts at the serial of the last entry written below, pad9(i + 1)
        // for i = 999,999, so the device row agrees with the ledger.
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', '000000000', '000000000', ?, 15, '2025-01-01T00:00:00.000')",
                   Json::array({pad9(kEntries)}));
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        auto& customer = db.cached("INSERT INTO accounts (id, name, accountNo, parentNo, isGeneral, isPrimary, type, subType, "
                                   "balance, creditLimit, archived, syncStatus, lastModified) VALUES (?, ?, ?, '125', 0, 0, "
                                   "'debtor', 'budget', 0, 0, 0, 1, '2025-01-01T00:00:00.000')");
        // The running number follows a fixed "1250", giving "12501" for the first customer and
        // "125010000" for the last, with no duplicates.
        for (int i = 1; i <= kCustomers; ++i)
            customer.run(Json::array({"cust" + std::to_string(i), "عميل " + std::to_string(i), "1250" + std::to_string(i)}));
        auto& header = db.cached("INSERT INTO journal_entries (id, serialNo, date, type, sourceType, sourceId, user, userName, "
                                 "note, createdAt, syncStatus, lastModified) VALUES (?, ?, ?, ?, 'Sell', ?, 'u1', 'Cashier', ?, "
                                 "?, 1, ?)");
        auto& line = db.cached("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, "
                               "credit) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // About 900 entries a day over three years, in number order.
        for (int i = 0; i < kEntries; ++i) {
            // Entries are 96 seconds apart, and 86,400 / 96 = 900 a day; the last falls on 16
            // January 2025. The LL factors keep the product in 64 bits, as it reaches about 96 *
            // 10^12 microseconds.
            const DateTime date = DateTime::fromCivil(2022, 1, 1).addMicros(int64_t(i) * 96LL * 1'000'000LL);
            const std::string id = "je" + std::to_string(i);
            const std::string when = date.toIso();
            // One entry in 50 has a note, 20,000 in all, and the rest store null. Entry 9,000 gets
            // "note 9000", which contains the search bench's first text, "note 90".
            header.run(Json::array({id, pad9(i + 1), when, kTypes[i % 8], "s" + std::to_string(i),
                                    i % 50 == 0 ? Json("note " + std::to_string(i)) : Json(), when, when}));
            // The three lines balance, 115 against 100 + 15, and their suffixes a, b and c keep
            // the line ids unique within the entry.
            line.run(Json::array({id + "a", id, "cash", "12101", "الخزينة", 115.0, 0.0}));
            line.run(Json::array({id + "b", id, "sales", "421", "المبيعات", 0.0, 100.0}));
            line.run(Json::array({id + "c", id, "vat", "216", "الضريبة", 0.0, 15.0}));
        }
    });
    // Has to wait for the commit. WAL mode is stored in the database file, so later runs that
    // reuse the cached file open it in that mode.
    db.execute("PRAGMA journal_mode = WAL");
}

// The provider is initialised with the other two members and is declared last, so it is destroyed
// first.
struct World {
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    AppProvider provider;
};

// The first call does the whole setup and later ones return at once. The benches call it before
// their timed loops, so a fill of the file is not measured.
World& world() {
    static std::unique_ptr<World> w;
    if (w) return *w;
    // The file has to exist before the service opens, and its folder is known only from this call,
    // so the environment variable and settings path come after it.
    const QString dir = cachedBigFile(QStringLiteral("korvi_bench_finance_"), fillLedger);
    qputenv("KORVI_APP_SUPPORT_DIR", dir.toUtf8());
    w = std::make_unique<World>();
    w->shared = std::make_unique<LocalShared>(dir + QStringLiteral("/store.bl"));
    w->service = std::make_unique<DatabaseService>(*w->shared);
    w->service->open();
    w->service->initDevice();
    w->service->applicationStarted();
    w->provider.init(*w->service, *w->shared);
    return *w;
}

// Takes the query from the list's state once, then runs it directly on the calling thread. The
// time is thus that of the page and its count, without the list's worker or signals.
void runPage(benchmark::State& state, VouchersListState& list) {
    World& w = world();
    const VouchersListState::Query query = list.query();
    VouchersListState::Page page;
    for (auto _ : state) {
        page = VouchersListState::runQuery(w.service->database(), *w.service, query);
        benchmark::DoNotOptimize(page);
    }
    state.counters["rows"] = double(page.entries.size());
    state.counters["total"] = double(page.total);
}

void BM_VouchersFirstPage(benchmark::State& state) {
    VouchersListState list(&world().provider);
    runPage(state, list);
}
BENCHMARK(BM_VouchersFirstPage)->Unit(benchmark::kMillisecond);

void BM_VouchersLastPage(benchmark::State& state) {
    VouchersListState list(&world().provider);
    // Rounds up to the number of the last page, counted from 1. With a page size of 30, say,
    // 1,000,029 / 30 gives 33,334, a page of 10 rows.
    list.choosePage((kEntries + VouchersListState::kPageSize - 1) / VouchersListState::kPageSize);
    runPage(state, list);
}
BENCHMARK(BM_VouchersLastPage)->Unit(benchmark::kMillisecond);

void BM_VouchersTypeFilter(benchmark::State& state) {
    VouchersListState list(&world().provider);
    list.setTypeFilter(QStringLiteral("cash_in"));
    runPage(state, list);
}
BENCHMARK(BM_VouchersTypeFilter)->Unit(benchmark::kMillisecond);

void BM_VouchersOneMonth(benchmark::State& state) {
    VouchersListState list(&world().provider);
    // With 900 entries a day, the 30 days of June hold 27,000 entries.
    list.setRange(QDate(2023, 6, 1), QDate(2023, 6, 30));
    runPage(state, list);
}
BENCHMARK(BM_VouchersOneMonth)->Unit(benchmark::kMillisecond);

// A search scans the ledger on the list's worker; what counts is the event loop's longest gap.
void BM_VouchersSearchStall(benchmark::State& state) {
    VouchersListState list(&world().provider);
    double longest = 0, took = 0;
    int round = 0;
    for (auto _ : state) {
        QEventLoop loop;
        // Connected before the search starts, so the signal can't arrive unheard and leave the
        // loop running.
        QObject::connect(&list, &VouchersListState::loaded, &loop, &QEventLoop::quit);
        QElapsedTimer total, gap;
        QTimer tick;
        tick.setInterval(5);
        // The timer is due every 5 ms, so a longer gap between two ticks means the loop was held
        // up. A block of 40 ms shows as a gap of at least 40, while an idle loop still reads about
        // 5.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, double(gap.elapsed()));
            gap.restart();
        });
        total.start();
        gap.start();
        tick.start();
        // The text changes each round, "note 90" to "note 94" over the five iterations, so no
        // round repeats the previous search.
        list.setSearchText(QStringLiteral("note 9") + QString::number(round++ % 10));
        loop.exec();
        // Counts the stretch since the last tick too: the loop can quit before another tick, and a
        // stall while the results are delivered would otherwise be lost.
        longest = std::max(longest, double(gap.elapsed()));
        // Overwritten each round, so search_ms is the last search's time, while longest_stall_ms
        // is the maximum over all rounds.
        took = double(total.elapsed());
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["search_ms"] = took;
    state.counters["found"] = list.total();
}
BENCHMARK(BM_VouchersSearchStall)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExpandCustomers(benchmark::State& state) {
    AccountsTreeState tree(&world().provider);
    // The parents are opened first, so that opening "125" brings its customers into the visible
    // rows.
    tree.toggle(QStringLiteral("1"));
    tree.toggle(QStringLiteral("12"));
    for (auto _ : state) {
        tree.toggle(QStringLiteral("125"));  // open
        benchmark::DoNotOptimize(tree.count());
        // Closing the branch is kept out of the time; it just restores the state from which the
        // next iteration opens it.
        state.PauseTiming();
        tree.toggle(QStringLiteral("125"));  // closed again
        state.ResumeTiming();
    }
    // The loop leaves the branch closed, so it is opened once more for the row counter to include
    // the customers.
    tree.toggle(QStringLiteral("125"));
    state.counters["rows"] = tree.count();
}
BENCHMARK(BM_ExpandCustomers)->Unit(benchmark::kMillisecond);

// The tree's index built anew, as after a change of the chart.
void BM_TreeIndexOf10000Customers(benchmark::State& state) {
    World& w = world();
    ChartIndex index;
    for (auto _ : state) {
        index.rebuild(w.service->accounts);
        benchmark::DoNotOptimize(index.roots());
    }
    state.counters["accounts"] = double(w.service->accounts.size());
}
BENCHMARK(BM_TreeIndexOf10000Customers)->Unit(benchmark::kMillisecond);

void BM_VoucherPickerLists(benchmark::State& state) {
    VoucherEntryState voucher(&world().provider);
    // Even rounds choose receipt and odd ones transfer, so consecutive iterations select different
    // kinds.
    int kind = 0;
    for (auto _ : state) {
        // A kind change rebuilds the three lists from the cached chart.
        voucher.selectKind(kind++ % 2 ? VoucherKind::transfer : VoucherKind::receipt);
        benchmark::DoNotOptimize(voucher.lineAccountMaps());
    }
    state.counters["offered"] = voucher.lineAccountMaps().size();
}
BENCHMARK(BM_VoucherPickerLists)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return korvi::bench::runGuiBenchmarks(argc, argv); }
