// The asset detail's Postings and Disposal tabs and the defaults screen in a real window, in
// Arabic and English: the postings listed, the disposal dialog sent to the defaults and back,
// an asset sold with keys and clicks, and the two defaults picked and saved.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/fixed_assets_screens/fixed_assets_window.h"

namespace korvi::test {
namespace {

// Cost 10,000.00 over 10 months, 5,000.00 charged before the program's runs; February's run
// brings it to 6,000.00.
FixedAsset storeOven(DatabaseService& db) {
    const auto id = [&db](const char* no) { return *db.accounts.findByNo(QString::fromLatin1(no))->id; };
    FixedAsset a;
    a.name = QStringLiteral("Oven");
    a.category = QStringLiteral("Kitchen");
    a.acquisitionDate = DateTime::fromCivil(2024, 1, 15);
    a.acquisitionCost = 10000;
    a.usefulLifeMonths = 10;
    a.accumulatedDepreciation = 5000;
    a.assetAccountId = id("1101");
    a.accumDeprAccountId = id("126");
    a.deprExpenseAccountId = id("5112");
    const FixedAsset stored = *db.fixedAssetHelper->createFixedAsset(a);
    db.depreciationRunHelper->runDepreciation(2024, 2, QStringLiteral("u1"), QStringLiteral("Mona"));
    markMonthsRun(db, 2024, 3);
    return stored;
}

void setDefaults(DatabaseService& db) {
    Device d = *db.device;
    d.gainOnDisposalAccountId = *db.accounts.findByNo(QStringLiteral("4101"))->id;
    d.lossOnDisposalAccountId = *db.accounts.findByNo(QStringLiteral("5111"))->id;
    db.deviceHelper->updateDevice(d);
}

// The two tabs side by side, as the detail hosts them.
QByteArray tabsHost(const QString& assetId) {
    return QStringLiteral(R"(
import Korvi.Finance
import "qrc:/korvi_pos/screens/fixed_assets"
Item {
    id: host
    width: 1400; height: 900
    property int disposedCount: 0
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    FixedAssetPostingsTab { objectName: "postingsTab"; x: 0; width: 680; height: parent.height; assetId: "%1" }
    FixedAssetDisposalTab { objectName: "disposalTab"; x: 700; width: 700; height: parent.height; assetId: "%1"; onDisposed: host.disposedCount++ }
}
)").arg(assetId).toUtf8();
}

class FixedAssetTabsView : public ::testing::TestWithParam<const char*> {
protected:
    QQuickItem* pickerField(const char* picker) {
        return qobject_cast<QQuickItem*>(findObject(kit.item(QString::fromLatin1(picker)), QStringLiteral("accountField")));
    }
    void typeInto(QQuickItem* field, const QString& text) { world.typeInto(field, text); }
    bool dialogOpen() { return kit.object(QStringLiteral("fixedAssetDisposalDialog"))->property("opened").toBool(); }

