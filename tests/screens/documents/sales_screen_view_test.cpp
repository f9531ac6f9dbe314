// The sales list in a real window, in Arabic and English, driven by keys and clicks: search,
// the type filter, a date range set and cleared, paging, viewing a document, an accepted sale's
// e-invoice messages, and the options leading to a partial return and a credit note.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/documents/documents_registration.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QDir>
#include <QQuickView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// A shop with a device, its chart, one item and a logged-in user, and the sales list loaded in a
// window in one language.
class SalesShop {
public:
    // Builds the shop but does not load the screen, so a test can still add sales or credentials
    // before calling load(). The device is created before initDevice(), and the QML types and the
    // appProvider context property are in place before any QML is loaded.
    explicit SalesShop(const QString& language, int width = 1400, int height = 900) : kit(language, width, height) {
        installUiKit(kit.view().engine());
        registerDocumentTypes();
        DatabaseService& db = kit.database();
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        device.currentSell = QStringLiteral("000000000");
        db.deviceHelper->createDevice(device);
        db.initDevice();
        // The whole chart of accounts goes in within one transaction instead of one per account.
        db.database().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
        });
        db.applicationStarted();
        // The item names i1-u as its unit, and the row below defines that unit with a quantity of
        // 1. The same id returns in the sale lines and in the dialogs' field names, such as
        // returnQty_i1-u.
        db.database().execute("INSERT INTO items (id, name, type, qty, unit) VALUES ('i1', 'Cola', 'item', 500, 'i1-u')");
        db.database().execute("INSERT INTO item_units (id, item, unitId, name, qty) VALUES ('i1-u', 'i1', 'uom', 'Piece', 1)");
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("sales"), QStringLiteral("sell")};
        provider.init(db, kit.settings(), &kit.locale());
        // The user goes through createUser() first, so the provider receives the stored record;
        // sell() later takes its id from the database service.
        provider.setUser(db.userHelper->createUser(u));
        TitleBarSession::instance().attach(&provider, nullptr);
        kit.setContextProperty("appProvider", &provider);
    }
    // The title bar session is one shared instance that outlives the shop. Detaching keeps it from
    // holding a pointer to this provider once the provider is gone.
    ~SalesShop() { TitleBarSession::instance().attach(nullptr, nullptr); }

    // Makes a real sale through salesHelper, with an item line that can be returned or corrected.
    // The tax is per piece: 3 pieces at 100 with 15 tax give a total of 3 * 115 = 345, paid in
    // cash, and a tax of 45. The stored sale is returned because its invoice number is part of the
    // names of the row's buttons.
    Sell sell(double qty, double price, double tax, const QString& customerName = {}) {
        Sell s;
        s.type = QStringLiteral("Cash");
        s.user = kit.database().user->id.value_or(QString());
        s.userName = QStringLiteral("Mona");
        SellItem l;
        l.item = QStringLiteral("i1");
        l.name = QStringLiteral("Cola");
        l.unit = QStringLiteral("i1-u");
        l.unitName = QStringLiteral("Piece");
        l.qty = qty;
        l.price = price;
        l.tax = tax;
        s.items = {l};
        s.total = s.cash = qty * (price + tax);
        s.tax = qty * tax;
        if (!customerName.isEmpty()) s.customerName = customerName;
        s.createdAt = DateTime::now();
        return *awaitBlocking(kit.database().salesHelper->createSale(s));
    }
    // Writes only the head of a document, with a chosen type and time and no item lines. That is
    // enough for listing, searching and paging; tests that open, return or correct a sale use
    // sell() instead.
    void storeRow(const QString& id, const QString& type, const QString& createdAt) {
        kit.database().database().execute(
            "INSERT INTO sales (id, invoiceNo, type, status, total, cash, tax, userName, createdAt, lastModified)"
            " VALUES (?, ?, ?, 'closed', 10, 10, 0, 'Mona', ?, ?)",
            Json::array({id.toStdString(), id.toStdString(), type.toStdString(), createdAt.toStdString(), createdAt.toStdString()}));
    }
    QQuickItem* load() {
        QQuickItem* root = kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/documents/SalesScreen.qml")));
        // The first page, then its count (the paginator's).
        if (root)
            ViewKit::waitFor([&] { return !state()->property("loading").toBool() && !state()->property("counting").toBool(); });
        return root;
    }
    // Looked up by object name on each call, so it may be used only once the screen has loaded.
    QObject* state() const { return kit.object(QStringLiteral("salesState")); }
    int rowCount() const { return state()->property("rows").toList().size(); }
    // Prefers the item visible on screen, since a name may also belong to a hidden one; failing
    // that, any object with the name will do. Where neither exists the result is empty, not an
    // error.
    QString text(const QString& name) {
        QObject* o = shown(kit.view().contentItem(), name);
        if (!o) o = kit.object(name);
        return o ? o->property("text").toString() : QString();
    }
    // A field of a dialog: clicked, and where the click does not give it the focus yet (the popup
    // still settling), focused as Tab would; then typed into.
    void focus(const QString& name) {
        // A dialog's rows are made again when its sale is set: the field is the one on screen.
        QQuickItem* field = nullptr;
        // The assignment inside the condition is intended: the wait ends as soon as a visible
        // field is found and leaves it in the variable.
        ASSERT_TRUE(ViewKit::waitFor([&] { return (field = shown(kit.view().contentItem(), name)) != nullptr; }));
        // On a loaded machine the field's place in the scene can still be a stale one (in Arabic
        // it was once over the list behind the dialog, and the click closed the dialog): the
        // field is clicked only where it lies inside the open dialog.
        if (insideOpenDialog(field)) kit.click(field);
        // The field is looked up again on each try, as the one clicked may have been replaced
        // meanwhile. The focus is forced only where the click did not already give it.
        ASSERT_TRUE(ViewKit::waitFor([&] {
            field = shown(kit.view().contentItem(), name);
            if (!field) return false;
            if (!field->hasActiveFocus()) field->forceActiveFocus(Qt::TabFocusReason);
            return field->hasActiveFocus();
        }));
    }
    // Compares the middle of the field with the dialog's content area, both in scene coordinates.
    // With no dialog recorded or no content found it answers false; focus() then leaves out the
    // click and sets the focus directly.
    bool insideOpenDialog(QQuickItem* field) {
        QObject* dialog = openDialog.isEmpty() ? nullptr : kit.object(openDialog);
        auto* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
        if (!content) return false;
        const QRectF area = content->mapRectToScene(content->boundingRect());
        return area.contains(field->mapToScene(QPointF(field->width() / 2, field->height() / 2)));
    }
    // Searches depth first and skips whatever lies under an invisible item, so a field in a closed
    // page or dialog is not returned even if it has the right name. The starting item itself is
    // not compared.
    static QQuickItem* shown(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (!child->isVisible()) continue;
            if (child->objectName() == name) return child;
            if (QQuickItem* found = shown(child, name)) return found;
        }
        return nullptr;
    }
    // A sale's options, one card of the chooser, and the dialog it opens.
    void choose(const Sell& sale, const char* choice, const char* dialog) {
        // The options button is named after the invoice number, so the right sale is found
        // wherever it stands in the list.
        ASSERT_TRUE(kit.click("options_" + sale.invoiceNo));
        ASSERT_TRUE(opened("documentChooser"));
        ASSERT_TRUE(kit.click(QStringLiteral("choice_") + QLatin1String(choice)));
        // The pointer leaves the list, so no row's tooltip opens over the dialog.
        QTest::mouseMove(&kit.view(), QPoint(1, 1));
        ASSERT_TRUE(opened(QString::fromLatin1(dialog)));
        // Recorded only once the dialog is fully open; focus() depends on it to decide whether a
        // click would land inside.
        openDialog = QString::fromLatin1(dialog);
    }
    // A popup done with its opening transition.
    bool opened(const QString& name) {
        // The object is checked first because it may not exist yet while the wait is running.
        return ViewKit::waitFor([&] { return kit.object(name) && kit.object(name)->property("opened").toBool(); });
    }
    // Counts in the database, not in the list, so a test can tell a document that was stored from
    // one that is merely shown.
    qint64 documents(const char* type) {
        return kit.database().database().queryValue("SELECT COUNT(*) FROM sales WHERE type = ?", Json::array({type})).get<qint64>();
    }

    // Declared before the provider, so it is destroyed after it: the provider was given the kit's
    // database, settings and locale and must not outlive them.
    ViewKit kit;
    AppProvider provider;
    QString openDialog;  // the object name of the dialog that choose() opened last
};

