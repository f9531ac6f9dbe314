// The products and units screens in a real window, in English and Arabic: loaded without a QML
// warning, and their main roads driven by keys and clicks down to the database.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/category_helper.h"
#include "korvi_shared/services/helpers/device_helper.h"
#include "korvi_shared/services/helpers/item_helper.h"
#include "korvi_shared/services/helpers/unit_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class CatalogViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        installUiKit(kit.view().engine());
        registerCatalogTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("messageBar", &bar);
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        device.taxPerc = 15;
        kit.database().deviceHelper->createDevice(device);
        kit.database().initDevice();
        Unit piece;
        piece.name = QStringLiteral("حبة");
        piece.nameEn = QStringLiteral("Piece");
        kit.database().unitHelper->createUnit(piece);
        Category drinks;
        drinks.name = QStringLiteral("مشروبات");
        drinks.type = QStringLiteral("sellAndPurchase");
        categoryId = kit.database().categoryHelper->createCategory(drinks)->id.value();
    }
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    qint64 count(const char* sql) { return kit.database().database().queryValue(sql).get<qint64>(); }
    QQuickItem* open(const char* file) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/catalog/") + QString::fromLatin1(file)));
    }
    void typeInto(const QString& objectName, const QString& text) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_TRUE(field) << objectName.toStdString();
        kit.click(field);
        kit.type(text);
    }

    ViewKit kit{QString::fromLatin1(GetParam())};
    AppProvider provider;
    Router router{[] { return nullptr; }};
    MessageBarModel bar;
    QString categoryId;
};

TEST_P(CatalogViewTest, AnItemIsAddedThroughTheFormAndListed) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    QObject* products = kit.object(QStringLiteral("productsState"));
    ASSERT_TRUE(products);
    EXPECT_EQ(products->property("total").toLongLong(), 0);
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.name.input")) != nullptr; }));
    typeInto(QStringLiteral("itemForm.name.input"), QStringLiteral("Tea"));
    form->setProperty("categoryId", categoryId);
    typeInto(QStringLiteral("itemForm.stock.input"), QStringLiteral("5"));
    QQuickItem* price = kit.item(QStringLiteral("itemForm.row_0.price.input"));
    ASSERT_TRUE(price);
    kit.click(price);
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("11.5"));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM items") == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM item_units WHERE price = 11.5"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE qty = 5 AND name = 'Tea'"), 1);
    ASSERT_TRUE(ViewKit::waitFor([&] { return products->property("total").toLongLong() == 1; }));
}

TEST_P(CatalogViewTest, TheBannerSaysWhatIsMissing) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.bannerLine_0")) != nullptr; }));
    EXPECT_TRUE(kit.item(QStringLiteral("itemForm.banner"))->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
}

TEST_P(CatalogViewTest, UnitsAreAddedAndADuplicateIsRefusedWithItsReason) {
    ASSERT_TRUE(open("UnitsScreen.qml"));
    QObject* units = kit.object(QStringLiteral("unitsState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return units->property("total").toLongLong() == 1; }));
    ASSERT_TRUE(kit.click(QStringLiteral("addUnitButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("unitForm.name.input")) != nullptr; }));
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Box"));
    kit.key(Qt::Key_Return);
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return units->property("total").toLongLong() == 2; }));

    ASSERT_TRUE(kit.click(QStringLiteral("addUnitButton")));
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Box"));
    ASSERT_TRUE(kit.click(QStringLiteral("unitForm.save")));
    QQuickItem* refusal = kit.item(QStringLiteral("unitForm.refusal"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return refusal && refusal->isVisible(); }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM units"), 2);
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
