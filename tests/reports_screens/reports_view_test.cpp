// "/reports" in a real window, in Arabic and English: it opens on the shifts, a shift's report is
// previewed, a sales report is generated from days picked in the calendar, and the tax report
// shows inside the shell with its breakdown.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/reports/reports_registration.h"
#include "korvi_pos/screens/reports/tax_report_state.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/reports_screens/reports_window.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class ReportsViewTest : public ::testing::TestWithParam<const char*> {
protected:
    bool visible(const char* name) { return w.visible(name); }
    bool viewerOpen() { return w.viewerOpen(); }
    void closeViewer() { w.closeViewer(); }
    void pickDay(const char* field, const QString& day) { ASSERT_TRUE(w.pickDay(field, day)); }

    ReportsWindow w{GetParam()};
    ViewKit& kit = w.kit;
};

TEST_P(ReportsViewTest, ShiftsSalesAndTaxReportThroughTheWindow) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return visible("shiftsTable"); }));
    QObject* shifts = kit.object(QStringLiteral("shiftsState"));
    ASSERT_TRUE(shifts);
    EXPECT_EQ(shifts->property("total").toInt(), 2);
    const QString inProgress =
        QString::fromLatin1(GetParam()) == QStringLiteral("en") ? QStringLiteral("In Progress") : QStringLiteral("قيد التشغيل");
    QStringList ends;
    for (int row = 0; row < 2; ++row) ends << kit.item(QStringLiteral("shiftEnd_%1").arg(row))->property("text").toString();
    EXPECT_EQ(ends.count(inProgress), 1) << ends.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(visible("shiftsPager"));

    // The open shift's report in the preview.
    ASSERT_TRUE(kit.click(QStringLiteral("viewShift_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return viewerOpen(); }, 20000));
    closeViewer();

    // Sales: two days from the calendar, then Generate.
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_1")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.object(QStringLiteral("salesReportPage")) != nullptr; }));
    QQuickItem* generate = kit.item(QStringLiteral("generateButton"));
    ASSERT_TRUE(generate);
    EXPECT_FALSE(generate->isEnabled());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    pickDay("startDayField", today);
    pickDay("endDayField", today);
    // The calendar asked for the finish day by that name.
    EXPECT_EQ(kit.object(QStringLiteral("reportDayPicker"))->property("title").toString(), kit.locale().s().finishTime());
    ASSERT_TRUE(ViewKit::waitFor([&] { return generate->isEnabled(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("generateButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return viewerOpen(); }, 20000));
    closeViewer();

    // The tax report inside the same shell, with its breakdown.
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_5")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.taxLoaded(); }, 20000));
    EXPECT_TRUE(visible("reportsShell"));
    ASSERT_TRUE(kit.click(QStringLiteral("breakdownToggle")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return visible("breakdownCard"); }));
    EXPECT_TRUE(kit.item(QStringLiteral("breakdownLine_1"))->property("text").toString().startsWith(QStringLiteral("216 (")));
    // The document's labels are those of the language shown when a load starts.
    const QString title = TaxReportPageState::currentLabels().title;
    kit.setLanguage(QString::fromLatin1(GetParam()) == QStringLiteral("en") ? QStringLiteral("ar") : QStringLiteral("en"));
    EXPECT_NE(TaxReportPageState::currentLabels().title, title);
    ASSERT_TRUE(kit.click(QStringLiteral("refreshButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.taxLoaded(); }, 20000));
    kit.setLanguage(QString::fromLatin1(GetParam()));

    // Back to the shifts: a new page that reads again.
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return visible("shiftsTable"); }));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportsViewTest, ::testing::Values("ar", "en"));

// scripts/screens reports: the shifts, the sales and inventory forms and the tax report, in Arabic and English.
TEST(Screens, RenderReports) {
    const QString outDir = screensDir(QStringLiteral("reports"));
    if (outDir.isEmpty()) GTEST_SKIP() << "scripts/screens reports";
    for (const char* language : {"ar", "en"}) {
        ReportsWindow w(language);
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
        const QString lang = QString::fromLatin1(language);
        const auto shot = [&](const char* name) {
            QTest::qWait(900);
            EXPECT_TRUE(w.kit.view().grabWindow().save(QDir(outDir).filePath(QStringLiteral("reports-%1-%2.png").arg(QLatin1String(name), lang))));
        };
        shot("shifts");
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_1")));
        QTest::qWait(300);
        ASSERT_TRUE(w.pickDay("startDayField", QDate::currentDate().addDays(-7).toString(Qt::ISODate)));
        shot("sales");
        ASSERT_TRUE(w.kit.click(QStringLiteral("endDayField")));
        shot("day-picker");
        w.kit.key(Qt::Key_Escape);
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_3")));
        QTest::qWait(300);
        ASSERT_TRUE(w.pickDay("startDayField", QDate::currentDate().addDays(-7).toString(Qt::ISODate)));
        ASSERT_TRUE(w.pickDay("endDayField", QDate::currentDate().toString(Qt::ISODate)));
        shot("inventory");
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_4")));
        shot("statement");
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_5")));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.taxLoaded(); }, 20000));
        ASSERT_TRUE(w.kit.click(QStringLiteral("breakdownToggle")));
        shot("tax");
    }
}

}  // namespace
}  // namespace korvi::test
