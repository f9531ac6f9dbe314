// The stocktake sheet and the production tabs in a real window, in English and Arabic: loaded
// without a QML warning and driven by keys and clicks down to the database. The same roads
// write PNGs for `scripts/screens stocktake`.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/stocktake/stocktake_registration.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// One seeded stock item: qty is the stock and price the purchase price, both in the base unit,
// while units says how many item_units rows seedShop writes for it.
struct ShopItem {
    const char* id;
    const char* name;
    double qty;
    double price;
    int units;
};
// The numbers steer the tests: five items give the progress text "0 / 5", juice at 4 gives a known
// variance, flour at 1 is too little for a run of 2, sugar alone has three units and so brings up
// the unit picker, and bread starts at 0 so that a finished run shows as 1.
constexpr ShopItem kShop[] = {{"i-water", "مياه معدنية", 12, 3, 1},
                              {"i-juice", "Orange juice", 4, 5, 1},
                              {"i-flour", "دقيق", 1, 3.5, 1},
                              {"i-sugar", "سكر", 40, 1, 3},
                              {"i-bread", "خبز", 0, 0, 1}};

// Fills the database under the screens. The device, items, accounts and production flag are in
// place before applicationStarted runs; the signed-in user and the work orders follow it.
void seedShop(DatabaseService& db) {
    Device device;
    device.uuid = QStringLiteral("dev");
    device.shopName = QStringLiteral("متجر الوردة");
    device.taxPerc = 15;
    db.deviceHelper->createDevice(device);
    db.initDevice();
    for (const ShopItem& s : kShop) {
        Item item;
        item.id = QString::fromLatin1(s.id);
        item.name = QString::fromUtf8(s.name);
        item.qty = s.qty;
        // Points at the first unit by the id that the loop below builds for u = 0, so the two id
        // patterns have to stay in step.
        item.unit = item.id.value() + "-u0";
        Json row = item.toMap();
        // Units are rows of their own in item_units, so the key is dropped before the map becomes
        // an items row.
        row.erase("units");
        db.database().insertRow("items", row);
        for (int u = 0; u < s.units; ++u) {
            ItemUnit unit;
            unit.id = QStringLiteral("%1-u%2").arg(item.id.value()).arg(u);
            unit.item = item.id.value();
            unit.unitId = QStringLiteral("uom-%1").arg(u);
            unit.name = u == 0 ? QStringLiteral("حبة") : u == 1 ? QStringLiteral("كرتون") : QStringLiteral("كيس");
            // The factor to the base unit: 1, 12 for the carton, 5 for the third. Sugar at price 1
            // therefore costs 12 a carton, which the cost check in driveProduction relies on.
            unit.qty = u == 0 ? 1 : u == 1 ? 12 : 5;
            unit.purchasePrice = s.price * unit.qty;
            db.database().insertRow("item_units", unit.toMap());
        }
    }
    // Makes bread the product that driveProduction opens as productionLine_0 and later finds in
    // stock.
    db.database().execute("UPDATE items SET isProductionItem = 1 WHERE id = 'i-bread'");
    db.database().transaction([&] {
        for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
    });
    db.applicationStarted();
    User producer;
    producer.id = QStringLiteral("user-1");
    producer.name = QStringLiteral("Cashier");
    producer.roles = {QStringLiteral("sell")};
    db.user = producer;
    // Two open orders and a completed one let the work orders page show two rows at first and
    // three under "all"; none is cancelled, so that filter comes up empty.
    for (const auto& [id, serial, status, done] : {std::tuple{"wo-1", "WO-0001", "open", 5.0}, std::tuple{"wo-2", "", "open", 0.0},
                                                  std::tuple{"wo-3", "WO-0003", "completed", 10.0}}) {
        WorkOrder o;
        o.id = QString::fromLatin1(id);
        // An empty literal starts with the terminating zero, so wo-2 keeps serialNo at its default
        // instead of getting an empty string.
        if (*serial) o.serialNo = QString::fromLatin1(serial);
        o.itemId = QStringLiteral("i-bread");
        o.qtyOrdered = 10;
        o.qtyCompleted = done;
        o.status = QString::fromLatin1(status);
        o.startDate = DateTime::now();
        db.database().insertRow("work_orders", o.toMap());
    }
}