    FixedAssetsWindow world{QString::fromLatin1(GetParam())};
    ViewKit& kit = world.kit;
    Router& router = world.router;
};

TEST_P(FixedAssetTabsView, PostingsListedAndTheAssetSoldOnceTheDefaultsAreSet) {
    DatabaseService& db = kit.database();
    const FixedAsset oven = storeOven(db);
    router.push(QStringLiteral("/fixed-assets"));  // the register, where the detail is shown
    QQuickItem* root = kit.loadQml(tabsHost(*oven.id));
    ASSERT_TRUE(root);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("fixedAssetPostingsState"))->property("rows").toList().size() == 1; }));
    EXPECT_EQ(kit.object(QStringLiteral("fixedAssetPostingsState"))->property("rows").toList()[0].toMap()[QStringLiteral("amount")],
              QStringLiteral("1,000.00"));

    // No gain and loss accounts yet: the banner leads to the defaults screen, and back.
    ASSERT_TRUE(kit.click(QStringLiteral("disposeButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return dialogOpen(); }));
    EXPECT_TRUE(kit.item(QStringLiteral("defaultsBanner"))->isVisible());
    EXPECT_FALSE(kit.item(QStringLiteral("disposalSave"))->isEnabled());
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("openDefaults"), [&] { return router.currentRoute() == QStringLiteral("/fixed-assets-defaults"); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !dialogOpen(); }));
    setDefaults(db);
    router.pop();
    ASSERT_TRUE(ViewKit::waitFor([&] { return dialogOpen(); }));
    EXPECT_FALSE(kit.item(QStringLiteral("defaultsBanner"))->isVisible());

    // Sold for 5,000.00 into the bank account. What is typed into the untouched field is the amount.
    QQuickItem* proceeds = kit.item(QStringLiteral("proceedsField"));
    typeInto(proceeds, QStringLiteral("1000"));
    EXPECT_EQ(proceeds->property("text").toString(), QStringLiteral("1000"));
    EXPECT_EQ(kit.object(QStringLiteral("fixedAssetDisposalState"))->property("proceedsAmountText").toString(), QStringLiteral("1,000.00"));
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("5000.555"));
    EXPECT_EQ(proceeds->property("text").toString(), QStringLiteral("5000.55"));
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    kit.key(Qt::Key_Backspace);
    EXPECT_EQ(kit.object(QStringLiteral("fixedAssetDisposalState"))->property("outcomeText").toString(), QStringLiteral("1,000.00"));
    typeInto(pickerField("proceedsAccountPicker"), QStringLiteral("12201"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] {
        return kit.object(QStringLiteral("fixedAssetDisposalState"))->property("proceedsAccount").toMap()[QStringLiteral("accountNo")] == QStringLiteral("12201");
    }));
    ASSERT_TRUE(kit.click(QStringLiteral("disposalSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return db.fixedAssetHelper->findFixedAsset(*oven.id)->status == QStringLiteral("disposed"); }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return root->property("disposedCount").toInt() == 1 && !dialogOpen(); }));
    const auto disposed = db.fixedAssetHelper->findFixedAsset(*oven.id);
    EXPECT_DOUBLE_EQ(*disposed->disposalProceeds, 5000);
    const auto lines = db.journalEntryHelper->loadLinesFor(*disposed->disposalJournalEntryId);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].accountNo, QStringLiteral("4101"));
    EXPECT_DOUBLE_EQ(lines[3].credit, 1000);

    // The tab turns to the disposal and its entry.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("disposedView"))->isVisible(); }));
    EXPECT_TRUE(kit.item(QStringLiteral("disposalLine_3")) != nullptr);
    EXPECT_FALSE(kit.item(QStringLiteral("notDisposedView"))->isVisible());
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

TEST_P(FixedAssetTabsView, DefaultsPickedByKeysAndSaved) {
    DatabaseService& db = kit.database();
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/FixedAssetsDefaultsScreen.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("gainPicker")) && kit.item(QStringLiteral("gainPicker"))->isVisible(); }));
    EXPECT_FALSE(kit.item(QStringLiteral("defaultsSave"))->isEnabled());
    typeInto(pickerField("gainPicker"), QStringLiteral("4101"));
    kit.key(Qt::Key_Return);
    EXPECT_FALSE(kit.item(QStringLiteral("defaultsSave"))->isEnabled());
    typeInto(pickerField("lossPicker"), QStringLiteral("5111"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("defaultsSave"))->isEnabled(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("defaultsSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("defaultsSavedAt"))->isVisible(); }));
    const Json row = *db.database().queryOne("SELECT gainOnDisposalAccountId, lossOnDisposalAccountId FROM device");
    EXPECT_EQ(row["gainOnDisposalAccountId"], db.accounts.findByNo(QStringLiteral("4101"))->id->toStdString());
    EXPECT_EQ(row["lossOnDisposalAccountId"], db.accounts.findByNo(QStringLiteral("5111"))->id->toStdString());
    EXPECT_TRUE(kit.item(QStringLiteral("defaultsSavedAt"))->property("text").toString().startsWith(QStringLiteral("\u2713 ")));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FixedAssetTabsView, ::testing::Values("en", "ar"));

// scripts/screens fixed-disposal: the disposal dialog over the tabs, the disposed tab and the
// defaults screen, in Arabic and in English.
TEST(Screens, RenderFixedAssetDisposal) {
    const QString outDir = FixedAssetsWindow::screensDir(QStringLiteral("fixed-disposal"));
    if (outDir.isEmpty()) GTEST_SKIP() << "scripts/screens fixed-disposal renders the disposal tabs, dialog and defaults";
    for (const char* language : {"ar", "en"}) {
        FixedAssetsWindow world{QString::fromLatin1(language)};
        ViewKit& kit = world.kit;
        DatabaseService& db = kit.database();
        const FixedAsset oven = storeOven(db);
        ASSERT_TRUE(kit.loadQml(tabsHost(*oven.id)));
        kit.click(kit.item(QStringLiteral("disposeButton")));
        EXPECT_TRUE(world.shoot(outDir, QStringLiteral("fixed-disposal"), "banner"));
        setDefaults(db);
        QObject* rules = kit.object(QStringLiteral("fixedAssetDisposalState"));
        QMetaObject::invokeMethod(rules, "refreshDefaults");
        QMetaObject::invokeMethod(rules, "typeProceeds", Q_ARG(QString, QStringLiteral("3000")));
        EXPECT_TRUE(world.shoot(outDir, QStringLiteral("fixed-disposal"), "dialog"));
        QMetaObject::invokeMethod(rules, "chooseProceedsAccount", Q_ARG(QString, *db.accounts.findByNo(QStringLiteral("12201"))->id));
        rules->setProperty("notes", QStringLiteral("Sold to the bakery"));
        bool posted = false;
        QMetaObject::invokeMethod(rules, "confirm", Q_RETURN_ARG(bool, posted));
        EXPECT_TRUE(posted);
        EXPECT_TRUE(world.shoot(outDir, QStringLiteral("fixed-disposal"), "disposed"));
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/FixedAssetsDefaultsScreen.qml"))));
        EXPECT_TRUE(world.shoot(outDir, QStringLiteral("fixed-disposal"), "defaults"));
    }
}

}  // namespace
}  // namespace korvi::test
