// The products and units screens in a real window, in English and Arabic: loaded without a QML
// warning, and their main roads driven by keys and clicks down to the database.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/screens/catalog/catalog_rules.h"
#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"

#include <QDate>
#include <QImage>
#include <QPrinterInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Runs the catalog screens against a real window and a real database, once per language. A test
// loads a screen with open(), reaches the screen's items and state objects by objectName through
// kit, drives them with clicks and keys, and then checks the outcome in the state's properties or
// straight in the database with count(). Each test gets its own fixture, so rows made by one are
// not seen by another's members.
class CatalogViewTest : public ::testing::TestWithParam<const char*> {
protected:
    // The kit, the catalog types and the three context properties are set here, before a test
    // loads its QML, because the engine resolves imports and names while it builds a document. A
    // property set later would be undefined during the first bindings and would show up as a QML
    // warning.
    void SetUp() override {
        installUiKit(kit.view().engine());
        registerCatalogTypes();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        // The title bar session is a singleton shared by the whole process, while the provider and
        // router it is given belong to this fixture. TearDown therefore has to undo this call.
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
        // This seeded unit is why the units screen starts with a total of 1, and it is the unit a
        // new item's first row can take.
        kit.database().unitHelper->createUnit(piece);
        Category drinks;
        drinks.name = QStringLiteral("مشروبات");
        drinks.type = QStringLiteral("sellAndPurchase");
        // The id is kept so that tests can set the form's category directly on its state, without
        // going through the picker.
        categoryId = kit.database().categoryHelper->createCategory(drinks)->id.value();
    }
    // Clears the singleton's pointers while the provider and router still exist. Left in place,
    // they would dangle once the fixture is destroyed and the next test starts.
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    // Takes the single value a COUNT query gives. It reads the database and not the screen's
    // state, so it shows what was really stored.
    qint64 count(const char* sql) { return kit.database().database().queryValue(sql).get<qint64>(); }
    // Gives the root item of the loaded screen. Callers assert on it, so a file that did not load
    // ends the test before anything is looked up by name.
    QQuickItem* open(const char* file) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/catalog/") + QString::fromLatin1(file)));
    }
    // Clicks for focus and types into whatever the field then holds, so it suits empty fields or
    // ones that select their content on a click. ASSERT_TRUE leaves only this helper: a missing
    // field is recorded as a failure, but the calling test goes on to its next line.
    void typeInto(const QString& objectName, const QString& text) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_TRUE(field) << objectName.toStdString();
        kit.click(field);
        kit.type(text);
    }

    // For fields that already hold a value: Ctrl+A selects the old text so that the typed text
    // replaces it. Without that step, typing 60 into a filled width would add to the old digits.
    void typeIntoField(const QString& objectName, const QString& text) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_TRUE(field) << objectName.toStdString();
        kit.click(field);
        kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.type(text);
    }

    // Declared first so that it is destroyed last. The provider was given the kit's database,
    // settings and locale in SetUp, and these must outlive it.
    ViewKit kit{QString::fromLatin1(GetParam())};
    AppProvider provider;
    // The router's callable gives null, which is enough here because the tests load screens by
    // file through open().
    Router router{[] { return nullptr; }};
    MessageBarModel bar;
    QString categoryId;
};

