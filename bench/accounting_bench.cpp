// The ledger's hot paths at scale: loading one month of journal entries with their lines out of a
// ledger of 5,000,000 lines (the file is built once and kept in /tmp), and a depreciation run over
// 1,000 assets.
#include "korvi_shared/models/fixed_asset.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/depreciation_run_helper.h"
#include "korvi_shared/services/helpers/device_helper.h"
#include "korvi_shared/services/helpers/fixed_asset_helper.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvi;

constexpr qint64 kLedgerLines = 5000000;
constexpr int kEntriesPerMonth = 10000;
constexpr int kLinesPerEntry = 3;
constexpr int kAssets = 1000;

void seedDevice(DatabaseService& service) {
    if (service.deviceHelper->getDevice()) return;
    Device d;
    d.uuid = "bench";
    d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
    service.deviceHelper->createDevice(d);
    service.initDevice();
}

void seedChart(DatabaseService& service) {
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
void buildLedger(DatabaseService& service) {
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

Service& ledgerOf5MLines() {
    static std::unique_ptr<Service> world;
    if (world) return *world;
    const QString dir = QDir::temp().filePath(QStringLiteral("korvi_bench_ledger_5m_v1"));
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
    return *world;
}

void BM_LoadMonthOfEntriesWithLines(benchmark::State& state) {
    auto& service = *ledgerOf5MLines().service;
    const DateTime from = DateTime::fromCivil(2020, 6, 1);
    const DateTime to = DateTime::fromCivil(2020, 7, 1);
    std::size_t loaded = 0;
    for (auto _ : state) {
        auto entries = service.journalEntryHelper->getJournalEntriesForPeriod(from, to, false);
        loaded = entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(loaded);
}
BENCHMARK(BM_LoadMonthOfEntriesWithLines)->Unit(benchmark::kMillisecond);

void BM_DepreciationRunOf1000Assets(benchmark::State& state) {
    QTemporaryDir dir;
    Service world(dir.path());
    auto& service = *world.service;
    seedDevice(service);
    seedChart(service);
    const QString expense = *service.accounts.findByNo("5112")->id;
    const QString accumulated = *service.accounts.findByNo("126")->id;
    const QString asset = *service.accounts.findByNo("11")->id;
    service.database().transaction([&] {
        for (int i = 0; i < kAssets; ++i) {
            FixedAsset a;
            a.name = "Asset " + QString::number(i);
            a.category = "Equipment";
            a.acquisitionDate = DateTime::fromCivil(2020, 1, 1 + i % 28);
            a.acquisitionCost = 10000 + i;
            a.usefulLifeMonths = 1200;
            a.assetAccountId = asset;
            a.accumDeprAccountId = accumulated;
            a.deprExpenseAccountId = expense;
            service.fixedAssetHelper->createFixedAsset(a);
        }
    });
    int month = 0;
    for (auto _ : state) {
        const auto run = service.depreciationRunHelper->runDepreciation(2021 + month / 12, month % 12 + 1, "u1", "Bench");
        ++month;
        benchmark::DoNotOptimize(run);
        if (run.assetCount != kAssets) state.SkipWithError("not every asset was depreciated");
    }
}
BENCHMARK(BM_DepreciationRunOf1000Assets)->Unit(benchmark::kMillisecond)->Iterations(24);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
