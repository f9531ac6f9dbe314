// Purchases and low-stock checks at scale: storing a ten-line purchase with its stock, average
// cost and journal entry among 200,000 purchases and 100,000 items, and the low-stock list over
// those items (a quarter watched). The big file is built once and kept in /tmp, keyed by the
// declared schema; every run works on a copy of it. The disk's floor (one transaction of as many
// small rows) runs beside the purchase.
#include "bench/bench_support.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace korvi;

namespace {

using korvi::bench::pad9;

constexpr int kItems = 100'000;
constexpr int kPurchases = 200'000;

std::string itemId(int i) { return "item-" + std::to_string(i); }
std::string unitId(int i) { return "unit-" + std::to_string(i); }

void fillBigFile(SqliteDatabase& db) {
    db.execute("PRAGMA journal_mode = OFF");
    db.execute("PRAGMA synchronous = OFF");
    db.transaction([&] {
        db.execute("INSERT INTO device (id, uuid, companyName, shopName, currentSell, currentBuy, currentBond, "
                   "currentJournalEntry, taxPerc, lastModified) VALUES ('dev', 'bench-device', 'Bench Co', 'Bench Shop', "
                   "'000000000', ?, '000000000', '000000000', 15, '2025-01-01T00:00:00.000')",
                   Json::array({pad9(kPurchases)}));
        for (const auto& seed : kDefaultChartOfAccounts) db.insertRow("accounts", accountFromSeed(seed).toMap());
        // Every fourth item is watched with a threshold of 10; one in twenty of those is low.
        auto& item = db.cached("INSERT INTO items (id, name, nameEn, taxPerc, type, unit, qty, lowStockThreshold, "
                               "qtyReminderEnabled, syncStatus, lastModified) VALUES (?, ?, ?, 15, 'item', ?, ?, ?, ?, 1, "
                               "'2025-01-01T00:00:00.000')");
        auto& unit = db.cached("INSERT INTO item_units (id, item, unitId, name, serialNo, price, qty, purchasePrice, "
                               "syncStatus, lastModified) VALUES (?, ?, 'pc', 'حبة', ?, 11.5, 1, 7.25, 1, "
                               "'2025-01-01T00:00:00.000')");
        for (int i = 0; i < kItems; ++i) {
            const bool watched = i % 4 == 0;
            const double qty = watched && i % 80 == 0 ? 3 : 500 + i % 300;
            item.run(Json::array({itemId(i), "Item " + std::to_string(i), "Item " + std::to_string(i), unitId(i), qty,
                                  watched ? 10 : 0, watched ? 1 : 0}));
            unit.run(Json::array({unitId(i), itemId(i), std::to_string(6280000000000LL + i)}));
        }
        auto& buy = db.cached("INSERT INTO purchases (id, supplier, supplierName, user, userName, type, invoiceNo, cash, "
                              "ePayment, tax, discount, total, createdAt, syncStatus, lastModified) VALUES (?, 's', "
                              "'Supplier', 'u1', 'Clerk', 'Cash', ?, 115, 0, 15, 0, 115, ?, 1, ?)");
        auto& line = db.cached("INSERT INTO purchases_items (id, item, name, unit, unitName, qty, price, tax, invoiceId, "
                               "syncStatus, lastModified) VALUES (?, ?, 'Item', ?, 'حبة', 10, 10, 1.5, ?, 1, ?)");
        for (int p = 0; p < kPurchases; ++p) {
            const std::string id = "buy-" + std::to_string(p);
            char at[32];
            std::snprintf(at, sizeof at, "2025-%02d-%02dT%02d:%02d:00.000", p % 12 + 1, p % 28 + 1, p % 24, p % 60);
            buy.run(Json::array({id, pad9(p + 1), at, at}));
            line.run(Json::array({"bline-" + std::to_string(p), itemId(p % kItems), unitId(p % kItems), id, at}));
        }
    });
    db.execute("PRAGMA journal_mode = WAL");
}

QString bigFileFolder() {
    static const QString folder = korvi::bench::cachedBigFile(QStringLiteral("korvi_bench_purchases_"), fillBigFile);
    return folder;
}

struct World {
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;

    World() {
        QFile::copy(bigFileFolder() + QStringLiteral("/korvi.db"), dir.filePath(QStringLiteral("korvi.db")));
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
    }
};

World& world() {
    static World w;
    return w;
}

void BM_CreateTenLinePurchase(benchmark::State& state) {
    auto& w = world();
    int next = 0;
    for (auto _ : state) {
        Buy purchase;
        purchase.type = QStringLiteral("Cash");
        purchase.supplier = QStringLiteral("s");
        purchase.supplierName = QStringLiteral("Supplier");
        purchase.user = QStringLiteral("u1");
        purchase.userName = QStringLiteral("Clerk");
        purchase.createdAt = DateTime::now();
        for (int l = 0; l < 10; ++l) {
            const int k = (next++ * 7919) % kItems;
            BuyItem line;
            line.item = QString::fromStdString(itemId(k));
            line.unit = QString::fromStdString(unitId(k));
            line.name = QStringLiteral("Item");
            line.unitName = QStringLiteral("حبة");
            line.qty = 10;
            line.price = 10;
            line.tax = 1.5;
            purchase.items.push_back(line);
        }
        purchase.total = purchase.cash = 1150;
        purchase.tax = 150;
        if (!w.service->purchaseHelper->createPurchase(purchase)) state.SkipWithError("purchase refused");
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CreateTenLinePurchase)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// About as many rows as a ten-line purchase writes with its entry and queue rows.
void BM_FloorTransactionOf60SmallRows(benchmark::State& state) {
    korvi::bench::floorTransaction(state, world().service->database(), 60);
}
BENCHMARK(BM_FloorTransactionOf60SmallRows)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_LowStockList(benchmark::State& state) {
    auto& w = world();
    for (auto _ : state) {
        const auto low = w.service->stockAlertHelper->getLowStockItems();
        if (low.empty()) state.SkipWithError("no low items");
        benchmark::DoNotOptimize(low);
    }
}
BENCHMARK(BM_LowStockList)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // console lines of every purchase
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