// Follows one item from the form to the database and back into the list, then opens the form a
// second time to check that nothing of the first item is left in it.
TEST_P(CatalogViewTest, AnItemIsAddedThroughTheFormAndListed) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    QObject* products = kit.object(QStringLiteral("productsState"));
    ASSERT_TRUE(products);
    EXPECT_EQ(products->property("total").toLongLong(), 0);
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    // The null check sits inside the condition so that a form state that was not found runs into
    // the timeout and fails the assertion, where a plain property read would crash.
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    // Waited for separately from loading, because the state can be ready before the items that
    // show it have been created.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.name.input")) != nullptr; }));
    typeInto(QStringLiteral("itemForm.name.input"), QStringLiteral("Tea"));
    // The category is set on the state, as this test is about the typed fields; they would be
    // refused at the save without one.
    form->setProperty("categoryId", categoryId);
    typeInto(QStringLiteral("itemForm.stock.input"), QStringLiteral("5"));
    QQuickItem* price = kit.item(QStringLiteral("itemForm.row_0.price.input"));
    ASSERT_TRUE(price);
    // An amount is typed as written: the click selects the field's content and "10000" replaces it.
    kit.click(price);
    ASSERT_TRUE(ViewKit::waitFor([&] { return price->hasActiveFocus(); }));
    // Lets the event loop run for 20 ms after the focus arrives, so that the selection is in place
    // before the first key. A key that came earlier would be added to the old content and the
    // amount would read differently.
    QTest::qWait(20);
    kit.type(QStringLiteral("10000"));
    // While the field is being edited the text stays as typed, with no thousands separator and no
    // decimals added.
    EXPECT_EQ(price->property("text").toString(), QStringLiteral("10000"));
    QQuickItem* body = kit.item(QStringLiteral("itemForm.body"));
    // Moves the form away from the top on purpose. Without it, the check for a contentY of 0 after
    // reopening would hold even if nothing reset the position.
    body->setProperty("contentY", 150);  // the form was scrolled down to its units
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.save")));
    // Once the item's row is seen, the price and quantity are checked without a further wait, so
    // the unit row has to be in the database together with the item.
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM items") == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM item_units WHERE price = 10000"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE qty = 5 AND name = 'Tea'"), 1);
    ASSERT_TRUE(ViewKit::waitFor([&] { return products->property("total").toLongLong() == 1; }));

    // The next "Add item" opens at the top with the keys on the name.
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !form->property("loading").toBool() && kit.item(QStringLiteral("itemForm.name.input")); }));
    QQuickItem* name = kit.item(QStringLiteral("itemForm.name.input"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return name->hasActiveFocus(); }));
    // The same body item as in the first opening, so this reads the position that was set to 150
    // above.
    EXPECT_EQ(body->property("contentY").toDouble(), 0);
    // Typed without a click, so the keys land in the name only if it took the focus by itself. The
    // exact match below also shows that Tea was cleared, as leftover text would stand beside Mint.
    kit.type(QStringLiteral("Mint"));
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Mint"));
}

// A click on the stock header sorts every item in the database, not the twelve on screen.
TEST_P(CatalogViewTest, TheStockHeaderSortsTheWholeCatalog) {
    auto& items = *kit.database().itemHelper;
    for (int i = 1; i <= 20; ++i) {
        Item item;
        // Pads the number to two digits, giving Item 01 to Item 20, so that the order of the names
        // as text matches the order of creation.
        item.name = QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'));
        item.unit = QStringLiteral("u-%1").arg(i);
        // Item 1 gets 51 and item 20 gets 70, with item 17 alone at -3. The ascending sort must
        // then begin with Item 17 and the descending one with Item 20.
        item.qty = i == 17 ? -3 : 50 + i;  // the lowest stock sits on page 2 by id
        ASSERT_TRUE(items.createItem(item));
    }
    ASSERT_TRUE(open("ProductsScreen.qml"));
    QObject* products = kit.object(QStringLiteral("productsState"));
    ASSERT_TRUE(products);
    ASSERT_TRUE(ViewKit::waitFor([&] { return products->property("total").toLongLong() == 20; }));
    // Every header reads whole ("Actions", the Arabic "Tax %").
    for (int column = 1; column < 8; ++column) {
        QQuickItem* title = kit.item(QStringLiteral("headerTitle_%1").arg(column));
        ASSERT_TRUE(title) << column;
        EXPECT_FALSE(title->property("truncated").toBool()) << title->property("text").toString().toStdString();
    }
    ASSERT_TRUE(kit.click(QStringLiteral("header_5")));  // Stock
    // Reads the first row from the state's list. While the list is empty, as it may be during a
    // reload, it gives an empty string, so the waits below try again and do not read a missing
    // row.
    auto firstName = [&] {
        const QVariantList rows = products->property("rows").toList();
        return rows.isEmpty() ? QString() : rows.front().toMap().value(QStringLiteral("name")).toString();
    };
    ASSERT_TRUE(ViewKit::waitFor([&] { return firstName() == QStringLiteral("Item 17"); })) << firstName().toStdString();
    // Item 17 has to come to page 1 through the sort; a jump to the page where it used to sit
    // would also show it, but not as page 1.
    EXPECT_EQ(products->property("page").toInt(), 1);
    // A second click on the same header turns the order round, so the highest stock, 70, comes
    // first.
    ASSERT_TRUE(kit.click(QStringLiteral("header_5")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return firstName() == QStringLiteral("Item 20"); })) << firstName().toStdString();
    // Checked at the end so that warnings from the loading, the headers and both sorts are
    // covered.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