// One window over the small shop in one language; `shots` set: a PNG at each step.
class StocktakeViewWorld {
public:
    // Types are registered and context properties set here because the drive methods load QML that
    // uses them. The provider is initialised before the title bar session receives it, and seeding
    // comes last.
    StocktakeViewWorld(const char* language, QString shotsDir) : language(language), kit(QString::fromLatin1(language)), shots(std::move(shotsDir)) {
        installUiKit(kit.view().engine());
        registerStocktakeProductionTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("messageBar", &bar);
        seedShop(kit.database());
    }
    // The session is a singleton that outlives this object, so it must let go of the provider and
    // router before those members are destroyed.
    ~StocktakeViewWorld() { TitleBarSession::instance().attach(nullptr, nullptr); }

    void driveSheet();
    void driveProduction();

private:

    // Without a folder this returns before the 400 ms wait, so ordinary test runs pay nothing.
    // With one, "stocktake" in Arabic becomes stocktake-ar.png.
    void shoot(const char* name) {
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        QTest::qWait(400);
        EXPECT_TRUE(kit.view().grabWindow().save(
            QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
    }
    SqliteDatabase& db() { return kit.database().database(); }
    Json value(const char* sql) { return db().queryValue(sql); }
    QObject* prop(const QString& objectName) { return kit.object(objectName); }
    bool clickUntil(const QString& objectName, const std::function<bool()>& done) { return kit.clickUntil(objectName, done); }
    // Clicks the field for focus and then types; with clear set, Ctrl+A selects the old text so
    // that typing replaces it. The assertion returns from this helper only, not from the calling
    // method.
    void typeInto(const QString& objectName, const QString& text, bool clear = false) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_TRUE(field) << objectName.toStdString();
        kit.click(field);
        if (clear) kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.type(text);
    }

    const char* language;
    // Declared ahead of the provider, so it is destroyed after it: the provider holds on to
    // nothing that went first among the database, settings and locale it was given.
    ViewKit kit;
    AppProvider provider;
    Router router{[] { return nullptr; }};
    MessageBarModel bar;
    QString shots;
};

// Counts one item, filters, searches and posts, each step building on the state left by the one
// before.
void StocktakeViewWorld::driveSheet() {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/stocktake/StocktakeScreen.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("stocktakeCount_0")) != nullptr; }, 10000));
    EXPECT_EQ(kit.item(QStringLiteral("stocktakeProgress"))->property("text").toString(), QStringLiteral("0 / 5"));
    // Posting stays disabled until a line has been counted; the same button is checked as enabled
    // after the first count.
    EXPECT_FALSE(kit.item(QStringLiteral("stocktakePost"))->isEnabled());
    shoot("stocktake");

    // Rows by name: "Orange juice" first, then the Arabic names.
    typeInto(QStringLiteral("stocktakeCount_0"), QStringLiteral("6"));
    // Waits for a number to be stored, since the get<double>() below needs one.
    ASSERT_TRUE(ViewKit::waitFor([&] { return value("SELECT countedQty FROM stocktake_lines WHERE itemId = 'i-juice'").is_number(); }));
    EXPECT_DOUBLE_EQ(value("SELECT countedQty FROM stocktake_lines WHERE itemId = 'i-juice'").get<double>(), 6);
    // Counted 6 against 4 in stock gives +2.0.
    EXPECT_EQ(kit.item(QStringLiteral("stocktakeVariance_0"))->property("text").toString(), QStringLiteral("+2.0"));
    EXPECT_EQ(kit.item(QStringLiteral("stocktakeProgress"))->property("text").toString(), QStringLiteral("1 / 5"));
    EXPECT_TRUE(kit.item(QStringLiteral("stocktakePost"))->isEnabled());

    kit.click(QStringLiteral("stocktakeNotCounted"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("stocktakeList"))->property("count").toInt() == 4; }));
    // The second click turns the filter off again. Juice is already counted, so with the filter on
    // the search below would find no row.
    kit.click(QStringLiteral("stocktakeNotCounted"));
    // Capitals against the stored "Orange juice" check that the search ignores case.
    typeInto(QStringLiteral("stocktakeSearch"), QStringLiteral("ORANGE"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("stocktakeList"))->property("count").toInt() == 1; }));
    shoot("stocktake-search");

    kit.click(QStringLiteral("stocktakePost"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return prop(QStringLiteral("postStocktake.confirm")) && kit.item(QStringLiteral("postStocktake.confirm"))->isVisible(); }));
    shoot("stocktake-post");
    kit.click(QStringLiteral("postStocktake.confirm"));
    // Posting closes the counted sheet and leaves a new draft beside it, hence one row of each
    // status.
    ASSERT_TRUE(ViewKit::waitFor([&] { return value("SELECT COUNT(*) FROM stocktakes WHERE status = 'draft'").get<qint64>() == 1 &&
                                              value("SELECT COUNT(*) FROM stocktakes WHERE status = 'posted'").get<qint64>() == 1; },
                                 10000));
    // The stock takes the counted value, 6 instead of the seeded 4.
    EXPECT_DOUBLE_EQ(value("SELECT qty FROM items WHERE id = 'i-juice'").get<double>(), 6);
    // The expected text comes from the active locale, so one check serves both languages; the 1
    // stands for the single counted item.
    ASSERT_TRUE(ViewKit::waitFor([&] { return bar.text() == kit.locale().s().stocktakePosted(1); })) << bar.text().toStdString();
    // The new draft starts uncounted, and its total is 5 although the search had narrowed the list
    // to one row.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("stocktakeProgress"))->property("text").toString() == QStringLiteral("0 / 5"); }, 10000));
}

