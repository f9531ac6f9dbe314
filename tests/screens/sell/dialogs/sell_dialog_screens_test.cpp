// scripts/screens sell-dialogs: every register dialog opened over an empty window in Arabic and in
// English, written to PNG files to look at.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/dialog_sell_presenter.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "tests/screens/sell/dialogs/add_on_items.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QImage>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace korvi::test {
namespace {

// The price of 1234.5 puts a thousands separator in the picture. Arabic names need fromUtf8, while
// the English ones are plain ASCII and pass through fromLatin1.
Item sampleItem() {
    Item item;
    item.name = QStringLiteral("مياه معدنية");
    item.nameEn = QStringLiteral("Mineral water");
    const char* names[][2] = {{"حبة", "Piece"}, {"شد", "Pack"}, {"كرتون", "Carton"}};
    const double prices[] = {1.5, 9, 1234.5};
    for (int i = 0; i < 3; ++i) {
        ItemUnit u;
        u.id = QString::number(i);
        u.name = QString::fromUtf8(names[i][0]);
        u.nameEn = QString::fromLatin1(names[i][1]);
        u.price = prices[i];
        item.units.push_back(u);
    }
    return item;
}

// An item of type "item" with one unit, stored as the catalog stores it.
void storeItem(DatabaseService& db, const QString& id, const QString& name, const QString& nameEn, double qty, double price) {
    // Item and unit point at each other: the item's unit holds the unit's id (for "i1" that is
    // "i1-u") and the unit's item holds the item's id.
    Item item;
    item.id = id;
    item.name = name;
    item.nameEn = nameEn;
    item.type = QStringLiteral("item");
    item.qty = qty;
    item.unit = id + QStringLiteral("-u");
    Json row = item.toMap();
    // Units are kept as rows of item_units, so the list is taken out of the item's map before it
    // becomes a row of items.
    row.erase("units");
    db.database().insertRow("items", row);
    ItemUnit u;
    u.id = item.unit;
    u.item = id;
    u.unitId = QStringLiteral("uom");
    u.name = QStringLiteral("حبة");
    u.nameEn = QStringLiteral("Piece");
    u.qty = 1;
    u.price = price;
    db.database().insertRow("item_units", u.toMap());
}

// Fills the search dialogs and the fees sheet. The items share one quantity and price because
// their names are what the search works on. The two fees differ in kind: a percentage with the
// taxable and autoApply flags set, and a fixed 15 that keeps the default calcMode.
void seed(DatabaseService& db) {
    const char* items[][3] = {{"i1", "كوكا كولا", "Coca Cola"}, {"i2", "ماء", "Water"}, {"i3", "عصير برتقال", "Orange juice"}};
    for (const auto& [id, ar, en] : items) storeItem(db, id, QString::fromUtf8(ar), QString::fromUtf8(en), 12.5, 3.5);
    FeeDefinition service;
    service.name = QStringLiteral("رسوم خدمة");
    service.nameEn = QStringLiteral("Service charge");
    service.calcMode = QStringLiteral("percentOfGross");
    service.percent = 10;
    service.taxable = true;
    service.autoApply = true;
    db.feeHelper->createFee(service);
    FeeDefinition delivery;
    delivery.name = QStringLiteral("توصيل");
    delivery.nameEn = QStringLiteral("Delivery");
    delivery.fixedAmount = 15;
    delivery.isDiscount = false;
    db.feeHelper->createFee(delivery);
}

// Opens one dialog, lets `drive` type into it, writes the window and closes the dialog.
template <typename T>
void shoot(ViewKit& kit, const QString& outDir, const QString& name, const char* objectName, QCoro::Task<T> task,
           const std::function<void()>& drive = {}) {
    // Drops the dialog's answer so that tasks of different result types can be watched in one way.
    // The lambda captures nothing and takes the task by value, so the coroutine owns what it needs
    // after the lambda has returned.
    auto run = [](QCoro::Task<T> t) -> QCoro::Task<> { co_await std::move(t); };
    auto running = run(std::move(task));
    QObject* dialog = nullptr;
    // A fatal assertion here leaves shoot but not its caller, so one dialog that fails to open
    // does not prevent the remaining pictures.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        dialog = kit.object(QString::fromLatin1(objectName));
        return dialog && dialog->property("opened").toBool();
    })) << objectName;
    if (drive) drive();
    // qWait keeps the event loop running, which lets the changes made by `drive` and any animation
    // reach the screen before the window is grabbed.
    QTest::qWait(600);
    // The language is part of the file name, so the second run does not overwrite the first:
    // "sell-fees-ar.png" and "sell-fees-en.png".
    const QString language = kit.locale().locale();
    EXPECT_TRUE(kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("sell-%1-%2.png").arg(name, language))));
    QMetaObject::invokeMethod(dialog, "close");
    // The next picture may use the same object name, as the three tender dialogs do. Waiting for
    // the task to finish keeps the next call from finding the dialog that is still closing.
    ASSERT_TRUE(ViewKit::waitFor([&] { return running.isReady(); }));
}

