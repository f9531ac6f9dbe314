// A long account statement in a real window, in Arabic and English: the preview opens on its first
// page while the rest is made, with the pages so far and the rows left, and neither saving nor
// printing until the whole statement is there; closing that preview stops the making.
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_shared/platform/app_support.h"
#include "tests/reports_screens/reports_window.h"
#include "tests/support/screens_dir.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// `n` entries of today on the cash account against sales.
void addTodaysEntries(ReportsWindow& w, int n) {
    SqliteDatabase& db = w.kit.database().database();
    const QString cash = *w.kit.database().accounts.findByNo(QStringLiteral("12101"))->id;
    const DateTime start = DateTime::now().toLocal().startOfDay();
    db.transaction([&] {
        for (int i = 0; i < n; ++i) {
            const std::string id = "je-" + std::to_string(i), when = start.addMicros(qint64(i) * 1000000).toLocal().toIso();
            db.execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, syncStatus, "
                       "lastModified) VALUES (?, ?, ?, 'sale', 'u1', 'Mona', ?, 1, ?)",
                       Json::array({id, QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')).toStdString(), when, when, when}));
            db.execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) "
                       "VALUES (?, ?, ?, '12101', 'الخزينة الرئيسية', 10, 0), (?, ?, 'x', '421', 'المبيعات', 0, 10)",
                       Json::array({id + "a", id, cash.toStdString(), id + "b", id}));
        }
    });
}

class LongStatementViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void addEntries(int n) { addTodaysEntries(w, n); }
    QQuickItem* item(const char* name) { return w.kit.item(QString::fromLatin1(name)); }

    ReportsWindow w{GetParam()};
};

TEST_P(LongStatementViewTest, TheFirstPageShowsWhileTheRestIsMade) {
    addEntries(4000);
    ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
    ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_4")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return w.kit.object(QStringLiteral("accountStatementState")) != nullptr; }));
    auto* form = qobject_cast<AccountStatementReportState*>(w.kit.object(QStringLiteral("accountStatementState")));
    ASSERT_TRUE(form);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ASSERT_TRUE(form->pickDay(true, today));
    ASSERT_TRUE(form->pickDay(false, today));
    form->loadData(QStringLiteral("12101"));
    ASSERT_FALSE(form->accounts().isEmpty());
    form->chooseAccount(0);

    for (const bool closeEarly : {true, false}) {
        QFile::remove(platform::appSupportFile(QStringLiteral("statement.pdf")));
        QQuickItem* generate = item("generateButton");
        ASSERT_TRUE(ViewKit::waitFor([&] { return generate->isEnabled(); }));
        ASSERT_TRUE(w.kit.click(QStringLiteral("generateButton")));
        // The first page, with the figures moving and the document's buttons held back.
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.viewerOpen(); }, 30000));
        ASSERT_TRUE(form->busy());
        QObject* viewer = w.kit.object(QStringLiteral("reportViewer"));
        EXPECT_TRUE(viewer->property("file").toString().endsWith(QStringLiteral("statement.first.pdf")));
        EXPECT_FALSE(item("viewerPrint")->isEnabled());
        EXPECT_FALSE(item("viewerSave")->isEnabled());
        ASSERT_TRUE(ViewKit::waitFor([&] { return !item("viewerProgress")->property("text").toString().isEmpty() || !form->busy(); }));
        if (closeEarly) {
            ASSERT_TRUE(form->busy());
            EXPECT_TRUE(item("viewerProgress")->isVisible());
            // "Page n of N · r rows left", N the statement's final count.
            const QString total = QString::number(form->generator().progress()->totalPages());
            EXPECT_TRUE(item("viewerProgress")->property("text").toString().contains(total))
                << item("viewerProgress")->property("text").toString().toStdString();
            const auto progress = form->generator().progress();
            ASSERT_TRUE(w.kit.click(QStringLiteral("viewerCancel")));
            ASSERT_TRUE(ViewKit::waitFor([&] { return !w.viewerOpen(); }));
            EXPECT_FALSE(form->busy());  // its making stopped
            QTest::qWait(800);
            EXPECT_FALSE(w.viewerOpen());
            // Only a statement whose last page was written before the click may stand; a loaded
            // machine can get there between the check above and the click.
            if (QFile::exists(platform::appSupportFile(QStringLiteral("statement.pdf"))))
                EXPECT_EQ(progress->pages(), progress->totalPages());
            continue;
        }
        // Left open, the whole statement takes the first page's place.
        ASSERT_TRUE(ViewKit::waitFor([&] { return !form->busy(); }, 60000));
        EXPECT_TRUE(w.viewerOpen());
        EXPECT_EQ(viewer->property("file").toString(), platform::appSupportFile(QStringLiteral("statement.pdf")));
        EXPECT_TRUE(item("viewerPrint")->isEnabled());
        EXPECT_FALSE(item("viewerProgress")->isVisible());
        w.closeViewer();
    }
    EXPECT_TRUE(w.kit.warnings().isEmpty()) << w.kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LongStatementViewTest, ::testing::Values("ar", "en"));

// scripts/screens long-statement: the preview of a statement still being made, in Arabic and English.
TEST(Screens, RenderLongStatementPreview) {
    const QString outDir = screensDir(QStringLiteral("long-statement"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens long-statement";
    for (const char* language : {"ar", "en"}) {
        ReportsWindow w(language);
        addTodaysEntries(w, 20000);
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/reports/ReportsScreen.qml"))));
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_4")));
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.kit.object(QStringLiteral("accountStatementState")) != nullptr; }));
        auto* form = qobject_cast<AccountStatementReportState*>(w.kit.object(QStringLiteral("accountStatementState")));
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        form->pickDay(true, today);
        form->pickDay(false, today);
        form->loadData(QStringLiteral("12101"));
        form->chooseAccount(0);
        form->generate();
        ASSERT_TRUE(ViewKit::waitFor([&] { return w.viewerOpen(); }, 30000));
        QTest::qWait(1200);
        EXPECT_TRUE(w.kit.view().grabWindow().save(
            QDir(outDir).filePath(QStringLiteral("reports-long-statement-%1.png").arg(QString::fromLatin1(language)))));
        form->setShown(false);
    }
}

}  // namespace
}  // namespace korvi::test