// Builds a recipe for bread, has one run refused and one accepted, then loads the work orders page
// in the same window.
void StocktakeViewWorld::driveProduction() {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/production/ProductionLinesPage.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("productionLine_0")) != nullptr; }));
    shoot("production-lines");
    ASSERT_TRUE(clickUntil(QStringLiteral("productionLine_0"), [&] {
        return kit.item(QStringLiteral("productionEditor.add")) && kit.item(QStringLiteral("productionEditor.add"))->isVisible();
    }));

    // Flour (one unit) and sugar (three units, the carton chosen).
    const auto pickerRows = [&] { return kit.item(QStringLiteral("materialPicker.row_0")) != nullptr; };
    ASSERT_TRUE(clickUntil(QStringLiteral("productionEditor.add"), pickerRows));
    shoot("production-material-picker");
    typeInto(QStringLiteral("materialPicker.search"), QStringLiteral("دقيق"));
    // Both halves are needed: a missing row_1 alone would also be true of an empty list.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.item(QStringLiteral("materialPicker.row_1")) && kit.item(QStringLiteral("materialPicker.row_0")); }));
    kit.click(QStringLiteral("materialPicker.row_0"));
    // Flour has a single unit, so it lands in the editor without the unit picker.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("productionEditor.qty_0")) != nullptr; }));
    ASSERT_TRUE(clickUntil(QStringLiteral("productionEditor.add"), [&] { return kit.object(QStringLiteral("materialPicker"))->property("opened").toBool(); }));
    // Clears first, so that flour text still in the field would not be joined to the new query.
    typeInto(QStringLiteral("materialPicker.search"), QStringLiteral("سكر"), true);
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.item(QStringLiteral("materialPicker.row_1")) && kit.item(QStringLiteral("materialPicker.row_0")); }));
    kit.click(QStringLiteral("materialPicker.row_0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("unitPicker.row_1")) && kit.item(QStringLiteral("unitPicker.row_1"))->isVisible(); }));
    shoot("production-unit-picker");
    // Row 1 is the carton, the unit with factor 12.
    kit.click(QStringLiteral("unitPicker.row_1"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("productionEditor.qty_1")) != nullptr; }));
    typeInto(QStringLiteral("productionEditor.qty_1"), QStringLiteral("0.5"), true);
    // No quantity was typed for flour, so its 3.5 also shows that a new material starts at 1.
    EXPECT_EQ(kit.item(QStringLiteral("productionEditor.cost"))->property("text").toString(), QStringLiteral("9.50"));  // 3.5 + 0.5 × 12
    kit.click(QStringLiteral("productionEditor.modeManual"));
    kit.click(QStringLiteral("productionEditor.save"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return value("SELECT COUNT(*) FROM boms").get<qint64>() == 1; }));
    EXPECT_EQ(qstr(value("SELECT productionMode FROM boms")), QStringLiteral("manual"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM bom_items").get<qint64>(), 2);
    shoot("production-editor");
    kit.click(QStringLiteral("productionEditor.close"));

    // Produce 2 with flour short (1 in stock, 2 needed): the refusal; then 1 goes through.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("produceButton_0")) && kit.item(QStringLiteral("produceButton_0"))->isVisible(); }));
    kit.click(QStringLiteral("produceButton_0"));
    // The keys that follow go to whichever item has focus, so the quantity field must hold it
    // first.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("produce.qty")) && kit.item(QStringLiteral("produce.qty"))->hasActiveFocus(); }));
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("2"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("produce.errorBox"))->isVisible(); }));
    // The message names the flour in stock, 1.00. Sugar is no obstacle: 2 × 0.5 × 12 = 12 of 40.
    EXPECT_TRUE(kit.item(QStringLiteral("produce.error"))->property("text").toString().contains(QStringLiteral("1.00")));
    shoot("production-produce-refused");
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("1"));
    kit.click(QStringLiteral("produce.run"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return value("SELECT qty FROM items WHERE id = 'i-bread'").get<double>() == 1; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return bar.kind() == QStringLiteral("success") && bar.text().contains(QStringLiteral("خبز")); }));

    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/production/WorkOrdersPage.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("workOrder_1")) != nullptr; }));
    // The completed order is hidden until the "all" chip is clicked.
    EXPECT_FALSE(kit.item(QStringLiteral("workOrder_2")));
    shoot("production-work-orders");
    kit.click(QStringLiteral("workOrderChip_all"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("workOrder_2")) != nullptr; }));
    kit.click(QStringLiteral("workOrderChip_cancelled"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("workOrdersEmpty"))->isVisible(); }));
}

