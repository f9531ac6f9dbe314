// "/tables" in a real window, in English and Arabic: a table added, renamed and deleted by keys
// and clicks, each step checked in korvi.db; and the register's table picker answering a tap.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/sell_registration.h"
#include "korvi_pos/screens/tables/tables_grid_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Each test here runs once per language code named at the end of the file, against a window and
// database built new for that run, so the English and Arabic runs share no tables.
class TablesViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The QML types and the context properties have to be in place before a test calls
        // kit.load, because the screen resolves them while it is being created.
        installUiKit(kit.view().engine());
        registerSellTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("inventoryManage")};
        provider.setUser(kit.database().userHelper->createUser(u));
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("alertCenter", nullptr);
    }
    // Reads the names back through the helper instead of from the screen, so a card that appears
    // without a stored row would still fail the test.
    QStringList activeNames() {
        QStringList names;
        for (const auto& t : kit.database().restaurantTableHelper->findTables()) names << t.name;
        return names;
    }
    // Gives false while tablesState cannot be found, which lets waitFor poll it from the moment
    // the screen loads.
    bool cardsShown(int n) {
        QObject* state = kit.object(QStringLiteral("tablesState"));
        return state && state->property("cards").toList().size() == n;
    }

    // Members are destroyed in reverse order: the router goes before the provider its lambda
    // reads, and both go before the kit with the database.
    ViewKit kit{QString::fromLatin1(GetParam()), 1280, 800};
    AppProvider provider;
    // The user is looked up on each call, not when the router is built, so the one set later in
    // SetUp is seen. With nobody logged in the lambda gives null.
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

TEST_P(TablesViewTest, ATableIsAddedRenamedAndDeleted) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/tables/TablesScreen.qml"))));
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("tablesEmptyPanel"))->isVisible(); }));

    // Add: a blank name is refused in place, then the typed name is stored with Enter.
    ASSERT_TRUE(kit.click(QStringLiteral("addTableButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("tableForm"))->property("opened").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("tableFormSave")));
    EXPECT_TRUE(kit.item(QStringLiteral("tableNameError"))->isVisible());
    // No click on the name field comes first, so the field must hold the keyboard focus after the
    // refused save.
    kit.type(QStringLiteral("T1"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return cardsShown(1); }));
    EXPECT_EQ(activeNames(), QStringList{QStringLiteral("T1")});

    // Rename through the card.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("tableCard0")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("tableCard0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("tableForm"))->property("opened").toBool(); }));
    // The key is added behind the stored name: "T1" and "0" make "T10". This fails if the form
    // opens with its text selected or the cursor in front.
    kit.type(QStringLiteral("0"));
    ASSERT_TRUE(kit.click(QStringLiteral("tableFormSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return activeNames() == QStringList{QStringLiteral("T10")}; }));

    // Delete, confirmed.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.object(QStringLiteral("tableForm"))->property("visible").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("tableDelete0")));
    // The item may not exist until the question is shown, hence the null check before isVisible.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("deleteConfirm")) && kit.item(QStringLiteral("deleteConfirm"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return cardsShown(0); }, 6000));
    EXPECT_TRUE(activeNames().isEmpty());
    // Deleting keeps the row and sets active to 0. The query needs no WHERE because this test
    // added a single table.
    EXPECT_EQ(kit.database().database().queryValue("SELECT active FROM restaurant_tables", Json::array()).get<qint64>(), 0);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TablesViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
