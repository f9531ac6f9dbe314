// The register on its route's page, in Arabic and English: an asset added through the form by
// keys and clicks, opened, edited from its detail and found again; a user without "suppliers"
// sees no changing action.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/fixed_assets_screens/fixed_assets_window.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Drives the fixed-asset register, detail, form and disposal dialog through a real window by
// clicks and keys, then compares what the page shows with what the database holds. The fixture
// builds one window per test in the language of the test's parameter, and the helpers reach QML
// items by their object names. Because pages, saves and lists change over time, each step waits
// for a visible or stored result before the next input is sent. Assets come either through the
// form or directly from storeAsset. The last test makes pictures instead of checks and runs only
// when a screenshot folder was asked for.
const QUrl kRegister(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/FixedAssetsScreen.qml"));

// Stores an asset without the form, for tests that need given figures and an acquisition date in
// the past. The three accounts are looked up by number and dereferenced unchecked, so the chart
// must already hold 1101, 126 and 5112. The life is fixed at 36 months; cost and accumulated
// depreciation are taken as given, so the book value is their difference.
FixedAsset storeAsset(DatabaseService& db, const QString& name, double cost, double accumulated, const DateTime& acquired) {
    FixedAsset a;
    a.name = name;
    a.category = QStringLiteral("Kitchen");
    a.acquisitionDate = acquired;
    a.acquisitionCost = cost;
    a.accumulatedDepreciation = accumulated;
    a.usefulLifeMonths = 36;
    a.assetAccountId = *db.accounts.findByNo(QStringLiteral("1101"))->id;
    a.accumDeprAccountId = *db.accounts.findByNo(QStringLiteral("126"))->id;
    a.deprExpenseAccountId = *db.accounts.findByNo(QStringLiteral("5112"))->id;
    return *db.fixedAssetHelper->createFixedAsset(a);
}

class FixedAssetsView : public ::testing::TestWithParam<const char*> {
protected:

    // A page pushed or popped has come to rest: the stack takes no clicks while it moves.
    bool settled() {
        return ViewKit::waitFor([&] { return !kit.object(QStringLiteral("fixedAssetsPages"))->property("busy").toBool(); });
    }
    // An item that does not exist counts as not shown, just like a hidden one. That lets callers
    // poll for a page not yet created, but it also means that a false answer says something only
    // once the page around the item is known to be up.
    bool shown(const char* objectName) {
        QQuickItem* item = kit.item(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    // Types into a field of the form: its text replaced by `text`.
    void typeInto(const char* objectName, const QString& text) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on after the failure is recorded.
        ASSERT_TRUE(kit.click(QString::fromLatin1(objectName)));
        // Select all comes first, so that the typed text replaces a default such as the life's 60
        // instead of being added to it.
        kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.type(text);
    }
    // Picks an account by typing its number and confirming with Return. Nothing is selected first,
    // so this suits a picker that is still empty; one that already holds an account needs Ctrl+A
    // before typing.
    void chooseAccount(const char* picker, const char* accountNo) {
        ASSERT_TRUE(kit.click(QString::fromLatin1(picker)));
        kit.type(QString::fromLatin1(accountNo));
        kit.key(Qt::Key_Return);
    }
    // An empty list gives an empty map rather than a failure, so waits can call this before the
    // rows have been read.
    QVariantMap firstRow() { return kit.object(QStringLiteral("fixedAssetsState"))->property("rows").toList().value(0).toMap(); }

    // Must stay declared before the three references below: members are initialised in order of
    // declaration, and those bind to parts of this window.
    FixedAssetsWindow window{QString::fromLatin1(GetParam())};
    ViewKit& kit = window.kit;
    AppProvider& provider = window.provider;
    Router& router = window.router;
};

TEST_P(FixedAssetsView, AddOpenEditAndFindAgain) {
    DatabaseService& db = kit.database();
    ASSERT_TRUE(kit.load(kRegister));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("fixedAssetsEmpty"); }));

    ASSERT_TRUE(kit.click(QStringLiteral("addFixedAssetButton")));
    // The acquisition note marks the form for a new asset; the edit further down waits for the
    // same form without it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("assetNameFieldInput") && shown("acquisitionNote"); }));
    ASSERT_TRUE(settled());
    QObject* form = kit.object(QStringLiteral("fixedAssetFormState"));
    EXPECT_EQ(form->property("life").toString(), QStringLiteral("60"));
    typeInto("assetNameFieldInput", QStringLiteral("Oven"));
    typeInto("assetCategoryFieldInput", QStringLiteral("Kitchen"));
    // The cost field keeps two decimals and drops the rest while typing: the third decimal 5 and
    // the letter x are refused, leaving 12000.50.
    typeInto("assetCostFieldInput", QStringLiteral("12000.505x"));
    EXPECT_EQ(kit.item(QStringLiteral("assetCostFieldInput"))->property("text").toString(), QStringLiteral("12000.50"));
    // The letter is dropped here too, so the life becomes 12. The stored asset and the 12 rows of
    // the schedule both confirm it later.
    typeInto("assetLifeFieldInput", QStringLiteral("1a2"));
    chooseAccount("assetAccountPickerField", "1101");
    chooseAccount("accumAccountPickerField", "126");
    // One account in two roles is refused in the red box.
    chooseAccount("expenseAccountPickerField", "126");
    ASSERT_TRUE(kit.click(QStringLiteral("formSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("formError"); }));
    // The refused save must leave nothing behind, which also makes the later count of 1 prove that
    // the corrected save stored the asset.
    EXPECT_EQ(db.fixedAssetHelper->countFixedAssets(), 0);
    // The picker still holds 126, so its text is selected first and 5112 replaces it.
    ASSERT_TRUE(kit.click(QStringLiteral("expenseAccountPickerField")));
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("5112"));
    kit.key(Qt::Key_Return);
    // The condition reads the database, not the page, so the step ends only when the asset is
    // really stored.
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("formSave"), [&] { return db.fixedAssetHelper->countFixedAssets() == 1; }));

    // Back on the register's page 1 with the new asset.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetFormScreen")) == nullptr && shown("viewAsset_0"); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(firstRow().value(QStringLiteral("name")).toString(), QStringLiteral("Oven"));
    // The form takes plain digits, while the row shows the cost grouped by thousands: 12000.50
    // becomes 12,000.50.
    EXPECT_EQ(firstRow().value(QStringLiteral("cost")).toString(), QStringLiteral("12,000.50"));
    const FixedAsset stored = db.fixedAssetHelper->findFixedAssets(Json::object()).front();
    EXPECT_EQ(stored.usefulLifeMonths, 12);
    EXPECT_EQ(stored.deprExpenseAccountId, *db.accounts.findByNo(QStringLiteral("5112"))->id);

    // The detail with its schedule, then an edit that the detail shows at once.
    ASSERT_TRUE(kit.click(QStringLiteral("viewAsset_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("editAssetButton") && shown("scheduleList"); }));
    ASSERT_TRUE(settled());
    // This pointer is used again after the edit form has been opened on top, so it relies on the
    // detail staying alive underneath. It must not be used once Escape has closed the detail.
    QObject* detail = kit.object(QStringLiteral("fixedAssetDetailState"));
    EXPECT_EQ(detail->property("schedule").toList().size(), 12);
    EXPECT_TRUE(shown("disposeAssetButton"));
    ASSERT_TRUE(kit.click(QStringLiteral("editAssetButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("assetNameFieldInput") && !shown("acquisitionNote"); }));
    // The form is visible before its asset has been read, so typing waits until loading is over
    // and the stored name is in place.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !kit.object(QStringLiteral("fixedAssetFormState"))->property("loading").toBool(); }));
    ASSERT_TRUE(settled());
    typeInto("assetNameFieldInput", QStringLiteral("Big oven"));
    // Watches the detail under the form: its name has to change through the save alone, without
    // the page being opened again.
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("formSave"), [&] { return detail->property("name").toString() == QStringLiteral("Big oven"); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetFormScreen")) == nullptr && shown("editAssetButton"); }));
    ASSERT_TRUE(settled());

    // Escape closes the detail; the register reads its page again.
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetDetailScreen")) == nullptr; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return firstRow().value(QStringLiteral("name")).toString() == QStringLiteral("Big oven"); }));
    ASSERT_TRUE(settled());

    // The search by keys, and the disposed assets by the toggle.
    ASSERT_TRUE(kit.click(QStringLiteral("fixedAssetsSearch")));
    kit.type(QStringLiteral("zzz"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("fixedAssetsEmpty"); }));
    // One Backspace for each typed z empties the search, and the asset comes back.
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("viewAsset_0"); }));
    // The only asset is still active, so the disposed list is empty.
    ASSERT_TRUE(kit.click(QStringLiteral("showDisposed")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("fixedAssetsEmpty"); }));
    // A warning collected at any point of the run fails the test, and its text is printed with the
    // failure.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// From the register's row to the detail, its Dispose button, the disposal dialog: the scrapped
// asset turns disposed in the detail and leaves the active list.
TEST_P(FixedAssetsView, ScrappedFromTheDetailLeavesTheActiveList) {
    DatabaseService& db = kit.database();
    // The book value is 10,000 - 6,000 = 4,000, which becomes the loss when the asset is scrapped.
    const FixedAsset oven = storeAsset(db, QStringLiteral("Oven"), 10000, 6000, DateTime::fromCivil(2024, 1, 15));
    // Starts at the month of acquisition and fills up to the month before the current one, so no
    // month is left to be depreciated before the disposal.
    markMonthsRun(db, 2024, 1);
    // The device gets its gain and loss accounts before the page loads, through a changed copy
    // that the helper then stores.
    Device d = *db.device;
    d.gainOnDisposalAccountId = db.accounts.findByNo(QStringLiteral("4101"))->id;
    d.lossOnDisposalAccountId = db.accounts.findByNo(QStringLiteral("5111"))->id;
    ASSERT_TRUE(db.deviceHelper->updateDevice(d));
    ASSERT_TRUE(kit.load(kRegister));
    ASSERT_TRUE(ViewKit::waitFor([&] { return firstRow().value(QStringLiteral("name")).toString() == QStringLiteral("Oven"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("viewAsset_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("disposeAssetButton"); }));
    ASSERT_TRUE(settled());

    // The dialog may not exist at the first look, hence the null check. Its "opened" turns true
    // only when the opening transition has ended, so the next click does not meet a moving dialog.
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("disposeAssetButton"), [&] {
        QObject* dialog = kit.object(QStringLiteral("fixedAssetDisposalDialog"));
        return dialog && dialog->property("opened").toBool();
    }));
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("modeScrap"), [&] {
        return kit.object(QStringLiteral("fixedAssetDisposalState"))->property("mode").toString() == QStringLiteral("scrap");
    }));
    ASSERT_TRUE(kit.click(QStringLiteral("disposalSave")));
    // The asset is read afresh from the database at each look; the copy in oven keeps the values
    // from before the disposal.
    ASSERT_TRUE(ViewKit::waitFor([&] { return db.fixedAssetHelper->findFixedAsset(*oven.id)->status == QStringLiteral("disposed"); }));
    QObject* detail = kit.object(QStringLiteral("fixedAssetDetailState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !detail->property("active").toBool() && !shown("disposeAssetButton"); }));
    const auto lines = db.journalEntryHelper->loadLinesFor(*db.fixedAssetHelper->findFixedAsset(*oven.id)->disposalJournalEntryId);
    ASSERT_EQ(lines.size(), 3u);  // accumulated 6,000 and loss 4,000 against the asset's 10,000
    const auto entry = db.journalEntryHelper->findJournalEntry(*db.fixedAssetHelper->findFixedAsset(*oven.id)->disposalJournalEntryId);
    // The note is stored as text in the language of the window that made the disposal, so the
    // expected words depend on the parameter.
    EXPECT_EQ(entry->note, QString::fromLatin1(GetParam()) == QLatin1String("ar") ? QStringLiteral("استبعاد الأصل Oven") : QStringLiteral("Disposal of Oven"));
    EXPECT_FALSE(entry->serialNo.isEmpty());

    ASSERT_TRUE(kit.click(QStringLiteral("disposalTabButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("disposedView"); }));
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetDetailScreen")) == nullptr; }));
    // The register still lists active assets, and its only one has been disposed, so it is now
    // empty.
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("fixedAssetsEmpty"); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(FixedAssetsView, WithoutSuppliersOnlyLookingIsOffered) {
    DatabaseService& db = kit.database();
    // Leaves a book value of 1,000 - 801 = 199, which is 19.9 percent of the cost; the row below
    // is expected to carry the tone "low" for it.
    storeAsset(db, QStringLiteral("Oven"), 1000, 801, DateTime::fromCivil(2024, 1, 15));
    User cashier;
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.password = QStringLiteral("secret-2");
    cashier.roles = {QStringLiteral("sell")};
    // Takes the place of the accountant the window logged in, and does so before the page loads,
    // so the register is built for the cashier.
    provider.setUser(db.userHelper->createUser(cashier));
    // The route opens for every signed-in user.
    EXPECT_EQ(router.resolve(QStringLiteral("/fixed-assets")), QStringLiteral("/fixed-assets"));
    EXPECT_EQ(router.resolve(QStringLiteral("/depreciation-runs")), QStringLiteral("/depreciation-runs"));

    ASSERT_TRUE(kit.load(kRegister));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("viewAsset_0"); }));
    EXPECT_TRUE(shown("fixedAssetsSearch"));
    EXPECT_TRUE(shown("showActive"));
    EXPECT_TRUE(shown("runHistoryButton"));
    // These three prove something only because the row and the permitted buttons were seen first:
    // a page not yet loaded would pass them as well.
    EXPECT_FALSE(shown("addFixedAssetButton"));
    EXPECT_FALSE(shown("runDepreciationButton"));
    EXPECT_FALSE(shown("fixedAssetsDefaultsButton"));
    EXPECT_EQ(firstRow().value(QStringLiteral("bookValue")).toString(), QStringLiteral("199.00"));
    EXPECT_EQ(firstRow().value(QStringLiteral("tone")).toString(), QStringLiteral("low"));

    ASSERT_TRUE(kit.click(QStringLiteral("viewAsset_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("scheduleList"); }));
    ASSERT_TRUE(settled());
    // Checked after the schedule is visible, for the same reason: before that, the buttons would
    // be missing for every user.
    EXPECT_FALSE(shown("editAssetButton"));
    EXPECT_FALSE(shown("disposeAssetButton"));
    EXPECT_EQ(kit.object(QStringLiteral("tileBookValueValue"))->property("text").toString(), QStringLiteral("199.00"));

    // Run History opens its route.
    kit.key(Qt::Key_Escape);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetDetailScreen")) == nullptr; }));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("runHistoryButton"), [&] { return router.currentRoute() == QStringLiteral("/depreciation-runs"); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// Runs each TEST_P above once per language; the value reaches the window through GetParam.
INSTANTIATE_TEST_SUITE_P(Languages, FixedAssetsView, ::testing::Values("en", "ar"));

// scripts/screens fixed-assets: the register, an asset's detail and the form (new, and an edit
// whose figures are locked), in Arabic and in English.
TEST(Screens, RenderFixedAssetScreens) {
    const QString outDir = FixedAssetsWindow::screensDir(QStringLiteral("fixed-assets"));
    if (outDir.isEmpty()) GTEST_SKIP() << "scripts/screens fixed-assets renders the register, the detail and the form";
    for (const char* language : {"ar", "en"}) {
        FixedAssetsWindow window{QString::fromLatin1(language)};
        ViewKit& kit = window.kit;
        DatabaseService& db = kit.database();
        // The three assets show different stages: 32,000 of 48,000 left, 5,000 of 95,000 left, and
        // a printer written down to nothing. Names in both scripts and a percent sign appear in
        // each language's pictures.
        storeAsset(db, QStringLiteral("فرن الخبز الكبير"), 48000, 16000, DateTime::fromCivil(2023, 3, 14));
        storeAsset(db, QStringLiteral("Delivery van"), 95000, 90000, DateTime::fromCivil(2022, 7, 1));
        storeAsset(db, QStringLiteral("Printer 50%"), 1200, 1200, DateTime::fromCivil(2021, 1, 5));
        DepreciationRun run;
        run.id = QStringLiteral("run-1");
        run.year = 2025;
        run.month = 12;
        run.runByUser = QStringLiteral("u1");
        // The run is written straight into its table, so no journal entries are posted for it.
        db.database().insertRow("depreciation_runs", run.toMap());
        const QString prefix = QStringLiteral("fixed-assets");
        ASSERT_TRUE(kit.load(kRegister));
        EXPECT_TRUE(window.shoot(outDir, prefix, "register"));
        kit.click(QStringLiteral("viewAsset_0"));
        EXPECT_TRUE(window.shoot(outDir, prefix, "detail"));
        kit.click(QStringLiteral("editAssetButton"));
        EXPECT_TRUE(window.shoot(outDir, prefix, "form-locked"));
        kit.key(Qt::Key_Escape);
        // shoot waits by itself before it grabs the window, but no picture follows here, so each
        // Escape gets its own pause: the first leaves the form, the second the detail, and the add
        // button can then be clicked.
        QTest::qWait(500);
        kit.key(Qt::Key_Escape);
        QTest::qWait(500);
        kit.click(QStringLiteral("addFixedAssetButton"));
        QTest::qWait(300);
        // Save is pressed with nothing filled in, so the picture shows how the new form answers
        // that.
        kit.click(QStringLiteral("formSave"));
        EXPECT_TRUE(window.shoot(outDir, prefix, "form-new"));
    }
}

}  // namespace
}  // namespace korvi::test