class SalesScreenViewTest : public ::testing::TestWithParam<const char*>, public SalesShop {
protected:
    // The test base comes first in the list of bases, so the language parameter can be read while
    // the shop is being built. Each test thus has a shop and a window of its own.
    SalesScreenViewTest() : SalesShop(QString::fromLatin1(GetParam())) {}
};

TEST_P(SalesScreenViewTest, AnEmptyListSaysSoWithoutAPaginator) {
    ASSERT_TRUE(load());
    // The expected text is built from the locale's own strings, so the same check holds in both
    // languages.
    EXPECT_EQ(text("emptyTitle"), kit.locale().s().noFound(kit.locale().s().sales()));
    EXPECT_FALSE(kit.item("salesPaginator")->isVisible());
}

// The date and time stand whole in their column, in a narrow window too.
TEST_P(SalesScreenViewTest, TheDateIsNotCutInANarrowWindow) {
    storeRow("d1", "Cash", "2025-12-28T23:58:00.000");
    QQuickItem* root = load();
    ASSERT_TRUE(root);
    ASSERT_EQ(rowCount(), 1);
    const QString date = state()->property("rows").toList().first().toMap()["date"].toString();
    // The loaded root item is narrowed step by step while the window keeps its size.
    for (const double width : {1400.0, 1024.0, 900.0}) {
        root->setWidth(width);
        QList<QQuickItem*> cells;
        // Collects the visible items whose text is exactly the row's date. It is a std::function
        // because the lambda calls itself by name.
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            if (item->isVisible() && item->property("text").toString() == date) cells << item;
            for (QQuickItem* child : item->childItems()) find(child);
        };
        ASSERT_TRUE(ViewKit::waitFor([&] {
            // Cleared on each try, otherwise cells found in an earlier pass would be gathered
            // twice or kept after they had been replaced.
            cells.clear();
            find(root);
            return !cells.isEmpty();
        }));
        for (QQuickItem* cell : cells) EXPECT_FALSE(cell->property("truncated").toBool()) << width;
    }
}

