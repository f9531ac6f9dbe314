// A sale made through the register's real window, in English and Arabic: five items scanned by
// the wedge, a weighed item by its scale barcode, a tile tapped, a quantity and a line discount
// changed, a customer picked and a Dual payment taken in the tender dialog; the sale is stored
// and, where the CUPS PDF queue exists, its receipt is printed there through print_relay. The
// quick search, the restaurant bar and a second tab are driven too. With KORVI_SCREENS_DIR set
// (scripts/screens sell-sale) each step is written to a PNG.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/screens/sell/sell_registration.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/navigator_key.h"
#include "tests/print_relay/relay_support.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPrinterInfo>
#include <QQuickItem>
#include <QQuickView>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class SellWindowSaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        installUiKit(kit.view().engine());
        registerSellTypes();
        registerCatalogTypes();
        NavigatorKey::Context context;
        context.localeCode = [this] { return QString::fromLatin1(GetParam()); };
        navigatorKey().attach(context);
        seedShop();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("sell"), QStringLiteral("sellEdit")};
        provider.setUser(kit.database().userHelper->createUser(u));
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("sellTabs", &tabs);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("alertCenter", nullptr);
        kit.setContextProperty("messageBar", &bar);
    }
    void TearDown() override {
        DialogService::setRoot(nullptr);
        navigatorKey().detach();
    }

    DatabaseService& db() { return kit.database(); }
    void seedShop() {
        Device d;
        d.uuid = QStringLiteral("window-device");
        d.companyName = d.shopName = QStringLiteral("Window Sale Market");
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = QStringLiteral("000000000");
        d.taxPerc = 15;
        db().deviceHelper->createDevice(d);
        db().initDevice();
        db().database().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db().database().insertRow("accounts", accountFromSeed(seed).toMap());
        });
        db().applicationStarted();
        // Card payments post to the e-payment account.
        db().accountHelper->createAccount(accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"}));
        Category c;
        c.id = QStringLiteral("drinks");
        c.name = QStringLiteral("مشروبات");
        c.nameEn = QStringLiteral("Drinks");
        db().database().insertRow("categories", c.toMap());
        for (int i = 0; i < 6; ++i)
            item(QStringLiteral("d%1").arg(i), QStringLiteral("Drink %1").arg(i), 5 + i, QStringLiteral("628100000001%1").arg(i));
        item(QStringLiteral("cheese"), QStringLiteral("Cheese"), 40, {}, QStringLiteral("00042"));
        Account customer;
        customer.id = QStringLiteral("cust-1");
        customer.name = QStringLiteral("Salem Trading");
        customer.accountNo = QStringLiteral("125001");
        customer.parentNo = QString::fromLatin1(system_accounts::kDebtors);
        db().database().insertRow("accounts", customer.toMap());
        db().applicationStarted();
    }
    void item(const QString& id, const QString& name, double price, const QString& barcode, const QString& plu = {}) {
        Item it;
        it.id = id;
        it.name = name;
        it.nameEn = name;
        it.taxPerc = 15;
        it.qty = 100;
        it.unit = id + QStringLiteral("-u");
        it.category = QStringLiteral("drinks");
        Json row = it.toMap();
        row.erase("units");
        db().database().insertRow("items", row);
        ItemUnit u;
        u.id = it.unit;
        u.item = id;
        u.unitId = QStringLiteral("pc");
        u.name = QStringLiteral("حبة");
        u.nameEn = QStringLiteral("Piece");
        u.qty = 1;
        u.price = price;
        u.minSellPrice = price * 0.8;  // a line discount is offered only above a minimum price
        u.serialNo = barcode;
        if (!plu.isEmpty()) u.isScaleItem = true, u.pluCode = plu;
        db().database().insertRow("item_units", u.toMap());
    }

    // Order numbers on and one table, "T1"; answers the options set.
    InvoiceOptionsDetails restaurant() {
        InvoiceOptionsDetails options = provider.invoiceOptions();
        options.orderNoEnabled = true;
        provider.setInvoiceOptions(options);
        RestaurantTable table;
        table.name = QStringLiteral("T1");
        EXPECT_TRUE(db().restaurantTableHelper->createTable(table));
        return options;
    }
    QQuickItem* open(bool categorized) {
        provider.setIsCategorized(categorized);
        // Mirrored in Arabic as under the program's root view.
        QQuickItem* page = kit.loadQml("import \"qrc:/korvi_pos/screens/sell_layouts\"\n"
                                       "Item { LayoutMirroring.enabled: Lang.rightToLeft; LayoutMirroring.childrenInherit: true;"
                                       " SellScreen { anchors.fill: parent } }");
        if (!page) return nullptr;
        service = std::make_unique<DialogService>(kit.view().engine(), kit.root());
        DialogService::setRoot(service.get());
        EXPECT_TRUE(ViewKit::waitFor([&] { return tabs.count() == 1; }));
        return page;
    }
    // The dialog named `name` once open and laid out.
    bool opened(const char* name, int timeoutMs = 5000) {
        const bool ok = ViewKit::waitFor([&] {
            QObject* o = kit.object(QString::fromLatin1(name));
            // Shown is enough: a loaded machine may still be running the opening animation.
            return o && o->property("visible").toBool();
        }, timeoutMs);
        QTest::qWait(100);
        return ok;
    }
    bool closed(const char* name) {
        return ViewKit::waitFor([&] {
            QObject* o = kit.object(QString::fromLatin1(name));
            return !o || !o->property("visible").toBool();
        });
    }
    void scan(const QString& code) {
        kit.type(code);
        kit.key(Qt::Key_Return);
    }
    // The register keeps closed dialogs of its own (legend, customer picker) with the same
    // inner names: a click aims inside the named dialog.
    void clickIn(const char* dialog, const char* name) {
        QObject* inside = findObject(kit.object(QString::fromLatin1(dialog)), QString::fromLatin1(name));
        ASSERT_TRUE(qobject_cast<QQuickItem*>(inside)) << dialog << " has no " << name;
        kit.click(qobject_cast<QQuickItem*>(inside));
    }
    // A press at `from`, held `holdMs`, moved to `to` in ten steps and released there.
    void drag(QPointF from, QPointF to, int holdMs = 0) {
        QTest::mousePress(&kit.view(), Qt::LeftButton, {}, from.toPoint());
        if (holdMs > 0) QTest::qWait(holdMs);
        for (int i = 1; i <= 10; ++i) QTest::mouseMove(&kit.view(), (from + (to - from) * i / 10).toPoint(), 10);
        QTest::mouseRelease(&kit.view(), Qt::LeftButton, {}, to.toPoint(), 10);
    }
    static QPointF centre(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }
    // A long press on the item named `name`, dragged onto the item named `onto`.
    void longPressDrag(const QString& name, const QString& onto) {
        QQuickItem* item = kit.item(name);
        QQuickItem* target = kit.item(onto);
        ASSERT_TRUE(item && target) << name.toStdString() << " / " << onto.toStdString();
        drag(centre(item), centre(target), QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200);
    }
    QStringList column(const char* sql) {
        QStringList out;
        for (const Json& row : db().database().query(sql, Json::array())) out << qstr(row["id"]);
        return out;
    }
    size_t lineCount() const { return tabs.activeTab() ? tabs.activeTab()->sellItems().size() : 0; }
    void shot(const char* step) {
        const QString dir = qEnvironmentVariable("KORVI_SCREENS_DIR");
        if (dir.isEmpty()) return;
        QTest::qWait(300);
        kit.view().grabWindow().save(QDir(dir).filePath(QStringLiteral("sell-sale-%1-%2.png").arg(QString::fromLatin1(step), QString::fromLatin1(GetParam()))));
    }
    qint64 count(const char* sql) { return db().database().queryValue(sql, Json::array()).get<qint64>(); }
    void keysComeBackAfterEachDialog(bool categorized);

    ViewKit kit{QString::fromLatin1(GetParam()), 1280, 800};
    AppProvider provider;
    SellTabsProvider tabs{[this] { return provider.vatRate(); }};
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
    MessageBarModel bar;
    std::unique_ptr<DialogService> service;
};