// Saves a form nobody has filled in. The banner must show at least one line, and the empty table
// shows that the refused save stored nothing.
TEST_P(CatalogViewTest, TheBannerSaysWhatIsMissing) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.save")));
    // The first line is waited for before the banner is read, since the lines are created only
    // after the save has found the errors.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.bannerLine_0")) != nullptr; }));
    EXPECT_TRUE(kit.item(QStringLiteral("itemForm.banner"))->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM items"), 0);
}

TEST_P(CatalogViewTest, UnitsAreAddedAndADuplicateIsRefusedWithItsReason) {
    ASSERT_TRUE(open("UnitsScreen.qml"));
    QObject* units = kit.object(QStringLiteral("unitsState"));
    // The one unit is the piece created in SetUp. Waiting for it here gives the later counts of 2
    // a known start.
    ASSERT_TRUE(ViewKit::waitFor([&] { return units->property("total").toLongLong() == 1; }));
    ASSERT_TRUE(kit.click(QStringLiteral("addUnitButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("unitForm.name.input")) != nullptr; }));
    // The explanation wraps inside its box in either direction.
    QQuickItem* description = kit.item(QStringLiteral("unitForm.description"));
    ASSERT_TRUE(description);
    // Text that did not wrap would have a content wider than its item. The half pixel allows for
    // rounding in the text layout.
    EXPECT_LE(description->property("contentWidth").toReal(), description->width() + 0.5);
    // The left edge is measured against the box two levels up. In a right-to-left layout, text
    // that is too wide runs out on the left, which the width check alone would not tell.
    EXPECT_GE(description->mapToItem(description->parentItem()->parentItem(), QPointF(0, 0)).x(), 0);
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Box"));
    // The form is saved from the keyboard, without a click on its button: after the two presses
    // the total must go from 1 to 2.
    kit.key(Qt::Key_Return);
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return units->property("total").toLongLong() == 2; }));

    ASSERT_TRUE(kit.click(QStringLiteral("addUnitButton")));
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Box"));
    ASSERT_TRUE(kit.click(QStringLiteral("unitForm.save")));
    // The refusal is looked up once and its visibility is what is waited for, so the item may
    // exist in the form before there is anything to refuse.
    QQuickItem* refusal = kit.item(QStringLiteral("unitForm.refusal"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return refusal && refusal->isVisible(); }));
    // Still the piece and the first Box: the duplicate was not stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM units"), 2);
}