TEST_P(SalesScreenViewTest, SearchFilterRangeAndPages) {
    // With the two rows below there are 27 sales, hence pages of 12, 12 and 3.
    for (int i = 1; i <= 25; ++i) storeRow(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')), "Cash", "2025-01-10T10:00:00.000");
    storeRow("ahm-credit", "CreditNote", "2025-01-10T10:00:00.000");
    storeRow("ahm-cash", "Cash", "2025-01-10T10:00:00.000");
    ASSERT_TRUE(load());
    EXPECT_EQ(rowCount(), 12);
    ASSERT_TRUE(kit.click("page_3"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("currentPage").toInt() == 3; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 3 && !state()->property("loading").toBool(); }));

    // Typed while page 3 is showing. The two matches would fill only part of page 1, so without
    // the return to page 1 the list would be empty.
    ASSERT_TRUE(kit.click("salesSearch"));
    kit.type("ahm");
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 2 && !state()->property("loading").toBool(); }));
    EXPECT_EQ(state()->property("currentPage").toInt(), 1);
    ASSERT_TRUE(kit.click("typeFilter"));
    for (int i = 0; i < 5; ++i) kit.key(Qt::Key_Down);  // all → cash → e-payment → delayed → return → credit
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("typeFilter").toString() == "credit"; }));
    // One row and not two: the search text stays in force beside the type filter.
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 1 && !state()->property("loading").toBool(); }));
    EXPECT_EQ(state()->property("rows").toList().first().toMap()["id"].toString(), "ahm-credit");
}

