// The facade's bulk operations: stock rebuild, terminal catalog, the cloud's device commands.
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/shop/database_service_bulk.h"
#include "korvi_shared/sync/pos_catalog.h"
#include "korvi_shared/catalog/stock_rebuild_plan.h"
#include "tests/shop/stock_ledger_fixture.h"

#include <QDir>

namespace korvi::test {
namespace {

TEST(StockRebuildPlanning, LedgerWinsOnlyWhereThereAreMovementsAndADifference) {
    const StockRebuildPlan plan = planStockRebuild({
        {"none", 7, 0, 0},
        {"same", 10, 10.00005, 3},
        {"more", 10, 12, 2},
        {"below", 5, -2, 4},
        {"alreadyBelow", -2, -2, 4},
    });
    EXPECT_EQ(plan.restored, 4);
    EXPECT_EQ(plan.skippedNoLedger, QStringList{"none"});
    ASSERT_EQ(plan.updates.size(), 2u);
    EXPECT_EQ(plan.updates[0], std::make_pair(QStringLiteral("more"), 12.0));
    EXPECT_EQ(plan.updates[1], std::make_pair(QStringLiteral("below"), -2.0));
    EXPECT_EQ(plan.negative, QStringList{"below"});
}

TEST(InventoryReportFilters, WhereMapsAndWholeDays) {
    EXPECT_EQ(inventoryItemWhere(std::nullopt, std::nullopt), Json({{"type = ?", {"item"}}}));
    EXPECT_EQ(inventoryItemWhere(QString(), QStringLiteral("i1")), Json({{"type = ? AND id = ?", {"item", "i1"}}}));
    EXPECT_EQ(inventoryItemWhere(QStringLiteral("c1"), QStringLiteral("i1")),
              Json({{"type = ? AND category = ? AND id = ?", {"item", "c1", "i1"}}}));

    const InventoryDateRange range =
        inventoryDateRange(DateTime::fromCivil(2026, 5, 31, 14, 20), DateTime::fromCivil(2026, 5, 1, 9, 0));
    EXPECT_EQ(range.from.toIso(), "2026-05-01T00:00:00.000");
    EXPECT_EQ(range.to.toIso(), "2026-05-31T23:59:59.999");
    const InventoryDateRange oneDay =
        inventoryDateRange(DateTime::fromCivil(2026, 2, 3, 8, 0), DateTime::fromCivil(2026, 2, 3, 8, 0));
    EXPECT_EQ(oneDay.toString(), "InventoryDateRange(2026-02-03T00:00:00.000 .. 2026-02-03T23:59:59.999)");
    EXPECT_EQ(inventoryDateWhere(oneDay),
              Json({{"createdAt >= ? AND createdAt <= ?", {"2026-02-03T00:00:00.000", "2026-02-03T23:59:59.999"}}}));
}

using BulkOperationsTest = StockLedgerFixture;

TEST_F(BulkOperationsTest, StockRebuildSetsItemsToTheirLedger) {
    readyToSell();
    addItem("a", "A", 5);
    move("a", "IN", 10);
    move("a", "OUT", 3);
    addItem("b", "B", 4);
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("n%1").arg(i, 2, 10, QLatin1Char('0'));
        addItem(id, id, 0);
        move(id, "OUT", 2);
    }
    const QString lastModified = qstr(db().queryValue("SELECT lastModified FROM items WHERE id = 'a'"));
    clearQueue();
    ConsoleCapture console;

    const StockRebuildResult result = service->runStockRebuildFromLedger();

    EXPECT_EQ(qtyOf("a"), 7);
    EXPECT_EQ(qtyOf("b"), 4);
    EXPECT_EQ(qtyOf("n11"), -2);
    EXPECT_EQ(result.changed, 13);
    EXPECT_EQ(result.restored, 13);
    EXPECT_EQ(result.skippedNoLedger, 1);
    EXPECT_EQ(result.negative.size(), 12);
    EXPECT_EQ(qstr(db().queryValue("SELECT lastModified FROM items WHERE id = 'a'")), lastModified);
    EXPECT_TRUE(queued().isEmpty());
    ASSERT_TRUE(console.contains("[recovery] 12 item(s) folded below zero"));
    EXPECT_TRUE(console.contains("n00, n01, n02, n03, n04, n05, n06, n07, n08, n09"));
    EXPECT_FALSE(console.contains("n10"));
}

PosCatalog catalogOf(std::vector<QString> itemIds, bool withUnits = true) {
    PosCatalog c;
    Category cat;
    cat.id = QStringLiteral("cat1");
    cat.name = QStringLiteral("Drinks");
    cat.type = QStringLiteral("sellAndPurchase");
    c.categories.push_back(cat);
    Unit unit;
    unit.id = QStringLiteral("pc");
    unit.name = QStringLiteral("Piece");
    c.units.push_back(unit);
    for (const QString& id : itemIds) {
        Item item;
        item.id = id;
        item.name = id;
        item.type = QStringLiteral("item");
        item.unit = id + "-u";
        item.category = QStringLiteral("cat1");
        if (withUnits) {
            ItemUnit u;
            u.id = id + "-u";
            u.item = id;
            u.unitId = QStringLiteral("pc");
            u.name = QStringLiteral("Piece");
            u.qty = 1;
            item.units.push_back(u);
        }
        c.items.push_back(item);
    }
    return c;
}

TEST_F(BulkOperationsTest, HydrationReplacesTheCatalogAndDropsWhatThePrimaryNoLongerSends) {
    service->hydratePosCatalog(catalogOf({"x", "y"}));
    service->hydratePosCatalog(catalogOf({"x", "y"}));
    EXPECT_EQ(count("items"), 2);
    EXPECT_EQ(count("item_units"), 2);
    EXPECT_EQ(count("categories"), 1);

    service->hydratePosCatalog(catalogOf({"x"}, false));
    EXPECT_EQ(count("items"), 1);
    EXPECT_EQ(count("item_units"), 0);

    // A record sent twice: the later copy stands.
    PosCatalog twice = catalogOf({"x", "x"}, false);
    twice.items.back().name = QStringLiteral("renamed");
    service->hydratePosCatalog(twice);
    EXPECT_EQ(count("items"), 1);
    EXPECT_EQ(db().queryValue("SELECT name FROM items WHERE id = 'x'"), "renamed");
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(BulkOperationsTest, HydrationThatFailsLeavesTheOldCatalog) {
    service->hydratePosCatalog(catalogOf({"x", "y"}));
    PosCatalog broken = catalogOf({"z"});
    broken.items.front().units.front().item.clear();
    db().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON item_units WHEN NEW.item = '' "
                 "BEGIN SELECT RAISE(ABORT, 'bad unit'); END");
    EXPECT_THROW(service->hydratePosCatalog(broken), std::exception);
    EXPECT_EQ(count("items"), 2);
    EXPECT_EQ(count("item_units"), 2);
}

TEST(TerminalAccounts, PaymentAccountDataWinsOverTheCustomerCopy) {
    Account customer, payment, other;
    customer.id = payment.id = QStringLiteral("acc1");
    customer.name = QStringLiteral("as customer");
    payment.name = QStringLiteral("as payment");
    other.id = QStringLiteral("acc2");
    const auto merged = mergeTerminalAccounts({customer, other}, {payment});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].name, "as payment");
    EXPECT_EQ(*merged[1].id, "acc2");
}