TEST_P(SellWindowSaleTest, ScannedTappedEditedAndPaidDualWithTheReceiptPrinted) {
    std::unique_ptr<TestQueue> queue;
    if (canMakePdfQueues()) queue = std::make_unique<TestQueue>(TestQueue::kPdfQueue);
    const bool printing = queue && queue->ok();
    if (printing) {
        PosPrinter printer;
        printer.id = QStringLiteral("korvi-pdf");
        printer.name = printer.address = queue->name();
        printer.type = QStringLiteral("80mm");
        printer.isPrimary = true;
        db().printers = {printer};
    }
    ASSERT_TRUE(open(true));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemTile6")) != nullptr; }));
    shot("01-open");

    // Five scans on the key layer (the wedge), then a weighed item: PLU 00042, 1.250 kg.
    for (int i = 0; i < 5; ++i) scan(QStringLiteral("628100000001%1").arg(i));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 5; }));
    scan(QStringLiteral("2000042012500"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 6; }));
    shot("02-scanned");

    // A tile tapped: the last by name, "Drink 5" (after "Cheese" and "Drink 0" … "Drink 4").
    ASSERT_TRUE(kit.click(QStringLiteral("itemTile6")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 7; }));
    shot("03-tile");

    // The newest line's quantity to 3 and a 10 % line discount.
    // The cart's rows are made anew when a line comes: the click waits for the new rows.
    QTest::qWait(300);
    ASSERT_TRUE(kit.click(QStringLiteral("cartQty0")));
    ASSERT_TRUE(opened("quantityDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("keypad.clear")));
    kit.type(QStringLiteral("3"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(closed("quantityDialog"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->sellItems()[0].qty == 3; }));
    ASSERT_TRUE(kit.click(QStringLiteral("cartDiscount0")));
    ASSERT_TRUE(opened("itemDiscountDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("itemDiscount.quick10")));
    clickIn("itemDiscountDialog", "sellDialogShell.primary");
    ASSERT_TRUE(closed("itemDiscountDialog"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->sellItems()[0].discount > 0; }));
    shot("04-edited");

    // A customer from the picker.
    ASSERT_TRUE(kit.click(QStringLiteral("customerChip")));
    ASSERT_TRUE(opened("customerPicker"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("customerRow0")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("customerRow0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->customer().has_value(); }));
    EXPECT_TRUE(kit.item(QStringLiteral("tenderDelayed"))->isEnabled());
    shot("05-customer");

    // Dual: 20.00 in cash, the rest by card, printed.
    const double total = tabs.activeTab()->totalPrice();
    kit.key(Qt::Key_F9);
    ASSERT_TRUE(opened("tenderDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("keypad.clear")));
    kit.type(QStringLiteral("20"));
    shot("06-tender");
    clickIn("tenderDialog", "sellDialogShell.primary");
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM sales WHERE status != 'open'") == 1; }, 10000));
    const auto sale = db().database().query("SELECT * FROM sales", Json::array()).front();
    EXPECT_EQ(qstr(sale["type"]), QStringLiteral("Dual"));
    EXPECT_NEAR(sale["total"].get<double>(), total, 0.005);
    EXPECT_NEAR(sale["cash"].get<double>(), 20, 0.005);
    EXPECT_EQ(qstr(sale["customer"]), QStringLiteral("cust-1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sales_items"), 7);
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 0; }));
    if (printing) {
        // print_relay hands the receipt to CUPS: the test's queue writes the invoice file (its text
        // cannot be read back: the queue re-renders the fonts without a text map).
        EXPECT_FALSE(queue->printedFile(QStringLiteral("invoice"), 30000).isEmpty()) << "no receipt on the CUPS PDF queue";
    }
    shot("07-paid");
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, TheCustomerPickerCancelsAddsACustomerAndPicksByKeys) {
    ASSERT_TRUE(open(true));
    // Cancel closes it with nothing.
    ASSERT_TRUE(kit.click(QStringLiteral("customerChip")));
    ASSERT_TRUE(opened("customerPicker"));
    clickIn("customerPicker", "sellDialogShell.secondary");
    ASSERT_TRUE(closed("customerPicker"));
    EXPECT_FALSE(tabs.activeTab()->customer().has_value());

    ASSERT_TRUE(kit.click(QStringLiteral("customerChip")));
    ASSERT_TRUE(opened("customerPicker"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("addCustomerButton")) != nullptr; }));
    ASSERT_TRUE(kit.item(QStringLiteral("addCustomerButton"))->isVisible());

    // A form closed without saving adds nothing and leaves the picker open.
    ASSERT_TRUE(kit.click(QStringLiteral("addCustomerButton")));
    ASSERT_TRUE(opened("accountFormDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormCancel")));
    ASSERT_TRUE(closed("accountFormDialog"));
    EXPECT_TRUE(kit.object(QStringLiteral("customerPicker"))->property("visible").toBool());
    EXPECT_FALSE(tabs.activeTab()->customer().has_value());

    // Saved: the picker closes with the new customer on the tab.
    const qint64 before = count("SELECT COUNT(*) FROM accounts WHERE parentNo = '125'");
    ASSERT_TRUE(kit.click(QStringLiteral("addCustomerButton")));
    ASSERT_TRUE(opened("accountFormDialog"));
    kit.type(QStringLiteral("Walk-in Noor"));
    shot("13-add-customer");
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->customer().has_value(); }));
    EXPECT_EQ(tabs.activeTab()->customer()->name, QStringLiteral("Walk-in Noor"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE parentNo = '125'"), before + 1);
    ASSERT_TRUE(closed("customerPicker"));

    // By keys: a name and Enter read the list at once, Down and Enter choose the row.
    ASSERT_TRUE(kit.click(QStringLiteral("customerChip")));
    ASSERT_TRUE(opened("customerPicker"));
    kit.type(QStringLiteral("Salem"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("customerList"))->property("count").toInt() == 1; }));
    EXPECT_TRUE(kit.object(QStringLiteral("customerPicker"))->property("visible").toBool());
    kit.key(Qt::Key_Down);
    shot("14-customer-by-keys");
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(closed("customerPicker"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->customer() && tabs.activeTab()->customer()->name == QStringLiteral("Salem Trading"); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, QuickSearchRestaurantBarAndTabsByKeysAndClicks) {
    InvoiceOptionsDetails options = restaurant();
    ASSERT_TRUE(open(false));

    // The flat layout's search field has the focus: a name, then Down and Enter.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("quickSearchField"))->hasActiveFocus(); }));
    kit.type(QStringLiteral("Drink"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("quickResult1")) != nullptr; }));
    shot("08-quick-search");
    kit.key(Qt::Key_Down);
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    EXPECT_EQ(tabs.activeTab()->sellItems()[0].item, QStringLiteral("d1"));
    EXPECT_TRUE(kit.item(QStringLiteral("quickSearchField"))->property("text").toString().isEmpty());
    // A scan into the field: added once (the wedge does not see the field's keys).
    scan(QStringLiteral("6281000000013"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 2; }));
    QTest::qWait(400);
    EXPECT_EQ(lineCount(), 2u);
    // A scale label into the field: the weighed line, the field emptied.
    scan(QStringLiteral("2000042012500"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 3; }));
    EXPECT_EQ(tabs.activeTab()->sellItems()[0].item, QStringLiteral("cheese"));
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].qty, 1.25, 1e-9);
    EXPECT_TRUE(kit.item(QStringLiteral("quickSearchField"))->property("text").toString().isEmpty());

    // Order numbers on: dine-in offers the table, the picker binds it, parcel unbinds.
    ASSERT_TRUE(kit.item(QStringLiteral("restaurantBar"))->isVisible());
    ASSERT_TRUE(kit.click(QStringLiteral("tableChip")));
    ASSERT_TRUE(opened("tablesGridDialog"));
    shot("09-table-picker");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("tableTile0")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("tableTile0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->tableId.has_value(); }));
    EXPECT_EQ(tabs.activeTab()->name(), QStringLiteral("T1"));
    shot("10-table-bound");
    ASSERT_TRUE(kit.click(QStringLiteral("orderType.parcel")));
    EXPECT_FALSE(tabs.activeTab()->tableId.has_value());
    EXPECT_FALSE(kit.item(QStringLiteral("tableChip"))->isVisible());
    ASSERT_TRUE(kit.click(QStringLiteral("orderType.dineIn")));
    EXPECT_TRUE(kit.item(QStringLiteral("tableChip"))->isVisible());

    // A second tab opened, switched and closed.
    ASSERT_TRUE(kit.click(QStringLiteral("sellAddTab")));
    EXPECT_EQ(tabs.count(), 2);
    ASSERT_TRUE(kit.click(QStringLiteral("sellTab0")));
    EXPECT_EQ(tabs.activeTabIndex(), 0);
    ASSERT_TRUE(kit.click(QStringLiteral("sellTabClose1")));
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(lineCount(), 3u);

    // Order numbers off: no restaurant bar.
    options.orderNoEnabled = false;
    provider.setInvoiceOptions(options);
    EXPECT_TRUE(ViewKit::waitFor([&] { return !kit.item(QStringLiteral("restaurantBar"))->isVisible(); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, ARowSwipedAwayGoesAndTheDiscountBoxTakesAnInvoiceDiscount) {
    ASSERT_TRUE(open(true));
    scan(QStringLiteral("6281000000010"));
    scan(QStringLiteral("6281000000011"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 2; }));
    QTest::qWait(300);

    // A short drag springs back; a long one takes the row away (the newest line, "d1").
    QQuickItem* row = kit.item(QStringLiteral("cartRowFace0"));
    ASSERT_TRUE(row);
    const QPointF from = centre(row);
    auto swipe = [&](double dx) { drag(from, from + QPointF(dx, 0)); };
    swipe(-row->width() * 0.15);
    QTest::qWait(200);
    EXPECT_EQ(lineCount(), 2u);
    swipe(-row->width() * 0.6);
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    EXPECT_EQ(tabs.activeTab()->sellItems()[0].item, QStringLiteral("d0"));

    // The discount box opens the invoice discount; 1.15 with VAT is 1.00 without, typed as written.
    ASSERT_TRUE(kit.click(QStringLiteral("discountBox")));
    ASSERT_TRUE(opened("invoiceDiscountDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("invoiceDiscount.included")));
    kit.type(QStringLiteral("1.15"));
    clickIn("invoiceDiscountDialog", "sellDialogShell.primary");
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->discountAmount() > 0; }));
    EXPECT_NEAR(tabs.activeTab()->discountAmount(), 1.0, 0.005);
    shot("discount");  // the figure with VAT between its brackets, in either direction
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

// The flat layout's side panel: the discount with VAT between its brackets, in either direction.
// Whatever dialog or question closed and however, the next function key and the next scan are
// the register's, without a click anywhere first.
void SellWindowSaleTest::keysComeBackAfterEachDialog(bool categorized) {
    struct Case {
        const char* opener;  // clicked to open the dialog, or null: `openKey` is pressed
        int openKey;
        const char* dialog;
        const char* before;  // clicked inside the dialog first, if any
        const char* typed;   // then typed, if any
        const char* closer;  // clicked inside the dialog to close it, or null: Escape
    };
    const char* discountBox = categorized ? "discountBox" : "sideDiscountTile";
    const char* primary = "sellDialogShell.primary";
    const char* secondary = "sellDialogShell.secondary";
    const Case cases[] = {
        {"cartQty0", 0, "quantityDialog", nullptr, nullptr, nullptr},
        {"cartDiscount0", 0, "itemDiscountDialog", "itemDiscount.quick10", nullptr, primary},
        {"cartDiscount0", 0, "itemDiscountDialog", nullptr, nullptr, nullptr},
        {discountBox, 0, "invoiceDiscountDialog", nullptr, "1", primary},
        {discountBox, 0, "invoiceDiscountDialog", nullptr, nullptr, nullptr},
        {"closeButton", 0, "quitDialog", nullptr, nullptr, "quitNo"},
        {"closeButton", 0, "quitDialog", nullptr, nullptr, "quitClose"},
        {"closeButton", 0, "quitDialog", nullptr, nullptr, nullptr},
        {nullptr, Qt::Key_F1, "hotkeyLegend", nullptr, nullptr, nullptr},
        {nullptr, Qt::Key_Escape, "resetLinesQuestion", nullptr, nullptr, secondary},
        {nullptr, Qt::Key_Escape, "resetLinesQuestion", nullptr, nullptr, nullptr},
    };
    // The title bar asks before closing only while a tab holds lines: it counts this register's.
    struct Attached {
        explicit Attached(SellTabsProvider* tabs) { TitleBarSession::instance().attachTabs(tabs); }
        ~Attached() { TitleBarSession::instance().attachTabs(nullptr); }
    } attached(&tabs);
    ASSERT_TRUE(open(categorized));
    int scanned = 0;
    scan(QStringLiteral("628100000001%1").arg(scanned++));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " closed by " + (c.closer ? c.closer : "Escape"));
        QTest::qWait(300);
        if (c.opener) ASSERT_TRUE(kit.click(QString::fromLatin1(c.opener)));
        else kit.key(c.openKey);
        ASSERT_TRUE(opened(c.dialog));
        if (c.before) clickIn(c.dialog, c.before);
        if (c.typed) kit.type(QString::fromLatin1(c.typed));
        if (c.closer) clickIn(c.dialog, c.closer);
        else kit.key(Qt::Key_Escape);
        ASSERT_TRUE(closed(c.dialog));
        QTest::qWait(400);  // the closing animation has ended and the focus settled
        ASSERT_GE(lineCount(), 1u) << "a question answered no emptied the basket";
        kit.key(Qt::Key_F7);
        ASSERT_TRUE(opened("tenderDialog")) << "F7 was not heard";
        kit.key(Qt::Key_Escape);
        ASSERT_TRUE(closed("tenderDialog"));
        QTest::qWait(400);
        // Six items for eleven cases: a scan may add to a line already there.
        const qint64 before = tabs.activeTab()->totalQuantity();
        scan(QStringLiteral("628100000001%1").arg(scanned++ % 6));
        ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->totalQuantity() == before + 1; })) << "the scan was lost";
    }
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

