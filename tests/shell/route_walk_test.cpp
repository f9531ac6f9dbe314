// Every route of the program's table opened in the running root view, one after the other, over
// a small shop holding a row of every kind: no page falls over or prints a QML warning.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/device/permissions.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Saves an account under parentNo through the helper and returns the saved one, whose id the
// documents below refer to. The result is dereferenced, so the creation has to succeed.
Account partner(DatabaseService& db, const char* no, const char* parentNo, const QString& name, const char* type) {
    Account a;
    a.accountNo = QString::fromLatin1(no);
    a.parentNo = QString::fromLatin1(parentNo);
    a.name = name;
    a.type = QString::fromLatin1(type);
    a.subType = QStringLiteral("budget");
    a.phone = QStringLiteral("0500000001");
    return *db.accountHelper->createAccount(a);
}

// A shop on its first month: the chart, a category, two units, an item sold in both with
// barcodes, a customer, a supplier and an employee, a sale, a purchase, a manual entry, a
// voucher, an asset with its run, a stocktake, a table, a fee, a printer, a cost centre, a
// closed period and a shift.
void seedShop(DatabaseService& db) {
    // The device row comes before initDevice(). Its counters stand at 000000001, the number the
    // sale, purchase, voucher and entry below carry.
    Device device;
    device.uuid = QStringLiteral("dev");
    device.shopName = QStringLiteral("متجر الوردة");
    device.currentSell = device.currentBuy = device.currentBond = device.currentJournalEntry = QStringLiteral("000000001");
    db.deviceHelper->createDevice(device);
    db.initDevice();
    SqliteDatabase& sql = db.database();
    // The chart goes in first, in one transaction: partner() and byNo() below work on accounts
    // that have to be there.
    sql.transaction([&] {
        for (const auto& seed : kDefaultChartOfAccounts) sql.insertRow("accounts", accountFromSeed(seed).toMap());
    });
    db.shared().setString(QStringLiteral("deviceMode"), QStringLiteral("PRIMARY"));
    // One moment shared by the documents, so they carry the same time.
    const DateTime now = DateTime::now();

    Category category;
    category.id = QStringLiteral("cat-1");
    category.name = QStringLiteral("مشروبات");
    category.type = QStringLiteral("item");
    sql.insertRow("categories", category.toMap());
    // The ids are used again as unitId by the item's own units further down.
    for (const auto& [id, name] : {std::pair{"uom-piece", "حبة"}, std::pair{"uom-box", "كرتون"}}) {
        Unit u;
        u.id = QString::fromLatin1(id);
        u.name = QString::fromUtf8(name);
        sql.insertRow("units", u.toMap());
    }
    Item item;
    item.id = QStringLiteral("item-1");
    item.name = QStringLiteral("ماء 330 مل");
    item.nameEn = QStringLiteral("Water 330 ml");
    // Points at a row of item_units, not of units: iu- ids are this item's units, uom- ids the
    // shop's units they are based on.
    item.unit = QStringLiteral("iu-piece");
    item.taxPerc = 15;
    // 48 pieces are two cartons of 24, as in the purchase, and the system quantity of the
    // stocktake.
    item.qty = 48;
    item.category = category.id;
    item.categoryName = category.name;
    Json row = item.toMap();
    // The units are kept in item_units, filled next, so the key is taken out before the map
    // becomes an items row.
    row.erase("units");
    sql.insertRow("items", row);
    // The factor counts pieces: 1 for the piece, 24 for the carton. The purchase price follows
    // from the selling price, 23.0 * 0.6 = 13.8 for the carton.
    for (const auto& [id, unitId, name, factor, barcode, price] :
         {std::tuple{"iu-piece", "uom-piece", "حبة", 1.0, "6281000000011", 1.15}, std::tuple{"iu-box", "uom-box", "كرتون", 24.0, "6281000000028", 23.0}}) {
        ItemUnit u;
        u.id = QString::fromLatin1(id);
        u.item = *item.id;
        u.unitId = QString::fromLatin1(unitId);
        u.name = QString::fromUtf8(name);
        u.qty = factor;
        u.serialNo = QString::fromLatin1(barcode);
        u.price = price;
        u.purchasePrice = price * 0.6;
        sql.insertRow("item_units", u.toMap());
    }

    // The customer and supplier are kept for their ids; the employee only has to exist.
    const Account customer = partner(db, "12501", "125", QStringLiteral("مؤسسة النخيل"), "debtor");
    const Account supplier = partner(db, "21101", "211", QStringLiteral("شركة المياه"), "creditor");
    partner(db, "51101", "511", QStringLiteral("سالم العامل"), "debtor");

    Sell sale;
    sale.id = QStringLiteral("sale-1");
    sale.invoiceNo = QStringLiteral("000000001");
    sale.customer = customer.id;
    sale.customerName = customer.name;
    // The id the test gives its administrator later on; the rows name it before that user is
    // created.
    sale.user = QStringLiteral("u-admin");
    sale.userName = QStringLiteral("Mona");
    sale.type = QStringLiteral("Cash");
    // Agrees with the single line below: 10 pieces at 1 plus 0.15 tax each make 10 + 1.5 = 11.5.
    sale.cash = sale.total = 11.5;
    sale.tax = 1.5;
    sale.createdAt = now;
    sql.insertRow("sales", sale.toMap());
    SellItem line;
    line.id = QStringLiteral("sale-1-l1");
    line.item = *item.id;
    line.category = *category.id;
    line.name = item.name;
    line.unit = QStringLiteral("iu-piece");
    line.unitName = QStringLiteral("حبة");
    line.qty = 10;
    line.price = 1;
    line.tax = 0.15;
    line.invoiceId = *sale.id;
    // toMap() is given the invoice's id, which ties the line to its sale.
    sql.insertRow("sales_items", line.toMap(*sale.id));

    Buy purchase;
    purchase.id = QStringLiteral("buy-1");
    purchase.invoiceNo = QStringLiteral("000000001");
    purchase.supplier = *supplier.id;
    purchase.supplierName = supplier.name;
    purchase.user = QStringLiteral("u-admin");
    purchase.userName = QStringLiteral("Mona");
    purchase.type = QStringLiteral("Cash");
    // Two cartons at 160 plus 24 tax each: 320 + 48 = 368, paid in cash in full.
    purchase.cash = purchase.total = 368;
    purchase.tax = 48;
    purchase.createdAt = now;
    Json buyRow = purchase.toMap();
    // The lines go to purchases_items, so the map's items key must not reach the purchases row.
    buyRow.erase("items");
    sql.insertRow("purchases", buyRow);
    BuyItem bought;
    bought.id = QStringLiteral("buy-1-l1");
    bought.item = *item.id;
    bought.name = item.name;
    bought.unit = QStringLiteral("iu-box");
    bought.unitName = QStringLiteral("كرتون");
    bought.qty = 2;
    bought.price = 160;
    bought.tax = 24;
    bought.invoiceId = *purchase.id;
    sql.insertRow("purchases_items", bought.toMap(*purchase.id));
    // The stock side of the purchase: 2 counted in cartons, as itemUnit says, with the purchase's
    // id as reference.
    StockMovement movement;
    movement.id = QStringLiteral("move-1");
    movement.itemUnit = QStringLiteral("iu-box");
    movement.type = QStringLiteral("IN");
    movement.quantity = 2;
    movement.reference = purchase.id;
    movement.user = QStringLiteral("u-admin");
    movement.createdAt = now;
    sql.insertRow("stock_movements", movement.toMap());

    // The account is dereferenced at once, so a number passed here has to be in the chart inserted
    // above.
    const auto byNo = [&](const char* no) { return *db.accounts.findByNo(QString::fromLatin1(no)); };
    JournalEntry entry;
    entry.serialNo = QStringLiteral("000000001");
    entry.date = entry.createdAt = now;
    entry.type = QStringLiteral("manual");
    entry.user = QStringLiteral("u-admin");
    entry.userName = QStringLiteral("Mona");
    entry.note = QStringLiteral("قيد افتتاحي");
    const Account cash = byNo("12101"), capital = byNo("31");
    // Debit and credit are both 1000, so the entry balances. It is written through the helper and
    // not as a bare row, and its success is checked.
    entry.lines = {JournalEntryLine::makeDebit(*cash.id, cash.name, cash.accountNo, 1000),
                   JournalEntryLine::makeCredit(*capital.id, capital.name, capital.accountNo, 1000)};
    EXPECT_TRUE(db.journalEntryHelper->createJournalEntry(entry));
    Bond voucher;
    voucher.id = QStringLiteral("bond-1");
    voucher.serialNo = QStringLiteral("000000001");
    // The money moves from the customer's account to cash; the names are copied into the row
    // beside the ids.
    voucher.fromAccount = *customer.id;
    voucher.fromName = customer.name;
    voucher.toAccount = *cash.id;
    voucher.toName = cash.name;
    voucher.user = QStringLiteral("u-admin");
    voucher.userName = QStringLiteral("Mona");
    voucher.type = QStringLiteral("customer_payment");
    voucher.price = 50;
    voucher.createdAt = now;
    sql.insertRow("bonds", voucher.toMap());

    FixedAsset asset;
    asset.id = QStringLiteral("asset-1");
    asset.name = QStringLiteral("طابعة ليزر");
    asset.category = QStringLiteral("IT");
    asset.acquisitionDate = now.addDays(-70);
    asset.acquisitionCost = 1200;
    asset.usefulLifeMonths = 12;
    // 1200 over 12 months is 100 a month, so one month has been written off; the run below carries
    // the same 100 for its one asset.
    asset.accumulatedDepreciation = 100;
    asset.assetAccountId = *byNo("1101").id;
    asset.accumDeprAccountId = *byNo("126").id;
    asset.deprExpenseAccountId = *byNo("5112").id;
    sql.insertRow("fixed_assets", asset.toMap());
    DepreciationRun run;
    run.id = QStringLiteral("run-1");
    run.year = 2020;
    run.month = 1;
    run.assetCount = 1;
    run.totalAmount = 100;
    run.runByUser = QStringLiteral("u-admin");
    sql.insertRow("depreciation_runs", run.toMap());

    Stocktake count;
    count.id = QStringLiteral("count-1");
    count.user = QStringLiteral("u-admin");
    count.userName = QStringLiteral("Mona");
    sql.insertRow("stocktakes", count.toMap());
    StocktakeLine counted;
    counted.id = QStringLiteral("count-1-l1");
    counted.stocktakeId = *count.id;
    counted.itemId = *item.id;
    counted.itemName = item.name;
    counted.unitId = QStringLiteral("iu-piece");
    counted.unitName = QStringLiteral("حبة");
    // Counted one short of the system's 48, so the stocktake holds a difference.
    counted.systemQtyAtCount = 48;
    counted.countedQty = 47;
    sql.insertRow("stocktake_lines", counted.toMap());

    RestaurantTable table;
    table.id = QStringLiteral("table-1");
    table.name = QStringLiteral("طاولة 1");
    sql.insertRow("restaurant_tables", table.toMap());
    FeeDefinition fee;
    fee.id = QStringLiteral("fee-1");
    fee.name = QStringLiteral("توصيل");
    fee.fixedAmount = 10;
    // Id, number and name are all copied into the fee's row, so all three come from the one
    // account found.
    const Account feeAccount = byNo("4101");
    fee.accountId = *feeAccount.id;
    fee.accountNo = feeAccount.accountNo;
    fee.accountName = feeAccount.name;
    sql.insertRow("fee_definitions", fee.toMap());
    PosPrinter printer;
    printer.id = QStringLiteral("printer-1");
    printer.name = QStringLiteral("الكاشير");
    printer.address = QStringLiteral("PDF");
    printer.type = QStringLiteral("80mm");
    printer.isPrimary = true;
    sql.insertRow("pos_printers", printer.toMap());
    CostCenter centre;
    centre.id = QStringLiteral("cc-1");
    centre.name = QStringLiteral("الفرع الرئيسي");
    sql.insertRow("cost_centers", centre.toMap());
    FinancialPeriod period;
    period.id = QStringLiteral("period-1");
    period.periodName = QStringLiteral("2025");
    period.startDate = DateTime::fromCivil(2025, 1, 1);
    // The last second of the year, so that 31 December falls inside the period.
    period.endDate = DateTime::fromCivil(2025, 12, 31, 23, 59, 59);
    period.status = QStringLiteral("closed");
    period.createdAt = now;
    sql.insertRow("financial_periods", period.toMap());
}

