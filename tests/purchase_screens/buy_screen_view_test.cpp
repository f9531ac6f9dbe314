// The purchase entry and the purchases list in a real window, in Arabic and English, driven by
// keys and clicks: two scans through the wedge, F6 with the unit choice, a supplier picked, a
// discount typed, F9 saving Dual; the list searched, a document viewed and a partial return.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/documents/buy_entry_state.h"
#include "korvi_pos/screens/documents/documents_registration.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/purchase_screens/purchase_fixture.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class PurchaseShop {
public:
    explicit PurchaseShop(const QString& language) : kit(language, 1400, 900) {
        installUiKit(kit.view().engine());
        registerDocumentTypes();
        registerFinanceTypes();
        registerCatalogTypes();
        DatabaseService& db = kit.database();
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        device.currentSell = QStringLiteral("000000000");
        device.currentBuy = QStringLiteral("000000000");
        db.deviceHelper->createDevice(device);
        db.initDevice();
        db.database().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
            db.database().insertRow("accounts", accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"}).toMap());
        });
        db.applicationStarted();
        db.database().execute("INSERT INTO items (id, name, type, qty, unit, taxPerc, expiryReminderEnabled) VALUES "
                              "('w', 'Water', 'item', 10, 'w-u', 15, 1), ('r', 'Rice', 'item', 0, 'r-bag', 0, 0)");
        db.database().execute("INSERT INTO item_units (id, item, unitId, name, qty, serialNo, purchasePrice) VALUES "
                              "('w-u', 'w', 'uom', 'Bottle', 1, '111', 100), ('r-bag', 'r', 'uom', 'Bag', 1, '222', 50),"
                              " ('r-sack', 'r', 'uom2', 'Sack', 10, '333', 450)");
        Account s = accountFromSeed({"21101", "Al Noor Trading", "creditor", "budget", false, false, "211"});
        s.phone = QStringLiteral("0551234567");
        db.accountHelper->createAccount(s);
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("buy"), QStringLiteral("purchases"), QStringLiteral("sellEdit")};
        provider.init(db, kit.settings(), &kit.locale());
        provider.setUser(db.userHelper->createUser(u));
        TitleBarSession::instance().attach(&provider, nullptr);
        kit.setContextProperty("appProvider", &provider);
    }
    ~PurchaseShop() { TitleBarSession::instance().attach(nullptr, nullptr); }

    BuyEntryState* buy() const { return qobject_cast<BuyEntryState*>(kit.object(QStringLiteral("buyState"))); }
    QQuickItem* loadBuy() {
        QQuickItem* root = kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/documents/BuyScreen.qml")));
        if (root) {
            presenter = std::make_shared<ScriptedBuyPresenter>();
            buy()->setPresenter(presenter);
        }
        return root;
    }
    // The focus leaves the text field for the screen, as a click outside it would.
    void leaveField() {
        if (QQuickItem* f = kit.view().activeFocusItem()) f->setFocus(false);
        kit.item("buyHotkeys")->forceActiveFocus();
    }
    void scan(const QString& code) {
        kit.type(code);
        kit.key(Qt::Key_Return);
    }
    Item item(const char* id) {
        return *kit.database().itemHelper->findItemById(QString::fromLatin1(id));
    }
    static QQuickItem* shown(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (!child->isVisible()) continue;
            if (child->objectName() == name) return child;
            if (QQuickItem* found = shown(child, name)) return found;
        }
        return nullptr;
    }
    void shoot(const QString& name) {
        const QString outDir = qEnvironmentVariable("KORVI_SCREENS_DIR");
        if (outDir.isEmpty()) return;
        QTest::qWait(600);
        kit.view().grabWindow().save(QDir(outDir).filePath(name + QLatin1Char('-') + kit.locale().locale() + ".png"));
    }

    ViewKit kit;
    AppProvider provider;
    std::shared_ptr<ScriptedBuyPresenter> presenter;
};

class BuyScreenViewTest : public ::testing::TestWithParam<const char*>, public PurchaseShop {
protected:
    BuyScreenViewTest() : PurchaseShop(QString::fromLatin1(GetParam())) {}
};