// The parameter is the language code handed to the world.
class StocktakeViews : public ::testing::TestWithParam<const char*> {};

// The empty folder turns screenshots off, and the temporary world lives until the end of the
// statement.
TEST_P(StocktakeViews, CountSearchFilterAndPost) { StocktakeViewWorld(GetParam(), {}).driveSheet(); }

TEST_P(StocktakeViews, ProductionLinesEditorProduceAndWorkOrders) { StocktakeViewWorld(GetParam(), {}).driveProduction(); }

INSTANTIATE_TEST_SUITE_P(Languages, StocktakeViews, ::testing::Values("en", "ar"));

// scripts/screens stocktake: the sheet, its search and posting dialog, the production lines with
// the editor, the unit picker and a refused run, and the work orders, in Arabic and English.
TEST(Screens, RenderStocktakeProduction) {
    // Empty unless this route was asked for, so a normal run skips the test.
    const QString outDir = screensDir(QStringLiteral("stocktake"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens stocktake renders the stocktake and production views";
    for (const char* language : {"ar", "en"}) {
        // Each world is destroyed at its semicolon, before the next attaches to the title bar
        // session; overlapping ones would detach each other.
        StocktakeViewWorld(language, outDir).driveSheet();
        StocktakeViewWorld(language, outDir).driveProduction();
    }
}

}  // namespace
}  // namespace korvi::test