TEST_P(SalesScreenViewTest, TheRangeButtonSetsAndClearsADateRange) {
    // The previous month is used because its days 5, 12 and 13 exist whatever month it is and
    // already lie in the past.
    const QDate month = QDate::currentDate().addMonths(-1);
    auto at = [&](int day, const char* time) { return QDate(month.year(), month.month(), day).toString("yyyy-MM-dd") + "T" + time; };
    // These two times are one second apart, on either side of the midnight that ends the 12th.
    storeRow("in", "Cash", at(12, "23:59:59.000"));
    storeRow("out", "Cash", at(13, "00:00:00.000"));
    ASSERT_TRUE(load());
    ASSERT_TRUE(kit.click("rangeButton"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("rangeGrid") && kit.item("rangeGrid")->isVisible(); }));
    // The week starts on Sunday, its days named in the user's language.
    QQuickItem* sunday = kit.item("rangeWeekday_0");
    ASSERT_TRUE(sunday);
    // Qt numbers the days from Monday as 1 to Sunday as 7, while the grid's columns start with
    // Sunday as 0.
    EXPECT_EQ(sunday->property("text").toString(), QLocale(QString::fromLatin1(GetParam())).dayName(7, QLocale::ShortFormat));
    // Compares two truths: in Arabic the name must differ from "Sun", and in English it must be
    // equal to it.
    EXPECT_EQ(QString::fromLatin1(GetParam()) == QLatin1String("ar"), sunday->property("text").toString() != QStringLiteral("Sun"));
    ASSERT_TRUE(kit.click("rangePreviousMonth"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("rangeDay_5") != nullptr; }));
    ASSERT_TRUE(kit.click("rangeDay_5"));
    ASSERT_TRUE(kit.click("rangeDay_12"));
    ASSERT_TRUE(kit.click("rangeConfirm"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("hasRange").toBool(); }));
    // Both places take the same month number: for March the label reads "5/3 - 12/3".
    EXPECT_EQ(state()->property("rangeLabel").toString(), QStringLiteral("5/%1 - 12/%1").arg(month.month()));
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 1 && !state()->property("loading").toBool(); }));
    ASSERT_TRUE(kit.click("clearRange"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 2 && !state()->property("loading").toBool(); }));
}

TEST_P(SalesScreenViewTest, ViewingOpensTheDocument) {
    const Sell sale = sell(1, 100, 15);
    ASSERT_TRUE(load());
    // Keys: a row chosen, Enter opens its document, Escape closes it.
    ASSERT_TRUE(kit.click("row_0"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("salesViewer")->property("opened").toBool(); }));
    kit.key(Qt::Key_Escape);
    // Waits until the viewer is gone, not merely closing, so that the click on the view button is
    // made on the bare list.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.object("salesViewer")->property("visible").toBool(); }));
    ASSERT_TRUE(kit.click("view_" + sale.invoiceNo));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("salesViewer")->property("opened").toBool(); }));
    EXPECT_TRUE(kit.object("salesViewer")->property("file").toString().endsWith("invoice.pdf"));
}

TEST_P(SalesScreenViewTest, AWarningSaleOpensItsMessages) {
    const Sell sale = sell(1, 100, 15);
    // Set directly in the table before the screen loads, so the first load already brings the
    // warning.
    kit.database().database().execute("UPDATE sales SET zatcaStatus = 'WARNING', zatcaWarnings = ? WHERE id = ?",
                                      Json::array({R"(["[BR-KSA-37] building number"])", sale.id->toStdString()}));
    // The device gets its credentials before loading, as the e-invoice button clicked below
    // belongs to a shop that has them.
    Device d = *kit.database().device;
    d.zatcaCertificate = QStringLiteral("cert");
    d.zatcaPrivateKey = QStringLiteral("key");
    kit.database().deviceHelper->updateDevice(d);
    kit.database().initDevice();
    ASSERT_TRUE(load());
    EXPECT_TRUE(kit.item("retryFailed")->isVisible());
    ASSERT_TRUE(kit.click("zatca_" + sale.invoiceNo));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object("zatcaMessagesDialog")->property("visible").toBool(); }));
    EXPECT_EQ(text("zatcaMessagesTitle"), kit.locale().s().zatcaWarnings());
    // The stored value is a JSON array; the dialog shows its one entry with the warning sign in
    // front.
    EXPECT_EQ(text("zatcaMessagesBody"), QStringLiteral("\u26A0 [BR-KSA-37] building number"));
}