// Builds a fresh window, database and dialog service for one language, then takes the pictures one
// after another. The kit is declared first and so destroyed last, after the service and presenter
// that use its engine and database.
void renderAll(const QString& language, const QString& outDir) {
    ViewKit kit(language, 1280, 800);
    installUiKit(kit.view().engine());
    ASSERT_TRUE(kit.loadQml("Rectangle { width: 1280; height: 800; color: \"#E5E7EB\" }"));
    DialogService service(kit.view().engine(), kit.root());
    // The root is a static pointer to a local object, so it has to be cleared before this function
    // ends. The assertion above returns before the pointer is set.
    DialogService::setRoot(&service);
    AppProvider app;
    app.init(kit.database(), kit.settings());
    app.addQuick(QStringLiteral("50"));
    app.addQuick(QStringLiteral("100"));
    app.addQuick(QStringLiteral("200"));
    seed(kit.database());
    DialogSellPresenter p(app);
    SellItem line;
    line.name = QStringLiteral("برجر لحم");
    line.nameEn = QStringLiteral("Beef burger");
    line.price = 100;
    line.tax = 15;
    line.qty = 2;
    // Matches the id of the Cheese add-on further down, so the adds sheet opens with one card
    // already selected.
    line.extras = {QStringLiteral("c")};
    ItemUnit unit;
    // 115 is the line's net 100 with 15% VAT; a minimum of 100 leaves up to 15 for the discount
    // pictures.
    unit.price = 115;
    unit.minSellPrice = 100;

    // The total of 115 is replaced by 200, which shows 85.00 in change.
    shoot(kit, outDir, QStringLiteral("tender-cash"), "tenderDialog", p.tender(QStringLiteral("Cash"), 115), [&] {
        for (const char* k : {"keypad.2", "keypad.0", "keypad.0"}) kit.click(QString::fromLatin1(k));
    });
    // 50 against 115 is 65 short, so this picture shows the warning and the disabled buttons.
    shoot(kit, outDir, QStringLiteral("tender-short"), "tenderDialog", p.tender(QStringLiteral("Cash"), 115), [&] {
        for (const char* k : {"keypad.5", "keypad.0"}) kit.click(QString::fromLatin1(k));
    });
    // Pressing the button with the whole total still entered is refused in a dual tender, which
    // puts the error text in the picture.
    shoot(kit, outDir, QStringLiteral("tender-dual"), "tenderDialog", p.tender(QStringLiteral("Dual"), 115),
          [&] { kit.click(QStringLiteral("sellDialogShell.secondary")); });
    shoot(kit, outDir, QStringLiteral("print-choice"), "printChoiceDialog", p.printChoice());
    // 60 is above the allowed 50, so the warning is visible.
    shoot(kit, outDir, QStringLiteral("invoice-discount"), "invoiceDiscountDialog", p.invoiceDiscount(0, 15, 50),
          [&] { kit.type(QStringLiteral("60")); });
    shoot(kit, outDir, QStringLiteral("item-discount"), "itemDiscountDialog", p.itemDiscount(line, unit),
          [&] { kit.click(QStringLiteral("itemDiscount.quick10")); });
    // The same line without a unit, for the look of the dialog when no discount is allowed.
    shoot(kit, outDir, QStringLiteral("item-discount-none"), "itemDiscountDialog", p.itemDiscount(line, std::nullopt));
    shoot(kit, outDir, QStringLiteral("fees"), "feesSheet", p.fees({}), [&] {
        // The cards are filled in after the sheet has opened, so there may be nothing to click
        // yet.
        ViewKit::waitFor([&] { return kit.item(QStringLiteral("feesSheet.card0")) != nullptr; });
        kit.click(QStringLiteral("feesSheet.card0"));
    });
    // The Arabic letters are the beginning of the cola's Arabic name from seed, and Return runs
    // the search.
    shoot(kit, outDir, QStringLiteral("search-items"), "searchDialog", p.searchItem(), [&] {
        kit.type(QString::fromUtf8("كو"));
        kit.key(Qt::Key_Return);
    });
    shoot(kit, outDir, QStringLiteral("search-services"), "searchDialog", p.searchService());
    const std::vector<Item> adds = {addOnItem("c", QString::fromUtf8("جبن"), 3, QStringLiteral("Cheese")),
                                    addOnItem("o", QString::fromUtf8("زيتون"), 2, QStringLiteral("Olives")),
                                    addOnItem("k", QString::fromUtf8("كاتشب"), 0, QStringLiteral("Ketchup")),
                                    addOnItem("e", QString::fromUtf8("جبنة إضافية"), 4, QStringLiteral("Extra Cheese"))};
    shoot(kit, outDir, QStringLiteral("adds"), "addsPicker", p.additives(line, adds, [](QString) {}, [](QString) {}));
    shoot(kit, outDir, QStringLiteral("unit"), "unitDialog", p.chooseUnit(sampleItem()));
    shoot(kit, outDir, QStringLiteral("quantity"), "quantityDialog", p.changeQuantity(2));
    shoot(kit, outDir, QStringLiteral("e-payment-account"), "ePaymentAccountDialog", p.offerEPaymentAccount(true));
    shoot(kit, outDir, QStringLiteral("price"), "priceDialog", p.changePrice(1234.5, 15));
    // Opens with a three-digit building number, no street and a four-digit postal code, then tries
    // to save, so that the field errors are drawn.
    shoot(kit, outDir, QStringLiteral("address"), "addressDialog", p.address(QStringLiteral("123, , , , 1234")),
          [&] { kit.click(QStringLiteral("sellDialogShell.primary")); });
    // A static call that needs no presenter object, but it still depends on the dialog service
    // root set above.
    shoot(kit, outDir, QStringLiteral("contact"), "contactForm", DialogSellPresenter::askContactLine(),
          [&] { kit.type(QStringLiteral("+966 55 123 4567")); });
    DialogService::setRoot(nullptr);
}

// Skipped in an ordinary test run: without an output directory there is nowhere to put the
// pictures. The directory is created before the first save, since QImage::save does not create
// one.
TEST(Screens, RenderSellDialogs) {
    const QString outDir = screensDir(QStringLiteral("sell-dialogs"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens sell-dialogs renders the register's dialogs";
    QDir().mkpath(outDir);
    for (const char* language : {"ar", "en"}) renderAll(QString::fromLatin1(language), outDir);
}

}  // namespace
}  // namespace korvi::test