// Goes through a row's three actions in turn on one screen: labels, edit, delete. The delete comes
// last because the first two need the item. Printing needs a real queue, so the test is skipped
// before any row is made when the queue is absent.
TEST_P(CatalogViewTest, ARowsButtonsEditDeleteAndPrintLabels) {
    if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("KorviPDF")))
        GTEST_SKIP() << "no KorviPDF queue on this machine (scripts/setup-test-printer adds it)";
    auto& items = *kit.database().itemHelper;
    Item tea;
    tea.name = QStringLiteral("Tea");
    // The item names its unit's id before that unit exists. The order is forced: the unit needs
    // the item's id, which is known only once the item has been created, so the unit's id is fixed
    // in advance and used again below.
    tea.unit = QStringLiteral("tea-u");
    ASSERT_TRUE(items.createItem(tea));
    // With an empty filter the first result is the right one, because this is the only item in the
    // database.
    const QString id = items.findItems(Json::object()).front().id.value();
    ItemUnit unit;
    unit.id = QStringLiteral("tea-u");
    unit.item = id;
    unit.name = QStringLiteral("Piece");
    unit.serialNo = QStringLiteral("6281234567899");
    unit.qty = 1;
    unit.price = 5.75;
    ASSERT_TRUE(items.createItemUnit(unit));
    // The same queue name as the one looked for at the start of the test, set before the label
    // dialog is opened.
    kit.settings().setString(QStringLiteral("printerAddress"), QStringLiteral("KorviPDF"));

    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("unitsCell_") + id) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("unitsCell_") + id));
    QObject* labels = kit.object(QStringLiteral("barcodeLabelState"));
    // Index 0 is the item's one unit, selected without the user choosing it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return labels && labels->property("selectedUnit").toInt() == 0; }));
    // The preview shows the price as the label prints it: the amount and the riyal sign.
    QQuickItem* previewPrice = kit.item(QStringLiteral("labels.previewPrice"));
    ASSERT_TRUE(previewPrice && kit.item(QStringLiteral("labels.previewRiyal")));
    EXPECT_EQ(previewPrice->property("text").toString(), QStringLiteral("5.75"));
    EXPECT_TRUE(kit.item(QStringLiteral("labels.previewRiyal"))->isVisible());
    ASSERT_TRUE(kit.click(QStringLiteral("labels.showDates")));
    // The date field is looked up again on each try, since it may be created or only shown once
    // the dates are switched on.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("labels.expiryDate")) && kit.item(QStringLiteral("labels.expiryDate"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("labels.expiryDate")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("datePicker.day_15")) && kit.item(QStringLiteral("datePicker.day_15"))->isVisible(); }));
    // The week under the days' names in the interface's language, from the right in Arabic.
    const bool arabic = QString::fromLatin1(GetParam()) == QLatin1String("ar");
    const QLocale weekLocale(arabic ? QLocale::Arabic : QLocale::English);
    ASSERT_TRUE(kit.item(QStringLiteral("datePicker.weekday_0")) && kit.item(QStringLiteral("datePicker.weekday_1")));
    // QLocale numbers the days from Monday as 1 to Sunday as 7, so the picker's first column,
    // weekday_0, must read Sunday.
    EXPECT_EQ(kit.item(QStringLiteral("datePicker.weekday_0"))->property("text").toString(), weekLocale.dayName(7, QLocale::ShortFormat));
    const auto sceneX = [&](const char* name) { return kit.item(QString::fromLatin1(name))->mapToScene(QPointF(0, 0)).x(); };
    // One check for both directions: in Arabic the first day lies to the right of the second and
    // has the larger x, in English the smaller. Scene coordinates are used because positions
    // inside a mirrored parent could not be compared so plainly.
    EXPECT_EQ(sceneX("datePicker.weekday_0") > sceneX("datePicker.weekday_1"), arabic);
    ASSERT_TRUE(kit.click(QStringLiteral("datePicker.day_15")));
    // The picker opens on the month a year ahead, so day 15 is the 15th of that month. From 10
    // March, with no leap day in between, 365 days lead to 10 March of the next year and the click
    // gives 15 March.
    const QDate inAYear = QDate::currentDate().addDays(365);
    EXPECT_EQ(labels->property("expiryDateText").toString(), QDate(inAYear.year(), inAYear.month(), 15).toString(Qt::ISODate));
    typeIntoField(QStringLiteral("labels.width"), QStringLiteral("60"));
    ASSERT_TRUE(kit.click(QStringLiteral("labels.print")));
    // The width has no stored value before the print, so its appearance is the sign waited for.
    // The limit is a full minute because the job goes through a real print queue.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.settings().getDouble(QStringLiteral("barcodeWidth")).has_value(); }, 60000));
    EXPECT_EQ(kit.settings().getDouble(QStringLiteral("barcodeWidth")).value_or(0), 60.0);

    ASSERT_TRUE(kit.click(QStringLiteral("edit_") + id));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    // Both flags are needed: loading is also false before the form has been opened, so that flag
    // alone could pass too early and the name would be read before Tea was there.
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && form->property("editing").toBool() && !form->property("loading").toBool(); }));
    EXPECT_EQ(form->property("name").toString(), "Tea");
    // The form is closed first so that the next click reaches the row's delete button in the list
    // and not the form above it.
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.close")));

    ASSERT_TRUE(kit.click(QStringLiteral("delete_") + id));
    QObject* alert = kit.object(QStringLiteral("productsDeleteAlert"));
    // The alert has to be open before its button is clicked. The item is counted as gone only
    // after the confirmation.
    ASSERT_TRUE(ViewKit::waitFor([&] { return alert && alert->property("opened").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM items") == 0; }));
}

TEST_P(CatalogViewTest, ScaleDataSwitchesAUnitOnAndSavesItsCode) {
    auto& items = *kit.database().itemHelper;
    Item cheese;
    cheese.name = QStringLiteral("Cheese");
    cheese.unit = QStringLiteral("ch-kg");
    // The new item's id is taken from the returned item, as the unit below has to refer to it.
    const QString id = items.createItem(cheese)->id.value();
    ItemUnit unit;
    unit.id = QStringLiteral("ch-kg");
    unit.item = id;
    unit.name = QStringLiteral("Kg");
    unit.serialNo = QStringLiteral("222");
    unit.qty = 1;
    ASSERT_TRUE(items.createItemUnit(unit));

    ASSERT_TRUE(open("ScaleProductsScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("scaleSwitch_0")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("scaleSwitch_0")));
    // Asks the database on each try, so the switch is accepted only when it has been stored and
    // not merely moved on the screen.
    ASSERT_TRUE(ViewKit::waitFor([&] { return items.findItemUnit(QStringLiteral("ch-kg"))->isScaleItem; }));
    // Switching on gives a unit without a code one of its own, here five digits with leading
    // zeros. value_or turns a missing code into an empty string, which fails the comparison
    // cleanly.
    EXPECT_EQ(items.findItemUnit(QStringLiteral("ch-kg"))->pluCode.value_or(QString()), "00001");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("pluField_0")) && kit.item(QStringLiteral("pluField_0"))->isVisible(); }));
    QQuickItem* plu = kit.item(QStringLiteral("pluField_0"));
    kit.click(plu);
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("42"));
    ASSERT_TRUE(kit.click(QStringLiteral("pluSave_0")));
    // The code is stored as typed, without padding 42 to five digits. Comparing the optional
    // directly is fine while no code is set: an empty one is simply unequal.
    ASSERT_TRUE(ViewKit::waitFor([&] { return items.findItemUnit(QStringLiteral("ch-kg"))->pluCode == QStringLiteral("42"); }));
    // Compared with the locale's own string, so the same line holds in English and in Arabic.
    EXPECT_EQ(bar.text(), kit.locale().s().pluSaved());
}