TEST_P(SalesScreenViewTest, OptionsLeadToAPartialReturnAndACreditNote) {
    const Sell sale = sell(3, 100, 15);
    ASSERT_TRUE(load());
    choose(sale, "return", "saleReturnDialog");
    focus("returnQty_i1-u");
    // Only 3 pieces were sold, so a typed 5 is brought down to 3.
    kit.type("5");
    EXPECT_EQ(text("returnQty_i1-u"), "3");
    // Selects the 3 already in the field, so that the 1 replaces it instead of being added behind
    // it.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type("1");
    EXPECT_EQ(text("returnQty_i1-u"), "1");
    ASSERT_TRUE(kit.click("returnConfirm"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 2; }));  // the list shows the return
    EXPECT_EQ(documents("Return"), 1);
    EXPECT_TRUE(kit.item("salesSnack")->isVisible());
    // One piece is returned, at 100 plus 15 tax, so the message names 115.00 out of the sale's
    // 345.
    EXPECT_TRUE(text("salesSnackText").contains("115.00"));

    choose(sale, "credit", "priceNoteDialog");
    EXPECT_EQ(kit.object("priceNoteDialog")->property("kind").toString(), "credit");
    EXPECT_FALSE(kit.item("noteConfirm")->isEnabled());
    focus("newPrice_i1-u");
    kit.type("90");
    // A button that should stay disabled gives nothing to wait for, so the test lets pending
    // events run briefly and then looks.
    QTest::qWait(50);
    EXPECT_FALSE(kit.item("noteConfirm")->isEnabled());  // no reason given yet
    // Read before the dialog closes, to be compared later with the reason stored on the note.
    const QString offered = kit.item("noteReasonChoice0")->property("text").toString();
    ASSERT_TRUE(kit.click("noteReasonChoice0"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("noteConfirm")->isEnabled(); }));
    ASSERT_TRUE(kit.click("noteConfirm"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return documents("CreditNote") == 1; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return rowCount() == 3; }));  // the list shows the note
    // The reason is kept on the note's item line, in extras, so it is read through a join with the
    // note's head.
    const Json extras = kit.database().database().queryValue(
        "SELECT i.extras FROM sales_items i JOIN sales s ON s.id = i.invoiceId WHERE s.type = 'CreditNote'");
    EXPECT_EQ(extras.get<std::string>(), offered.toStdString());
}

TEST_P(SalesScreenViewTest, RetryFailedAsksAndQueuesTheRejectedSales) {
    // Two sales are sold and then marked as rejected in the table; the count in the message below
    // comes from them.
    for (int i = 0; i < 2; ++i) {
        const Sell sale = sell(1, 100, 15);
        kit.database().database().execute("UPDATE sales SET zatcaStatus = 'ERROR' WHERE id = ?", Json::array({sale.id->toStdString()}));
    }
    Device d = *kit.database().device;
    d.zatcaCertificate = QStringLiteral("cert");
    d.zatcaPrivateKey = QStringLiteral("key");
    kit.database().deviceHelper->updateDevice(d);
    kit.database().initDevice();
    ZatcaRetryService retry(kit.database());
    kit.database().syncService().setZatcaRetry(&retry);
    ASSERT_TRUE(load());
    // The cast gives access to setHostLookup(), which the test calls directly; the other checks
    // read the state through properties.
    auto* list = qobject_cast<SalesListState*>(state());
    ASSERT_TRUE(list);
    // Put in place before the button is clicked: the lookup answers true for whatever host it is
    // given and leaves the network alone.
    list->setHostLookup([](QString) -> QCoro::Task<bool> { co_return true; });
    ASSERT_TRUE(kit.click("retryFailed"));
    ASSERT_TRUE(opened("retryConfirmDialog"));
    ASSERT_TRUE(kit.click("retryConfirm"));
    // The message carries Arabic and English together, so its English part can be looked for under
    // both languages.
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("salesSnackText").contains("2 invoice(s) queued"); }));
    // The rows change after a reload, and until then a row still marked as rejected makes the
    // check fail and be tried again.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        for (const QVariant& r : state()->property("rows").toList())
            if (r.toMap()["badgeLabelKey"] != "zatcaNotSent") return false;
        return true;
    }));
    // Takes back the pointer to the local retry service before that object is destroyed.
    kit.database().syncService().setZatcaRetry(nullptr);
}