TEST_F(BulkOperationsTest, DeviceInfoTakesOnlyKnownKeysAndProtectsCredentials) {
    readyToSell();
    clearQueue();
    service->syncService().markForSync(QStringLiteral("devices"), *service->device->id, SyncService::kUpdate);
    const QString shopBefore = service->device->shopName;
    service->updateDeviceInfo(Json{{"shopName", nullptr},
                                   {"taxNo", "300000000000003"},
                                   {"unknownKey", "x"},
                                   {"zatcaPrivateKey", "top-level key"},
                                   {"company", {{"name", "Acme Trading"}}},
                                   {"zatca", {{"privateKey", "PRIV"}, {"secret", "SEC"}, {"securityToken", "TOK"}}}});

    const Json row = *db().queryOne("SELECT * FROM device");
    EXPECT_EQ(row["shopName"], shopBefore.toStdString());
    EXPECT_EQ(row["taxNo"], "300000000000003");
    EXPECT_EQ(row["companyName"], "Acme Trading");
    EXPECT_EQ(row["syncStatus"], 1);
    for (const char* secret : {"zatcaPrivateKey", "zatcaSecret", "zatcaSecurityToken"}) {
        EXPECT_TRUE(platform::SecretProtector::isProtected(qstr(row[secret]))) << secret;
    }
    EXPECT_EQ(service->device->zatcaPrivateKey, "PRIV");
    EXPECT_EQ(service->device->zatcaSecurityToken, "TOK");
    EXPECT_TRUE(queued().isEmpty()) << "the cloud's own data is not sent back";
}

TEST_F(BulkOperationsTest, DeviceInfoWithNothingUsableWritesNothing) {
    readyToSell();
    const Json before = *db().queryOne("SELECT * FROM device");
    service->updateDeviceInfo(Json::object());
    service->updateDeviceInfo(Json{{"company", {{"city", "Riyadh"}}}, {"other", 1}});
    EXPECT_EQ(*db().queryOne("SELECT * FROM device"), before);
}

TEST_F(BulkOperationsTest, ResetKeepsTheCatalogAndABackup) {
    readyToSell();
    addItem("i1", "Tea", 20, {{"i1-u", 1, {}, 2}});
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 2, 10)}, 20)));
    db().execute("INSERT INTO sell_fees (id, saleId) VALUES ('f1', 'some-sale')");
    // A pushed entry the ledger refused is business data too: it names what the reset takes away.
    db().execute("INSERT INTO refused_records (id, type, operation, recordId, reason, data, refusedAt) "
                 "VALUES ('a-1', 'journal_entry', 'new', 'je-1', 'unbalanced', '{}', '2026-12-01T10:00:00')");
    const double qtyBefore = qtyOf("i1");

    const QString backup = service->resetBusinessData();

    for (const char* table : {"sales", "sales_items", "journal_entries", "journal_entry_lines", "sell_fees", "refused_records"}) {
        EXPECT_EQ(count(table), 0) << table;
    }
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM accounts WHERE balance != 0").get<qint64>(), 0);
    EXPECT_EQ(service->device->currentSell, "000000000");
    EXPECT_EQ(service->device->currentJournalEntry, "000000000");
    EXPECT_EQ(qtyOf("i1"), qtyBefore);
    EXPECT_EQ(QFileInfo(backup).absolutePath(), QFileInfo(db().path()).absolutePath());
    SqliteDatabase copy(backup, SqliteDatabase::OpenMode::ReadOnly);
    EXPECT_EQ(copy.queryValue("SELECT COUNT(*) FROM sales").get<qint64>(), 1);
}

}  // namespace
}  // namespace korvi::test