// The terminal's pages and the start-up's own stand in the walk too; those that go out to the
// LAN, the cloud or the recovery are opened like the others and left at once.
TEST(RouteWalk, EveryRoutesPageOpensWithoutAWarning) {
    ViewKit kit(QStringLiteral("ar"), 1400, 900);
    // Owned by the view as its QObject parent, so it is not deleted here.
    auto* start = new StartSequence({}, &kit.view());
    start->setSettings(&kit.settings());
    start->setLocaleController(&kit.locale());
    // Hands over the kit's database instead of opening another; it is seeded below, before
    // prepare() is called.
    start->setDatabaseOpener([&kit](LocalShared&) -> DatabaseService* { return &kit.database(); });
    seedShop(kit.database());
    ASSERT_TRUE(start->prepare());
    User admin;
    admin.id = QStringLiteral("u-admin");
    admin.name = QStringLiteral("Mona");
    admin.username = QStringLiteral("mona");
    admin.password = QStringLiteral("walk-1");
    // The whole list of roles, since a route refused for a missing one would open /home and fail
    // the currentRoute() check.
    admin.roles = canonicalRoleNames();
    start->appProvider()->setUser(kit.database().userHelper->createUser(admin));
    ASSERT_TRUE(start->showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    QQuickItem* stack = kit.item(QStringLiteral("rootStack"));
    ASSERT_TRUE(stack);

    for (const RouteEntry& route : RouteTable::instance().entries()) {
        // A route without a page resolves to /home, so there is nothing of its own to open.
        if (route.page.isEmpty()) continue;
        SCOPED_TRACE(route.name.toStdString());
        start->router()->replace(route.name);
        // Lets the change of page finish, so that currentItem below is the new page.
        EXPECT_TRUE(ViewKit::waitFor([&] { return !stack->property("busy").toBool(); }));
        QTest::qWait(400);  // the page's first loads and layout
        // A redirect would show here as another name, such as /home.
        EXPECT_EQ(start->router()->currentRoute(), route.name);
        EXPECT_TRUE(stack->property("currentItem").value<QQuickItem*>());
        EXPECT_TRUE(kit.warnings().isEmpty()) << route.name.toStdString() << ":\n" << kit.warnings().join('\n').toStdString();
        // The warnings gather in the kit over the whole walk, so going on would blame later routes
        // for this one's.
        if (!kit.warnings().isEmpty()) break;
    }
    start->alertCenter()->stop();
    // The alert stack and the dialog root are set through static calls and would outlast the view,
    // so both are cleared while it still exists.
    AlertStack::install(nullptr);
    DialogService::setRoot(nullptr);
}

}  // namespace
}  // namespace korvi::test
