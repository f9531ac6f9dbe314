// The inventory tab of "/reports" in a real window, in Arabic and English: Generate stays locked
// until both days are picked, a category and then an item are chosen, the roll is chosen, and
// the report opens in the preview.
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "tests/reports_screens/reports_window.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Runs once per language code. The parameter is already set when the fixture is constructed, so
// the window member can take it directly.
class InventoryReportViewTest : public ::testing::TestWithParam<const char*> {
protected:
    // The catalog is stored before the test loads the screen, so the tab finds it when it reads
    // its categories. Item ids are the lowercase names, and no unit rows are added.
    void SetUp() override {
        SqliteDatabase& db = w.kit.database().database();
        Category c;
        c.id = QStringLiteral("drinks");
        c.name = QStringLiteral("Drinks");
        db.insertRow("categories", c.toMap());
        for (const char* name : {"Tea", "Coffee"}) {
            Item item;
            item.id = QString::fromLatin1(name).toLower();
            item.name = QString::fromLatin1(name);
            item.qty = 10;
            item.category = QStringLiteral("drinks");
            db.insertRow("items", item.toMap());
        }
    }
    // Looked up afresh on each call, and null until the inventory tab has been created, which the
    // test uses to know the tab is there.
    QObject* state() { return kit.object(QStringLiteral("inventoryReportState")); }

    // Must stay declared before kit, which is a reference into it.
    ReportsWindow w{GetParam()};
    ViewKit& kit = w.kit;
};

TEST_P(InventoryReportViewTest, PickDaysCategoryItemAndRollThenPreview) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
    // The screen opens on the shifts tab; the click on the navigation row waits until that has
    // been laid out.
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.visible("shiftsTable"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_3")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state() != nullptr; }));
    QQuickItem* generate = kit.item(QStringLiteral("generateButton"));
    ASSERT_TRUE(generate);
    EXPECT_FALSE(generate->isEnabled());
    // One category has loaded, yet the item picker stays hidden because none has been chosen.
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("categories").toList().size() == 1; }));
    EXPECT_FALSE(w.visible("itemPicker"));

    // The same day serves as start and end, so a range of one day is enough to unlock the button.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(w.pickDay("startDayField", today));
    ASSERT_TRUE(w.pickDay("endDayField", today));
    ASSERT_TRUE(ViewKit::waitFor([&] { return generate->isEnabled(); }));
    // Compared with the localized string rather than a literal, so the check holds in both
    // languages.
    EXPECT_EQ(generate->property("text").toString(), kit.locale().s().generateReport(QStringLiteral("A4")));

    ASSERT_TRUE(kit.click(QStringLiteral("categoryPickerControl")));
    // The entries exist on screen only once the picker has opened, so each click on an entry waits
    // for it to be visible.
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.visible("categoryPickerEntry_0"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("categoryPickerEntry_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.visible("itemPicker"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("itemPickerControl")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.visible("itemPickerEntry_1"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("itemPickerEntry_1")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return state()->property("itemIndex").toInt() == 1; }));

    ASSERT_TRUE(kit.click(QStringLiteral("format_80mm")));
    EXPECT_EQ(generate->property("text").toString(), kit.locale().s().generateReport(QStringLiteral("80mm")));
    ASSERT_TRUE(kit.click(QStringLiteral("generateButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.viewerOpen(); }, 20000));
    // The path is read while the viewer is open, since closing it removes the file.
    const QString report = kit.object(QStringLiteral("reportViewer"))->property("file").toString();
    EXPECT_TRUE(QFileInfo(report).fileName().startsWith(QStringLiteral("inventory_report_80mm_")));
    ASSERT_TRUE(QFile::exists(report));
    w.closeViewer();
    // The report was the preview's own: it goes with it.
    EXPECT_TRUE(ViewKit::waitFor([&] { return !QFile::exists(report); }));
    // Any QML warning gathered along the way fails the test, even when every step worked.
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, InventoryReportViewTest, ::testing::Values("ar", "en"));

// scripts/screens long-inventory: the preview of a long A4 report while its pages are counted,
// in Arabic and English.
TEST(Screens, RenderLongInventoryPreview) {
    const QString outDir = screensDir(QStringLiteral("long-inventory"));
    // Without an output directory this is skipped, so an ordinary test run doesn't pay for the
    // large catalog.
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens long-inventory";
    for (const char* language : {"ar", "en"}) {
        ReportsWindow w(language);
        SqliteDatabase& db = w.kit.database().database();
        db.transaction([&] {
            // Enough items to keep the report busy while both pictures are taken; stock cycles
            // from 0 to 39, so some items have none.
            for (int i = 0; i < 20000; ++i) {
                Item item;
                item.id = QStringLiteral("i%1").arg(i);
                item.name = QStringLiteral("صنف %1").arg(i);
                item.qty = i % 40;
                db.insertRow("items", item.toMap());
            }
        });
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_3")));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_TRUE(w.pickDay("startDayField", today));
        ASSERT_TRUE(w.pickDay("endDayField", today));
        ASSERT_TRUE(w.kit.click(QStringLiteral("generateButton")));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.viewerOpen(); }, 30000));
        // While the pages are counted, then while they are drawn.
        for (const char* phase : {"counting", "drawing"}) {
            // Fixed pauses, not conditions: 150 ms after the viewer opens, then 4 seconds more.
            // The phase is not checked, so on a much faster or slower machine a picture may show
            // another stage. The string_view makes this compare text instead of pointers.
            QTest::qWait(phase == std::string_view("counting") ? 150 : 4000);
            // Gives names such as reports-long-inventory-counting-ar.png, one for each phase and
            // language.
            EXPECT_TRUE(w.kit.view().grabWindow().save(QDir(outDir).filePath(
                QStringLiteral("reports-long-inventory-%1-%2.png").arg(QString::fromLatin1(phase), QString::fromLatin1(language)))));
        }
        // Closed before the window goes out of scope and the next language opens its own.
        w.closeViewer();
    }
}

}  // namespace
}  // namespace korvi::test