// Escape clears a mistyped code first; only on an empty field does it reach the basket, and a
// basket with lines asks before it empties. Enter on an unknown code says so.
TEST_P(SellWindowSaleTest, EscapeClearsTheTypedCodeBeforeItAsksToEmptyTheBasket) {
    ASSERT_TRUE(open(false));
    scan(QStringLiteral("6281000000010"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    QTest::qWait(300);
    auto* field = kit.item(QStringLiteral("quickSearchField"));
    ASSERT_TRUE(field);
    const auto fieldText = [&] { return field->property("text").toString(); };

    struct Said final : AlertStack {
        QStringList messages;
        void showAlert(const MessageData& data, bool) override { messages << data.message; }
    };
    auto said = std::make_shared<Said>();
    AlertStack::install(said);
    scan(QStringLiteral("9999999999994"));
    const bool told = ViewKit::waitFor([&] { return !said->messages.isEmpty(); });
    AlertStack::install(nullptr);
    ASSERT_TRUE(told) << "Enter on an unknown code said nothing";
    EXPECT_TRUE(said->messages.front().contains(QStringLiteral("9999999999994")));
    EXPECT_EQ(fieldText(), QStringLiteral("9999999999994"));
    kit.key(Qt::Key_Escape);
    QTest::qWait(300);
    EXPECT_EQ(fieldText(), QString()) << "the typo stayed";
    EXPECT_EQ(lineCount(), 1u) << "the basket went with the typo";
    EXPECT_FALSE(kit.object(QStringLiteral("resetLinesQuestion")));

    // On the emptied field Escape asks; yes empties the basket.
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(opened("resetLinesQuestion"));
    EXPECT_EQ(lineCount(), 1u);
    clickIn("resetLinesQuestion", "sellDialogShell.primary");
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 0; }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, AfterEachDialogTheKeysAndTheScannerAreTheCategorizedRegisters) { keysComeBackAfterEachDialog(true); }
TEST_P(SellWindowSaleTest, AfterEachDialogTheKeysAndTheScannerAreTheFlatRegisters) { keysComeBackAfterEachDialog(false); }

TEST_P(SellWindowSaleTest, TheSidePanelShowsTheDiscountWithVat) {
    ASSERT_TRUE(open(false));
    scan(QStringLiteral("6281000000010"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    ASSERT_TRUE(kit.click(QStringLiteral("sideDiscountTile")));
    ASSERT_TRUE(opened("invoiceDiscountDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("invoiceDiscount.included")));
    kit.type(QStringLiteral("1.15"));
    clickIn("invoiceDiscountDialog", "sellDialogShell.primary");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("sideDiscountWithTax"))->isVisible(); }));
    EXPECT_TRUE(kit.item(QStringLiteral("sideDiscountWithTax"))->property("text").toString().contains(QStringLiteral("1.15")));
    shot("side-discount");
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, ACategoryAndATileDraggedAfterALongPressAreStoredInTheirNewPlaces) {
    db().database().execute("UPDATE categories SET reorderIndex = 0 WHERE id = 'drinks'", Json::array());
    int position = 1;
    for (const char* id : {"bakery", "dairy", "fruit"}) {
        Category c;
        c.id = QString::fromLatin1(id);
        c.name = QString::fromLatin1(id);
        c.nameEn = c.name;
        c.reorderIndex = position++;
        db().database().insertRow("categories", c.toMap());
    }
    ASSERT_TRUE(open(true));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("category3")) && kit.item(QStringLiteral("itemTile6")); }));

    // A tap selects, it does not drag: nothing is stored.
    const QStringList categoriesBefore = column("SELECT id FROM categories ORDER BY reorderIndex, name");
    drag(centre(kit.item(QStringLiteral("category1"))), centre(kit.item(QStringLiteral("category2"))));
    QTest::qWait(200);
    EXPECT_EQ(column("SELECT id FROM categories ORDER BY reorderIndex, name"), categoriesBefore);

    // The first category held and dropped on the third lands in the third place.
    longPressDrag(QStringLiteral("category0"), QStringLiteral("category2"));
    const QStringList categories = {QStringLiteral("bakery"), QStringLiteral("dairy"), QStringLiteral("drinks"), QStringLiteral("fruit")};
    ASSERT_TRUE(ViewKit::waitFor([&] { return column("SELECT id FROM categories ORDER BY reorderIndex") == categories; }))
        << column("SELECT id FROM categories ORDER BY reorderIndex").join(',').toStdString();
    EXPECT_EQ(count("SELECT MAX(reorderIndex) FROM categories"), 3);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("category2")) != nullptr; }));
    QTest::qWait(200);
    shot("11-category-dragged");

    // Tiles by name: Cheese, Drink 0 … Drink 5; Cheese held and dropped on the fourth tile.
    longPressDrag(QStringLiteral("itemTile0"), QStringLiteral("itemTile3"));
    const QStringList items = {QStringLiteral("d0"), QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("cheese"),
                               QStringLiteral("d3"), QStringLiteral("d4"), QStringLiteral("d5")};
    ASSERT_TRUE(ViewKit::waitFor([&] { return column("SELECT id FROM items ORDER BY reorderIndex, name") == items; }))
        << column("SELECT id FROM items ORDER BY reorderIndex, name").join(',').toStdString();
    EXPECT_EQ(count("SELECT reorderIndex FROM items WHERE id = 'cheese'"), 3);
    // The grid shows the stored order, and a tap after the drag adds the tile under it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemTile3")) != nullptr; }));
    QTest::qWait(200);
    ASSERT_TRUE(kit.click(QStringLiteral("itemTile3")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    EXPECT_EQ(tabs.activeTab()->sellItems()[0].item, QStringLiteral("cheese"));
    shot("12-tile-dragged");
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, AnAutomaticFeeRowShowsItsAmountAndGoesByItsMarkAndTheSheetOpens) {
    FeeDefinition service;
    service.name = QStringLiteral("رسوم خدمة");
    service.nameEn = QStringLiteral("Service charge");
    service.calcMode = QStringLiteral("percentOfGross");
    service.percent = 10;
    service.autoApply = true;
    ASSERT_TRUE(db().feeHelper->createFee(service));
    ASSERT_TRUE(open(true));
    scan(QStringLiteral("6281000000015"));  // 10.00 with VAT
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1 && kit.item(QStringLiteral("feeRow0")) != nullptr; }));
    EXPECT_EQ(kit.item(QStringLiteral("feeRow0"))->property("amount").toString(), QStringLiteral("1.00"));
    ASSERT_TRUE(kit.click(QStringLiteral("feeRemove0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return tabs.activeTab()->appliedFees().empty(); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("addFeeButton"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("addFeeButton")));
    EXPECT_TRUE(opened("feesSheet"));
    // Closed before the window goes: the register still waits on its answer.
    kit.key(Qt::Key_Escape);
    EXPECT_TRUE(closed("feesSheet"));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, WithOrderNumbersOnTheOrderTypeIsAskedAndOnlyDineInAsksForATable) {
    restaurant();
    ASSERT_TRUE(open(true));
    int sold = 0;
    auto sell = [&](const char* type) {
        // Another item each time: the same item scanned again within 400 ms is dropped.
        scan(QStringLiteral("628100000001%1").arg(sold++));
        ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
        kit.key(Qt::Key_F7);
        ASSERT_TRUE(opened("tenderDialog"));
        clickIn("tenderDialog", "sellDialogShell.secondary");
        ASSERT_TRUE(opened("orderTypeQuestion"));
        clickIn("orderTypeQuestion", (std::string("orderType_") + type).c_str());
    };
    const char* kSold = "SELECT COUNT(*) FROM sales WHERE status != 'open'";
    // Take-away and delivery are sold without a table.
    for (const char* type : {"parcel", "delivery"}) {
        const qint64 before = count(kSold);
        sell(type);
        ASSERT_TRUE(ViewKit::waitFor([&] { return count(kSold) == before + 1; }, 10000)) << type;
        QObject* picker = kit.object(QStringLiteral("tablesGridDialog"));
        EXPECT_TRUE(!picker || !picker->property("visible").toBool()) << type;
        const auto row = db().database().query("SELECT orderType, tableName FROM sales ORDER BY rowid DESC LIMIT 1", Json::array()).front();
        EXPECT_EQ(qstr(row["orderType"]), QString::fromLatin1(type));
        EXPECT_TRUE(row["tableName"].is_null() || qstr(row["tableName"]).isEmpty()) << type;
        ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 0; }));
    }
    // Dine-in asks for the table and the sale carries it.
    sell("dineIn");
    ASSERT_TRUE(opened("tablesGridDialog"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("tableTile0")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("tableTile0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count(kSold) == 3; }, 10000));
    const auto row = db().database().query("SELECT orderType, tableName FROM sales ORDER BY rowid DESC LIMIT 1", Json::array()).front();
    EXPECT_EQ(qstr(row["orderType"]), QStringLiteral("dineIn"));
    EXPECT_EQ(qstr(row["tableName"]), QStringLiteral("T1"));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, ACardSaleOnAFreshChartMakesTheEPaymentAccountFromTheRefusal) {
    db().database().execute("DELETE FROM accounts WHERE accountNo = '12102'", Json::array());
    db().applicationStarted();
    User manager = *provider.user();
    manager.roles << QStringLiteral("suppliers");
    provider.setUser(manager);
    ASSERT_TRUE(open(true));
    scan(QStringLiteral("6281000000010"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    kit.key(Qt::Key_F8);
    ASSERT_TRUE(opened("ePaymentAccountDialog"));
    // It stays until answered.
    QTest::qWait(3500);
    EXPECT_TRUE(kit.object(QStringLiteral("ePaymentAccountDialog"))->property("visible").toBool());
    clickIn("ePaymentAccountDialog", "sellDialogShell.primary");
    ASSERT_TRUE(opened("printChoiceDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("printChoice.saveOnly")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM sales WHERE status != 'open'") == 1; }, 10000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE accountNo = '12102' AND parentNo = '121'"), 1);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join("\n").toStdString();
}

TEST_P(SellWindowSaleTest, AddProductOpensTheItemFormAndTheSavedItemIsSold) {
    Unit piece;
    piece.name = QStringLiteral("حبة");
    piece.nameEn = QStringLiteral("Piece");
    db().unitHelper->createUnit(piece);
    ASSERT_TRUE(open(true));
    // Closed without saving: nothing is added.
    ASSERT_TRUE(kit.click(QStringLiteral("addProductButton")));
    ASSERT_TRUE(opened("newProductDialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.close")));
    ASSERT_TRUE(closed("newProductDialog"));
    EXPECT_EQ(lineCount(), 0u);

    ASSERT_TRUE(kit.click(QStringLiteral("addProductButton")));
    ASSERT_TRUE(opened("newProductDialog"));
    QObject* form = kit.object(QStringLiteral("itemFormState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return form && !form->property("loading").toBool(); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("itemForm.name.input")) != nullptr; }));
    kit.click(kit.item(QStringLiteral("itemForm.name.input")));
    kit.type(QStringLiteral("Saffron tea"));
    form->setProperty("categoryId", QStringLiteral("drinks"));
    QQuickItem* price = kit.item(QStringLiteral("itemForm.row_0.price.input"));
    ASSERT_TRUE(price);
    kit.click(price);
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("12"));
    ASSERT_TRUE(kit.click(QStringLiteral("itemForm.save")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    EXPECT_EQ(tabs.activeTab()->sellItems()[0].name, QStringLiteral("Saffron tea"));
    EXPECT_NEAR(tabs.activeTab()->sellItems()[0].price + tabs.activeTab()->sellItems()[0].tax, 12, 0.005);
    EXPECT_TRUE(closed("newProductDialog"));
}

TEST_P(SellWindowSaleTest, ASavedQuotationAsksWhetherToResetTheTab) {
    ASSERT_TRUE(open(true));
    auto save = [&] {
        ASSERT_TRUE(kit.click(QStringLiteral("pricePreviewButton")));
        ASSERT_TRUE(opened("quotationSaveDialog"));
        QMetaObject::invokeMethod(kit.object(QStringLiteral("quotationSaveDialog")), "save");
        // The stored quotation's document is shown; closing it ends the save.
        if (opened("quotationViewer", 3000)) clickIn("quotationViewer", "viewerClose");
        ASSERT_TRUE(opened("resetAfterPreviewDialog"));
    };
    scan(QStringLiteral("6281000000010"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 1; }));
    // No keeps the tab.
    save();
    clickIn("resetAfterPreviewDialog", "sellDialogShell.secondary");
    ASSERT_TRUE(closed("resetAfterPreviewDialog"));
    QTest::qWait(200);
    EXPECT_EQ(lineCount(), 1u);
    // Yes clears it.
    save();
    clickIn("resetAfterPreviewDialog", "sellDialogShell.primary");
    ASSERT_TRUE(ViewKit::waitFor([&] { return lineCount() == 0; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM price_previews"), 2);
}

INSTANTIATE_TEST_SUITE_P(Languages, SellWindowSaleTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
