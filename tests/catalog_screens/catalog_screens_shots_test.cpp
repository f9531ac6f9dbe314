// scripts/screens catalog: the products list, the item form (filled, and with its banner), the
// label dialog, the units list with its form and the scale screen, over a small shop, in Arabic
// and in English, written to PNG files to look at.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Drives the catalog's QML screens by clicks and saves a grab of the window at each stop. For each
// language, renderAll sets up its own view, provider and router, seeds the view kit's database and
// walks through the screens. The walk is one chain: a dialog has to be closed before the next
// button behind it is clicked. The pictures are not compared with anything.
void seedShop(DatabaseService& db) {
    Device device;
    device.uuid = QStringLiteral("dev");
    device.shopName = QStringLiteral("متجر الوردة");
    device.taxPerc = 15;
    db.deviceHelper->createDevice(device);
    db.initDevice();
    std::vector<Unit> units;
    // The order matters: a sample takes its units from the front of this list, so unitCount 2
    // means piece and carton, and no sample may ask for more than three.
    for (const auto& [ar, en] : {std::pair{"حبة", "Piece"}, std::pair{"كرتون", "Carton"}, std::pair{"كيلو", "Kg"}}) {
        Unit u;
        u.name = QString::fromUtf8(ar);
        u.nameEn = QString::fromLatin1(en);
        units.push_back(*db.unitHelper->createUnit(u));
    }
    Category c;
    c.name = QStringLiteral("مشروبات");
    c.nameEn = QStringLiteral("Drinks");
    c.type = QStringLiteral("sellAndPurchase");
    const Category drinks = *db.categoryHelper->createCategory(c);
    // Chosen for variety in the list: whole, fractional, zero and negative stock, one to three
    // units, an item sold by scale and one without an English name.
    struct Sample {
        const char* ar;
        const char* en;
        double qty;
        int unitCount;
        bool scale;
    } samples[] = {{"مياه معدنية", "Mineral water", 120, 3, false}, {"عصير برتقال", "Orange juice", 2.5, 1, false},
                   {"جبن أبيض", "White cheese", 0, 2, true},       {"قهوة عربية", "Arabic coffee", -3, 1, false},
                   {"شاي أخضر", "", 40, 2, false}};
    int n = 0;
    for (const Sample& s : samples) {
        ItemFormSave save;
        save.item.name = QString::fromUtf8(s.ar);
        if (*s.en) save.item.nameEn = QString::fromLatin1(s.en);
        save.item.qty = s.qty;
        save.item.taxPerc = 15;
        save.item.category = drinks.id;
        save.item.categoryName = drinks.name;
        for (int u = 0; u < s.unitCount; ++u) {
            ItemUnit unit;
            unit.id = QStringLiteral("u-%1-%2").arg(n).arg(u);
            unit.unitId = units[size_t(u)].id.value();
            unit.name = units[size_t(u)].name;
            unit.nameEn = units[size_t(u)].nameEn;
            // Ten numbers are set aside per item, which keeps the serials distinct: item 2, unit 1
            // gets 6281000000021.
            unit.serialNo = QString::number(6281000000000LL + n * 10 + u);
            unit.qty = u == 0 ? 1 : 12;
            // Prices grow with both counters, so rows look different: item 2, unit 1 costs 1.5 * 2
            // * 3 = 9, with a purchase price of 5.4.
            unit.price = 1.5 * (u + 1) * (n + 1);
            unit.purchasePrice = unit.price * 0.6;
            save.units.push_back(unit);
        }
        // Refers to the item's own first unit, such as "u-2-0", and not to the shared unit of
        // measure. This needs at least one unit per sample.
        save.item.unit = save.units.front().id.value();
        const auto stored = db.itemHelper->saveItemForm(save);
        // The scale data is set in a second step, on the unit as it came back from saving, and is
        // skipped if the save returned no item.
        if (s.scale && stored.item) {
            ItemUnit unit = stored.item->units.front();
            unit.isScaleItem = true;
            unit.pluCode = QStringLiteral("00042");
            db.itemHelper->updateItemUnit(unit);
        }
        // Moves on last, because the ids, serials and prices above use it as the index of the
        // current sample.
        ++n;
    }
}

// The wait keeps the event loop running, so that dialogs and animations can settle before the
// grab. A file is named like catalog-products-ar.png.
void shoot(ViewKit& kit, const QString& name, const QString& language, const QString& outDir) {
    QTest::qWait(500);
    EXPECT_TRUE(kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("catalog-%1-%2.png").arg(name, language))));
}

void renderAll(const QString& language, const QString& outDir) {
    ViewKit kit(language, 1280, 800);
    installUiKit(kit.view().engine());
    registerCatalogTypes();
    AppProvider provider;
    Router router([] { return nullptr; });
    MessageBarModel bar;
    provider.init(kit.database(), kit.settings(), &kit.locale());
    TitleBarSession::instance().attach(&provider, &router);
    kit.setContextProperty("appProvider", &provider);
    kit.setContextProperty("router", &router);
    kit.setContextProperty("messageBar", &bar);
    // Seeded before the first screen loads, so the products list opens with rows.
    seedShop(kit.database());
    // The edit button and the units cell carry the item's id in their names, so one real id is
    // read back for the clicks below.
    const QString firstId = kit.database().itemHelper->findItems(Json::object(), {1, 0, QStringLiteral("id ASC")}).front().id.value();

    // A failed load ends the walk for this language only; the caller's loop goes on with the next.
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/catalog/ProductsScreen.qml"))));
    shoot(kit, QStringLiteral("products"), language, outDir);
    kit.click(QStringLiteral("edit_") + firstId);
    shoot(kit, QStringLiteral("item-form"), language, outDir);
    kit.click(QStringLiteral("itemForm.close"));
    kit.click(QStringLiteral("addItemButton"));
    QTest::qWait(300);
    // Saving the untouched form brings up its banner and leaves the form open, which is why it
    // still has to be closed afterwards.
    kit.click(QStringLiteral("itemForm.save"));
    shoot(kit, QStringLiteral("item-form-banner"), language, outDir);
    kit.click(QStringLiteral("itemForm.close"));
    kit.click(QStringLiteral("unitsCell_") + firstId);
    shoot(kit, QStringLiteral("labels"), language, outDir);
    kit.click(QStringLiteral("labels.close"));
    kit.click(QStringLiteral("scaleDataButton"));
    shoot(kit, QStringLiteral("scale"), language, outDir);
    kit.click(QStringLiteral("scaleBack"));

    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/catalog/UnitsScreen.qml"))));
    shoot(kit, QStringLiteral("units"), language, outDir);
    kit.click(QStringLiteral("addUnitButton"));
    shoot(kit, QStringLiteral("unit-form"), language, outDir);

    // The session is a singleton that outlives this function, while the provider and router are
    // locals; it must let go of them before they are destroyed.
    TitleBarSession::instance().attach(nullptr, nullptr);
}

TEST(Screens, RenderCatalog) {
    const QString outDir = screensDir(QStringLiteral("catalog"));
    // Without an output folder the test is skipped, so an ordinary run renders nothing.
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens catalog renders the catalog screens";
    // Saving an image does not create missing folders.
    QDir().mkpath(outDir);
    // A list separated by spaces: "en" renders English only, and extra spaces add no empty
    // language. The default applies only when the variable is not set.
    const QStringList languages =
        qEnvironmentVariable("KORVI_SCREENS_LANGUAGES", QStringLiteral("ar en")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& language : languages) renderAll(language, outDir);
}

}  // namespace
}  // namespace korvi::test