TEST_P(SalesScreenViewTest, ADebitNoteFromTheOptions) {
    const Sell sale = sell(2, 100, 15);
    ASSERT_TRUE(load());
    choose(sale, "debit", "priceNoteDialog");
    EXPECT_EQ(kit.object("priceNoteDialog")->property("kind").toString(), "debit");
    focus("newPrice_i1-u");
    kit.type("110");
    // A reason typed by hand this time, where the credit note took one of those offered.
    focus("noteReason");
    kit.type("price fix");
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item("noteConfirm")->isEnabled(); }));
    focus("newPrice_i1-u");
    kit.key(Qt::Key_Return);  // Enter in the field confirms, like the button
    // Sent straight after the first Enter, while the first note may still be being stored.
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return documents("DebitNote") == 1; }));
    // Gives a second note time to appear, so that the count after it would notice one.
    QTest::qWait(100);
    EXPECT_EQ(documents("DebitNote"), 1);  // the second Enter stored nothing more
    const Json note = kit.database().database().query("SELECT total FROM sales WHERE type = 'DebitNote'").front();
    // The price rises from 100 to 110 on 2 pieces, which is 20, and the sale's 15 percent tax adds
    // 3.
    EXPECT_NEAR(note["total"].get<double>(), 23, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Languages, SalesScreenViewTest, ::testing::Values("en", "ar"));

// scripts/screens sales-dialogs: the list with the e-invoice column and each of its dialogs, in
// Arabic and English, written to PNG files to look at.
TEST(Screens, RenderSalesDialogs) {
    // Without a folder to write to there is nothing to produce, so an ordinary test run skips the
    // pictures.
    const QString outDir = screensDir(QStringLiteral("sales-dialogs"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens sales-dialogs sets the folder";
    for (const char* language : {"ar", "en"}) {
        // A new shop for each language, destroyed at the end of the pass, so the dialogs and sales
        // of one do not show in the other's pictures.
        SalesShop shop(QString::fromLatin1(language), 1400, 900);
        Device d = *shop.kit.database().device;
        d.zatcaCertificate = QStringLiteral("cert");
        d.zatcaPrivateKey = QStringLiteral("key");
        shop.kit.database().deviceHelper->updateDevice(d);
        shop.kit.database().initDevice();
        const Sell sale = shop.sell(3, 100, 15, QStringLiteral("أحمد علي"));
        // The order counts: the sales are numbered one after another behind the first, so WARNING
        // is the second of them, and the click on the messages relies on that.
        const char* statuses[] = {"PASS", "WARNING", "ERROR", "Server Error"};
        for (const char* status : statuses) {
            const Sell other = shop.sell(1, 50, 7.5, QStringLiteral("Omar"));
            shop.kit.database().database().execute("UPDATE sales SET zatcaStatus = ?, zatcaWarnings = ? WHERE id = ?",
                                                   Json::array({status, R"(["[BR-KSA-37] building number"])", other.id->toStdString()}));
        }
        ASSERT_TRUE(shop.load());
        // The wait lets opening transitions finish before the window is grabbed. The file name
        // joins the picture and the language, for example sales-list-ar.png.
        auto shoot = [&](const char* name) {
            QTest::qWait(700);
            EXPECT_TRUE(shop.kit.view().grabWindow().save(
                QDir(outDir).filePath(QStringLiteral("sales-%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
        };
        shoot("list");
        // The first sale's number plus 2 is the one with the warning. The sum is padded back to 9
        // digits because the button's name contains the number as text: 000000001 leads to
        // 000000003.
        shop.kit.click("zatca_" + QString::number(sale.invoiceNo.toInt() + 2).rightJustified(9, QLatin1Char('0')));
        shoot("messages");
        QMetaObject::invokeMethod(shop.kit.object("zatcaMessagesDialog"), "close");
        shop.kit.click("options_" + sale.invoiceNo);
        shoot("chooser");
        shop.kit.click("choice_return");
        shop.kit.item("returnQty_i1-u")->forceActiveFocus();
        shop.kit.type("1");
        shoot("return");
        QMetaObject::invokeMethod(shop.kit.object("saleReturnDialog"), "close");
        shop.kit.click("options_" + sale.invoiceNo);
        // Here no picture is taken of the chooser, so its opening has to be waited for separately
        // before a card is clicked.
        QTest::qWait(400);
        shop.kit.click("choice_credit");
        shop.kit.item("newPrice_i1-u")->forceActiveFocus();
        shop.kit.type("90");
        shoot("credit");
        QMetaObject::invokeMethod(shop.kit.object("priceNoteDialog"), "close");
        shop.kit.click("rangeButton");
        shoot("range");
    }
}

}  // namespace
}  // namespace korvi::test