// Works on a table built in QML around the shared columns, with a row made from an item that is
// not stored in the database. It checks the metric names, the number of columns, the edit handler
// and the price text.
TEST_P(CatalogViewTest, TheCompactColumnsShowTheMetricAndCallTheHandlers) {
    EXPECT_EQ(catalog::itemLiteMetricText(catalog::ItemLiteMetric::price), "ItemLiteMetric.price");
    EXPECT_EQ(catalog::itemLiteMetricText(catalog::ItemLiteMetric::taxPercent), "ItemLiteMetric.taxPercent");
    Item add;
    add.id = QStringLiteral("add-1");
    add.name = QStringLiteral("Cheese");
    add.type = QStringLiteral("add");
    add.price = 1234.5;
    const QVariantMap row = ProductsListState::rowOf(add);
    // The host keeps the id passed to the edit handler in its edited property, which is how the
    // test can read from C++ what a QML function received.
    QQuickItem* root = kit.loadQml(R"(
import Korvi.Catalog
import "qrc:/korvi_pos/screens/catalog"
Item {
    id: host
    width: 900; height: 400
    property string edited: ""
    property alias table: table
    ItemLiteColumns { id: lite; metric: "price"; editHandler: (r) => host.edited = r.id }
    KorviTable { id: table; objectName: "liteTable"; anchors.fill: parent; columns: lite.columns }
}
)");
    ASSERT_TRUE(root);
    QObject* table = kit.object(QStringLiteral("liteTable"));
    // The table takes a list of rows, so the one map is wrapped in a list.
    table->setProperty("rows", QVariantList{row});
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("liteEdit_add-1")) != nullptr; }));
    EXPECT_EQ(table->property("columns").toList().size(), 5);
    ASSERT_TRUE(kit.click(QStringLiteral("liteEdit_add-1")));
    EXPECT_EQ(root->property("edited").toString(), "add-1");
    // The same text is expected in both languages: a comma for the thousands, two decimals and
    // Western digits, in the Arabic run too.
    EXPECT_EQ(row.value(QStringLiteral("priceText")).toString(), "1,234.50");
}

