// The run screen on its own route's page, in Arabic and English: last month previewed and run by
// a click on Confirm.
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/fixed_assets_screens/fixed_assets_window.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// An asset of the kitchen, depreciated to the expense account 5112.
void storeAsset(DatabaseService& db, const QString& name, double cost, int months, const DateTime& acquired) {
    FixedAsset a;
    a.name = name;
    a.category = QStringLiteral("Kitchen");
    a.acquisitionDate = acquired;
    a.acquisitionCost = cost;
    a.usefulLifeMonths = months;
    a.assetAccountId = *db.accounts.findByNo(QStringLiteral("1101"))->id;
    a.accumDeprAccountId = *db.accounts.findByNo(QStringLiteral("126"))->id;
    a.deprExpenseAccountId = *db.accounts.findByNo(QStringLiteral("5112"))->id;
    EXPECT_TRUE(db.fixedAssetHelper->createFixedAsset(a));
}

// An oven of 1,200,000 over 1,200 months: 1,000.00 a month, bought long ago.
void storeOven(DatabaseService& db) { storeAsset(db, QStringLiteral("Oven"), 1200000, 1200, DateTime::fromCivil(2020, 1, 10)); }

class DepreciationRunView : public ::testing::TestWithParam<const char*> {
protected:
    FixedAssetsWindow window{QString::fromLatin1(GetParam())};
    ViewKit& kit = window.kit;
};

TEST_P(DepreciationRunView, LastMonthIsPreviewedAndRun) {
    DatabaseService& db = kit.database();
    storeOven(db);

    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/DepreciationRunScreen.qml"))));
    QObject* state = kit.object(QStringLiteral("depreciationRunState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("rows").toList().size() == 1; }));
    EXPECT_EQ(state->property("total").toString(), QStringLiteral("1,000.00"));
    // Every cell, heading, name or figure, starts at its column's leading edge: right in Arabic.
    const auto leading = QString::fromLatin1(GetParam()) == QLatin1String("ar") ? Qt::AlignRight : Qt::AlignLeft;
    for (const char* table : {"previewHeader", "previewList"}) {
        QList<QQuickItem*> cells, walk{kit.item(QString::fromLatin1(table))};
        while (!walk.isEmpty()) {
            QQuickItem* item = walk.takeFirst();
            cells << item;
            walk << item->childItems();
        }
        int texts = 0;
        for (const QQuickItem* cell : cells) {
            if (!cell->inherits("QQuickText")) continue;
            ++texts;
            EXPECT_EQ(cell->property("effectiveHorizontalAlignment").toInt(), int(leading))
                << table << " " << cell->property("text").toString().toStdString();
        }
        EXPECT_GE(texts, 6) << table;
    }
    // The months are named in the interface's language.
    EXPECT_EQ(state->property("monthNames").toStringList().value(2),
              QString::fromLatin1(GetParam()) == QLatin1String("ar") ? QStringLiteral("مارس") : QStringLiteral("March"));
    ASSERT_TRUE(kit.item(QStringLiteral("runConfirm"))->isEnabled());
    ASSERT_TRUE(kit.click(QStringLiteral("runConfirm")));
    const int year = state->property("year").toInt(), month = state->property("month").toInt();
    ASSERT_TRUE(ViewKit::waitFor([&] { return db.depreciationRunHelper->findRunForMonth(year, month).has_value(); }));
    EXPECT_DOUBLE_EQ(db.depreciationRunHelper->findRunForMonth(year, month)->totalAmount, 1000);
    // The entry's note in the interface's language.
    const auto entry = db.journalEntryHelper->findJournalEntry(db.depreciationRunHelper->findRunForMonth(year, month)->journalEntryId);
    const QString period = QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(entry->note, (QString::fromLatin1(GetParam()) == QLatin1String("ar") ? QStringLiteral("الإهلاك الشهري ") : QStringLiteral("Monthly depreciation ")) + period);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();

    // The history lists the run and opens its entry.
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/DepreciationRunsScreen.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("viewEntry_0")) != nullptr; }));
    EXPECT_FALSE(kit.item(QStringLiteral("runsNext"))->isEnabled());
    ASSERT_TRUE(kit.click(QStringLiteral("viewEntry_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("journalEntryView"))->property("opened").toBool(); }));
    EXPECT_EQ(kit.object(QStringLiteral("journalEntryViewState"))->property("lines").toList().size(), 2);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

// The register's "Run Depreciation" on the program's page stack, with an asset of 1,200 over 12
// months bought on the first of the month before last: the run screen lists it for last month
// and runs it. The screen's cells used to be laid out by a layout whose repeated cells were
// rebuilt under it, and the window fell over while laying the page out.
TEST_P(DepreciationRunView, FromTheRegisterTheAssetIsListedAndLastMonthRun) {
    DatabaseService& db = kit.database();
    const DateTime today = DateTime::now().toLocal();
    const int monthsNow = today.year() * 12 + today.month() - 1;
    storeAsset(db, QStringLiteral("طابعة ليزر"), 1200, 12, DateTime::fromCivil((monthsNow - 2) / 12, (monthsNow - 2) % 12 + 1, 1));

    ASSERT_TRUE(window.openOnRouteStack(QStringLiteral("/fixed-assets")));
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* row = kit.item(QStringLiteral("viewAsset_0"));
        return row && row->isVisible();
    }));
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("runDepreciationButton"), [&] { return kit.object(QStringLiteral("depreciationRunState")); }));
    QObject* state = kit.object(QStringLiteral("depreciationRunState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("rows").toList().size() == 1; }));
    QTest::qWait(300);  // the page comes to rest and is laid out
    EXPECT_EQ(state->property("total").toString(), QStringLiteral("100.00"));
    const int year = state->property("year").toInt(), month = state->property("month").toInt();
    EXPECT_EQ(year * 12 + month - 1, monthsNow - 1);
    ASSERT_TRUE(kit.clickUntil(QStringLiteral("runConfirm"), [&] { return db.depreciationRunHelper->findRunForMonth(year, month).has_value(); }));
    EXPECT_DOUBLE_EQ(db.depreciationRunHelper->findRunForMonth(year, month)->totalAmount, 100);
    // Back on the register, which reads the asset's new book value.
    ASSERT_TRUE(ViewKit::waitFor([&] {
        return kit.object(QStringLiteral("fixedAssetsState"))->property("rows").toList().value(0).toMap().value(QStringLiteral("bookValue")).toString() ==
               QStringLiteral("1,100.00");
    }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, DepreciationRunView, ::testing::Values("en", "ar"));

// scripts/screens depreciation: the run screen with last month's preview and the history with
// that run, in Arabic and in English.
TEST(Screens, RenderDepreciationScreens) {
    const QString outDir = FixedAssetsWindow::screensDir(QStringLiteral("depreciation"));
    if (outDir.isEmpty()) GTEST_SKIP() << "scripts/screens depreciation renders the run screen and its history";
    for (const char* language : {"ar", "en"}) {
        FixedAssetsWindow window{QString::fromLatin1(language)};
        ViewKit& kit = window.kit;
        storeOven(kit.database());
        const auto shoot = [&](const char* name) { EXPECT_TRUE(window.shoot(outDir, QStringLiteral("depreciation"), name)); };
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/DepreciationRunScreen.qml"))));
        shoot("run");
        kit.click(QStringLiteral("runConfirm"));
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/fixed_assets/DepreciationRunsScreen.qml"))));
        shoot("history");
    }
}

}  // namespace
}  // namespace korvi::test