TEST_P(BuyScreenViewTest, ScansSearchesAndSavesDualByKeys) {
    ASSERT_TRUE(loadBuy());
    EXPECT_EQ(buy()->suppliers().size(), 1);
    scan("111");
    scan("111");
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 1 && buy()->lines()[0].qty == 2; }));

    presenter->searches = {item("r")};
    presenter->unitIds = {QStringLiteral("r-sack")};
    kit.key(Qt::Key_F6);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 2; }));
    EXPECT_EQ(buy()->lines()[0].unit, "r-sack");
    EXPECT_TRUE(presenter->asked.contains("unit"));

    // F9 without a supplier does nothing.
    kit.key(Qt::Key_F9);
    EXPECT_EQ(kit.database().purchaseHelper->countPurchases(), 0);

    // The supplier from the drop-down.
    QQuickItem* supplierField = kit.item("buySupplier")->findChild<QQuickItem*>("dropdownField");
    ASSERT_TRUE(supplierField);
    kit.click(supplierField);
    kit.type("Noor");
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(ViewKit::waitFor([&] { return (entry = shown(kit.view().contentItem(), "dropdownEntry_0")) != nullptr; }, 3000))
        << "no supplier entry";
    kit.click(entry);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->supplierName() == "Al Noor Trading"; }));

    // A discount typed as written: focus selects the field's "0.00", which the keys replace.
    kit.click("buyDiscount");
    QTest::qWait(20);
    kit.type("2.5");
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->discountText() == "2.5"; }));
    EXPECT_EQ(kit.item("buyDiscount")->property("text").toString(), "2.5");
    shoot(QStringLiteral("buy-lines"));

    // Back on the screen: F9 stores one Dual purchase and the screen resets.
    leaveField();
    kit.key(Qt::Key_F9);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().purchaseHelper->countPurchases() == 1; }))
        << buy()->message().toStdString();
    const Buy stored = kit.database().purchaseHelper->findPurchases().at(0);
    EXPECT_EQ(stored.type, "Dual");
    // Stored in cents: the total, the cash half on the cent and the e-payment what it leaves.
    EXPECT_DOUBLE_EQ(stored.total, 677.38);
    EXPECT_DOUBLE_EQ(stored.cash, 338.69);
    EXPECT_DOUBLE_EQ(stored.ePayment, 338.69);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().empty(); }));
    EXPECT_EQ(kit.object("buySnackText")->property("text").toString(), kit.locale().s().savedSuccessfully());
    EXPECT_EQ(kit.item("buyDiscount")->property("text").toString(), "0.00");
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// The program's own dialogs, as F6 opens them: a unit's barcode finds its item, and the unit
// choice shows what each unit costs to buy.
TEST_P(BuyScreenViewTest, F6FindsAnItemByAUnitsBarcodeAndOffersItsUnitsAtCost) {
    kit.database().database().execute("UPDATE item_units SET price = 70 WHERE id = 'r-bag'");
    kit.database().database().execute("UPDATE item_units SET price = 600 WHERE id = 'r-sack'");
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/documents/BuyScreen.qml"))));
    DialogService dialogs(kit.view().engine(), kit.root());
    DialogService::setRoot(&dialogs);
    auto opened = [&](const char* name) {
        const bool open = ViewKit::waitFor([&] {
            QObject* found = kit.object(QString::fromLatin1(name));
            return found && found->property("opened").toBool();
        });
        QTest::qWait(100);  // laid out before it is clicked
        return open;
    };
    kit.key(Qt::Key_F6);
    ASSERT_TRUE(opened("searchDialog"));
    kit.type(QStringLiteral("333"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("search.card0")) != nullptr; })) << "no item for the barcode";
    EXPECT_EQ(kit.item(QStringLiteral("search.card1")), nullptr);
    EXPECT_TRUE(kit.click(QStringLiteral("search.card0")));
    ASSERT_TRUE(opened("unitDialog"));
    EXPECT_EQ(kit.object(QStringLiteral("unit.price0"))->property("text").toString(), QStringLiteral("50.00"));
    EXPECT_EQ(kit.object(QStringLiteral("unit.price1"))->property("text").toString(), QStringLiteral("450.00"));
    shoot(QStringLiteral("buy-unit-at-cost"));
    EXPECT_TRUE(kit.click(QStringLiteral("unit.card1")));
    EXPECT_TRUE(kit.click(QStringLiteral("sellDialogShell.primary")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 1; }));
    EXPECT_EQ(buy()->lines()[0].unit, "r-sack");
    EXPECT_DOUBLE_EQ(buy()->lines()[0].price, 450);
    DialogService::setRoot(nullptr);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(BuyScreenViewTest, RowsEditByTapsAndRAndEscapeReset) {
    ASSERT_TRUE(loadBuy());
    scan("111");
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 1; }));
    presenter->numbers = {4.0};
    QQuickItem* qtyCell = nullptr;
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* row = kit.item("buyLine_0");
        return row && (qtyCell = row->findChild<QQuickItem*>("qty")) != nullptr;
    }));
    kit.click(qtyCell);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines()[0].qty == 4; }));
    shoot(QStringLiteral("buy-one-line"));
    // A swipe towards the start side removes the line.
    scan("222");
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 2; }));
    QQuickItem* top = kit.item("buyLine_0");
    const QPointF centre = top->mapToScene(QPointF(top->width() / 2, top->height() / 2));
    const double direction = kit.locale().rightToLeft() ? 1 : -1;
    QTest::mousePress(&kit.view(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(&kit.view(), (centre + QPointF(direction * top->width() * 0.05 * step, 0)).toPoint(), 10);
    QTest::mouseRelease(&kit.view(), Qt::LeftButton, Qt::NoModifier,
                        (centre + QPointF(direction * top->width() * 0.6, 0)).toPoint());
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 1; }));
    EXPECT_EQ(buy()->lines()[0].unit, "w-u");

    // R types in the supplier's invoice number; on the screen it resets.
    kit.click("buySupplierInvoiceNo");
    kit.key(Qt::Key_R);
    EXPECT_EQ(buy()->lines().size(), 1u);
    leaveField();
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().empty(); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(BuyScreenViewTest, AddSupplierExpiryDateAndTheCashButton) {
    ASSERT_TRUE(loadBuy());
    // A new supplier through the account form becomes the chosen one.
    ASSERT_TRUE(kit.click("buyAddSupplier"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("buyAccountForm")->property("opened").toBool(); }));
    kit.click("accountFormName");
    kit.type("Gulf Foods");
    ASSERT_TRUE(kit.click("accountFormSave"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->supplierName() == "Gulf Foods"; }))
        << kit.object("accountFormState")->property("nameError").toString().toStdString();
    EXPECT_EQ(buy()->suppliers().size(), 2);

    // An expiry date 5 days ahead on a line of 2 of 10 in stock asks first; declining keeps none.
    scan("111");
    scan("111");
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines().size() == 1 && buy()->lines()[0].qty == 2; }));
    const QDate soon = QDate::currentDate().addDays(5);
    auto pickSoon = [&] {
        QQuickItem* chip = nullptr;
        ASSERT_TRUE(ViewKit::waitFor([&] {
            QQuickItem* row = kit.item("buyLine_0");
            return row && (chip = row->findChild<QQuickItem*>("expiry")) != nullptr && chip->isVisible();
        }));
        kit.click(chip);
        ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("buyDatePicker")->property("opened").toBool(); }));
        if (soon.month() != QDate::currentDate().addDays(30).month()) {
            const int steps = (QDate::currentDate().addDays(30).year() * 12 + QDate::currentDate().addDays(30).month()) -
                              (soon.year() * 12 + soon.month());
            for (int i = 0; i < steps; ++i) ASSERT_TRUE(kit.click("datePicker.previous"));
        }
        QQuickItem* day = nullptr;
        ASSERT_TRUE(ViewKit::waitFor([&] { return (day = shown(kit.view().contentItem(), QStringLiteral("datePicker.day_%1").arg(soon.day()))); }));
        kit.click(day);
    };
    presenter->expiryAnswers = {false, true};
    pickSoon();
    ASSERT_TRUE(ViewKit::waitFor([&] { return presenter->asked.count("expiry") == 1; }));
    EXPECT_FALSE(buy()->lines()[0].expiryDate.has_value());
    pickSoon();
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->lines()[0].expiryDate.has_value(); }));
    EXPECT_EQ(buy()->rows().at(0).toMap().value("expiryText"),
              QStringLiteral("%1/%2/%3").arg(soon.day()).arg(soon.month()).arg(soon.year()));

    // A click on Cash stores it.
    ASSERT_TRUE(kit.click("buyTender_Cash"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.database().purchaseHelper->countPurchases() == 1; }));
    const Buy stored = kit.database().purchaseHelper->findPurchases().at(0);
    EXPECT_EQ(stored.supplierName, "Gulf Foods");
    EXPECT_DOUBLE_EQ(stored.cash, 230);
    ASSERT_EQ(stored.items.size(), 1u);
    EXPECT_TRUE(stored.items[0].expiryDate.has_value());
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(BuyScreenViewTest, TheDatePillPicksADayThenATime) {
    ASSERT_TRUE(loadBuy());
    ASSERT_TRUE(kit.click("buyDatePill"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("buyDatePicker")->property("opened").toBool(); }));
    QQuickItem* day = nullptr;
    ASSERT_TRUE(ViewKit::waitFor([&] { return (day = shown(kit.view().contentItem(), "datePicker.day_1")) != nullptr; }));
    kit.click(day);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("buyTimePicker")->property("opened").toBool(); }));
    kit.item("buyHour")->setProperty("value", 9);
    kit.item("buyMinute")->setProperty("value", 5);
    ASSERT_TRUE(kit.click("buyTimeConfirm"));
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    ASSERT_TRUE(ViewKit::waitFor([&] { return buy()->dateText() == first.toString(Qt::ISODate) + "  09:05"; }))
        << buy()->dateText().toStdString();
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(BuyScreenViewTest, PurchasesListViewsAndReturnsFromARow) {
    BuyItem l;
    l.item = "w";
    l.name = "Water";
    l.unit = "w-u";
    l.unitName = "Bottle";
    l.qty = 10;
    l.price = 100;
    l.tax = 15;
    Buy b;
    b.type = "Cash";
    b.supplier = "s";
    b.supplierName = "Al Noor Trading";
    b.user = "u";
    b.userName = "Mona";
    b.total = b.cash = 1150;
    b.tax = 150;
    b.createdAt = DateTime::now();
    b.items = {l};
    const Buy stored = *kit.database().purchaseHelper->createPurchase(b);
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/documents/PurchasesScreen.qml"))));
    QObject* list = kit.object("purchasesState");
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("rows").toList().size() == 1; }));
    shoot(QStringLiteral("purchases-list"));
    ASSERT_TRUE(kit.click("view_" + stored.invoiceNo));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("purchasesViewer")->property("opened").toBool(); }));
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.object("purchasesViewer")->property("opened").toBool(); }));

    ASSERT_TRUE(kit.click("return_" + stored.invoiceNo));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("purchaseReturnDialog")->property("opened").toBool(); }));
    QQuickItem* plus = nullptr;
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* tile = shown(kit.view().contentItem(), "returnLine_1");
        return tile && (plus = tile->findChild<QQuickItem*>("plus")) != nullptr;
    }));
    kit.click(plus);
    kit.click(plus);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("purchaseReturnConfirm")->isEnabled(); }));
    shoot(QStringLiteral("purchase-return"));
    ASSERT_TRUE(kit.click("purchaseReturnConfirm"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("rows").toList().size() == 2; }));
    const std::vector<Buy> returns = kit.database().purchaseHelper->getTransactionsByOriginalPurchase(*stored.id);
    ASSERT_EQ(returns.size(), 1u);
    EXPECT_DOUBLE_EQ(returns[0].items.at(0).qty, 2);
    EXPECT_NEAR(returns[0].total, -230, 1e-9);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, BuyScreenViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