TEST_P(CatalogViewTest, QuickAddsFromTheItemFormGiveANewCategoryAndUnit) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.addCategory")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("categoryForm.name.input")) != nullptr; }));
    typeInto(QStringLiteral("categoryForm.name.input"), QStringLiteral("Snacks"));
    ASSERT_TRUE(kit.click(QStringLiteral("categoryForm.save")));
    // The form had no category at the start and none is picked here, so a filled categoryId means
    // that the new category was selected by the quick add itself.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !form->property("categoryId").toString().isEmpty(); }));
    // The test typed only a name, so the type has to come from the category form that was opened
    // from here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE name = 'Snacks' AND type = 'sellAndPurchase'"), 1);

    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.row_0.addUnit")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("unitForm.name.input")) != nullptr; }));
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Bag"));
    ASSERT_TRUE(kit.click(QStringLiteral("unitForm.save")));
    // Piece was the only unit before, so Bag at the front shows that the new unit was put ahead of
    // it. Its name is the same in both languages, since no English name was typed.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        const QVariantList units = form->property("units").toList();
        return !units.isEmpty() && units.front().toMap().value(QStringLiteral("name")).toString() == "Bag";
    }));
}

// A second unit added by its own "+" lands on that row alone: the primary keeps its unit, and
// neither a category picked afterwards nor the primary chosen again takes it away.
TEST_P(CatalogViewTest, AUnitAddedByASecondRowsPlusStaysOnThatRow) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("addItemButton")));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    // Reads the row's state object. QList::value gives null for an index past the end, which the
    // assertion on row 0 relies on.
    const auto row = [&](int i) { return form->property("variations").value<QList<QObject*>>().value(i); };
    // Reads what the combo shows, beside row(), which reads what the form holds. Both are checked
    // below because a combo can show another unit than its row holds. A missing combo gives an
    // empty string.
    const auto shown = [&](int i) {
        QQuickItem* combo = kit.item(QStringLiteral("itemForm.row_%1.unit").arg(i));
        return combo ? combo->property("displayText").toString() : QString();
    };
    ASSERT_TRUE(row(0));
    // Remembered before a second row exists, so that later checks compare with the untouched
    // primary.
    const QString primaryUnit = row(0)->property("unitId").toString(), primaryName = row(0)->property("unitName").toString();
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.addVariation")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.row_1.addUnit")) != nullptr; }));
    // The second row lies below the form's fold: a user scrolls it into view first.
    QQuickItem* plus = kit.item(QStringLiteral("itemForm.row_1.addUnit"));
    // Climbs from the button to the nearest flickable and scrolls it so that the button lies 100
    // pixels below the top edge. The position is taken within the scrolled content, so it does not
    // depend on the present scroll: a y of 640 gives 540, and a y of 60 gives 0 and not a negative
    // offset.
    for (QQuickItem* up = plus; up; up = up->parentItem())
        if (up->inherits("QQuickFlickable")) {
            const QPointF at = plus->mapToItem(up->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
            up->setProperty("contentY", std::max(0.0, at.y() - 100));
            break;
        }
    // A condition that is never met makes this a plain wait of 200 ms with the events still
    // running, so that the scrolled form can settle before the click.
    ViewKit::waitFor([] { return false; }, 200);
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("itemForm.row_1.addUnit"), [&] {
        QQuickItem* name = kit.item(QStringLiteral("unitForm.name.input"));
        return name && name->isVisible();
    }));
    typeInto(QStringLiteral("unitForm.name.input"), QStringLiteral("Carton"));
    ASSERT_TRUE(kit.click(QStringLiteral("unitForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return row(1)->property("unitName").toString() == QStringLiteral("Carton"); }))
        << row(1)->property("unitName").toString().toStdString();
    EXPECT_EQ(row(0)->property("unitId").toString(), primaryUnit);
    EXPECT_EQ(shown(0), primaryName);
    EXPECT_EQ(shown(1), QStringLiteral("Carton"));

    form->setProperty("categoryId", categoryId);
    // Chooses the primary's own unit again, by the method's name. invokeMethod does nothing but
    // return false when the name or the argument types do not match, so a renamed setRowUnit would
    // leave this step empty.
    QMetaObject::invokeMethod(form, "setRowUnit", Q_ARG(int, 0), Q_ARG(QString, primaryUnit));
    // The checks that follow expect nothing to change, so there is no condition to wait for. The
    // pause gives a late update the time to do its damage before they look.
    ViewKit::waitFor([] { return false; }, 200);
    EXPECT_EQ(row(1)->property("unitName").toString(), QStringLiteral("Carton"));
    EXPECT_EQ(shown(0), primaryName);
    EXPECT_EQ(shown(1), QStringLiteral("Carton"));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(CatalogViewTest, ScaleDataOpensOverTheProductsAndBackReturns) {
    ASSERT_TRUE(open("ProductsScreen.qml"));
    ASSERT_TRUE(kit.click(QStringLiteral("scaleDataButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("scaleProductsScreen")) != nullptr; }));
    // The scale screen lies over the products and the title bar is the same item, so only its name
    // changes on the way in and out.
    EXPECT_EQ(kit.item(QStringLiteral("productsTitleBar"))->property("name").toString(), kit.locale().s().scaleData());
    ASSERT_TRUE(kit.click(QStringLiteral("scaleBack")));
    // Waits until the screen can no longer be found at all, which is stricter than being hidden.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("scaleProductsScreen")) == nullptr; }));
    EXPECT_EQ(kit.item(QStringLiteral("productsTitleBar"))->property("name").toString(), kit.locale().s().products());
}

TEST_P(CatalogViewTest, TheCropperSavesASquareAndAnswersItsPath) {
    const QString picked = kit.env().file(QStringLiteral("photo.png"));
    // Twice as wide as it is high, so a square result can come only from cropping or scaling and
    // not from copying the file.
    QImage photo(600, 300, QImage::Format_RGB32);
    photo.fill(Qt::darkRed);
    ASSERT_TRUE(photo.save(picked));
    QQuickItem* root = kit.loadQml(R"(
import Korvi.Catalog
import "qrc:/korvi_pos/screens/catalog"
Item {
    id: host
    width: 900; height: 700
    property string path: ""
    function openCropper(file) { cropper.openFor(file); }
    ImageCropperDialog { id: cropper; objectName: "cropper"; onCropped: (p) => host.path = p }
}
)");
    ASSERT_TRUE(root);
    // A QML function with an untyped parameter is called with a QVariant, so the path is passed as
    // one; a QString argument would not match.
    QMetaObject::invokeMethod(root, "openCropper", Q_ARG(QVariant, picked));
    // The button may be there before it can be used, and a click on a disabled button would be
    // lost.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("cropper.save")) && kit.item(QStringLiteral("cropper.save"))->isEnabled(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("cropper.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !root->property("path").toString().isEmpty(); }));
    const QImage saved(root->property("path").toString());
    EXPECT_EQ(saved.width(), saved.height());
    // Needed beside the equality above: a file that failed to load is a null image with a width
    // and height of 0, which would pass as a square.
    EXPECT_EQ(saved.width(), 240);
}

// Each test above runs twice, and the value reaches the kit through GetParam() when the fixture is
// built.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
