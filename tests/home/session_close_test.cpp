// Closing a shift: what the report holds, that confirming finishes the shift and opens the next
// one at the report's time, and that the home runs one flow at a time.
#include "korvi_pos/screens/home/session_close_service.h"
#include "korvi_shared/platform/app_support.h"
#include "tests/home/home_fixture.h"

#include <QCoro/QCoroSignal>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// What the report document was given, and a real one-page PDF where the document would be.
struct RenderedReport {
    // Grows across reports, unlike the other fields, which describe the latest one. A value of 0
    // shows that the flow stopped before any document was drawn.
    int calls = 0;
    DateTime at, shiftStart;
    double total = 0;
    QStringList entryTypes;
    int entryLines = 0;
};

// Drives SessionCloseService directly, and in the last test through HomeState, without a window.
// SetUp installs a renderer that records its arguments in rendered, so tests can check what a
// report would hold without reading a PDF. buildReport gathers the data and draws the file;
// confirm then takes that report and changes the stored shifts.
class SessionCloseTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        SessionCloseService::setReportRenderer([this](const QString& currency, const Device&, const DateTime& at, const QByteArray& font,
                                                      const SessionUtils& totals, const DateTime& start,
                                                      const std::vector<JournalEntry>& entries) {
            EXPECT_FALSE(currency.isEmpty());
            EXPECT_FALSE(font.isEmpty());
            ++rendered.calls;
            rendered.at = at;
            rendered.shiftStart = start;
            // The lambda's own parameter hides the fixture member of the same name; the figure
            // comes from what the service passed in.
            rendered.total = totals.totalPrice;
            // Reset on each call, because a test may build several reports and the loop below only
            // adds.
            rendered.entryTypes.clear();
            rendered.entryLines = 0;
            for (const JournalEntry& e : entries) {
                rendered.entryTypes << e.type;
                rendered.entryLines += int(e.lines.size());
            }
            const QString path = platform::appSupportFile(QStringLiteral("session.pdf"));
            QPdfWriter writer(path);
            QPainter painter(&writer);
            painter.drawText(100, 100, QStringLiteral("shift"));
            return path;
        });
    }
    void TearDown() override {
        // The renderer holds a pointer to this fixture and lives in static state, so it must be
        // gone before the fixture is.
        SessionCloseService::setReportRenderer({});
        HomeFixture::TearDown();
    }
    // Oldest first: after a close, index 0 is the finished shift and index 1 the new one.
    std::vector<Session> sessions() { return service->sessionHelper->findSessions(Json::object(), std::nullopt, QStringLiteral("started ASC")); }

    RenderedReport rendered;
    SessionUtils totals;
};

TEST_F(SessionCloseTest, TheReportHoldsTheShiftsSalesAndVouchersFromItsVeryStart) {
    logIn({"closeSession"});
    // The shift began an hour ago.
    service->session->started = service->session->started.addMicros(-3600LL * 1'000'000);
    // The start is moved both in memory and in the database, so the two agree whichever one is
    // read.
    service->sessionHelper->updateSession(*service->session);
    const DateTime start = service->session->started;
    // The start itself is included and one microsecond earlier is not. The UTC sale counts by its
    // instant, five seconds in, and the parked order is left out: 10 + 5 = 15. The 1000 and the 70
    // would show up at once in a wrong total.
    storeSale("at-start", start.toIsoQ(), 10);
    storeSale("before", start.addMicros(-1).toIsoQ(), 1000);
    storeSale("utc", QString::fromStdString(start.addMicros(5'000'000).toUtc().toIso()), 5);
    storeSale("parked", start.addMicros(1'000'000).toIsoQ(), 70, "Cash", "open");
    // The later voucher is stored first, so the expected order, cash_in then expense, proves
    // sorting by time. The entry of type sale must not appear among the vouchers.
    storeEntry("v1", "expense", start.addMicros(2'000'000).toIsoQ());
    storeEntry("v0", "cash_in", start.addMicros(1'000'000).toIsoQ());
    storeEntry("sale-entry", "sale", start.addMicros(1'000'000).toIsoQ());
    db().execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) VALUES "
                 "('l1', 'v1', 'a', '12101', 'Cash', 0, 3), ('l2', 'v1', 'b', '5', 'Exp', 3, 0)");

    SessionCloseService closer(provider, totals);
    const auto report = closer.buildReport();
    EXPECT_EQ(rendered.calls, 1);
    EXPECT_TRUE(rendered.shiftStart.sameAs(start));
    EXPECT_DOUBLE_EQ(rendered.total, 15);
    EXPECT_EQ(rendered.entryTypes, (QStringList{"cash_in", "expense"}));
    EXPECT_EQ(rendered.entryLines, 2);
    EXPECT_TRUE(QFile::exists(report.file));
    // Nothing is stored before the confirmation.
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_FALSE(sessions()[0].finished.has_value());
}

TEST_F(SessionCloseTest, ConfirmingFinishesTheShiftAndStartsTheNextAtTheReportsTime) {
    logIn({"closeSession"});
    const QString oldId = *service->session->id;
    SessionCloseService closer(provider, totals);
    const auto report = closer.buildReport();  // a shift without sales or vouchers still has its report
    // A sale made while the report is on screen belongs to the next shift.
    QTest::qWait(5);
    // The short wait above puts this sale after report.at, which is where the finished shift ends
    // and the next begins.
    storeSale("meanwhile", DateTime::now().toIsoQ(), 42);
    closer.confirm(report);

    const auto all = sessions();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(*all[0].id, oldId);
    ASSERT_TRUE(all[0].finished.has_value());
    // The old finish and the new start are the same instant, so no sale can fall between two
    // shifts.
    EXPECT_TRUE(all[0].finished->sameAs(report.at));
    EXPECT_TRUE(all[1].started.sameAs(report.at));
    EXPECT_FALSE(all[1].finished.has_value());
    EXPECT_EQ(*service->session->id, *all[1].id);

    // The second report covers the new shift and holds just the sale made in the meantime, 42.
    SessionCloseService next(provider, totals);
    next.buildReport();
    EXPECT_DOUBLE_EQ(rendered.total, 42);
}

TEST_F(SessionCloseTest, WithoutAShiftNothingIsReadAndWithoutAUserTheShiftStillFinishes) {
    SessionCloseService closer(provider, totals);
    // Nobody has signed in yet, so there is no shift; the call throws before it reaches the
    // renderer.
    EXPECT_THROW(closer.buildReport(), std::runtime_error);
    EXPECT_EQ(rendered.calls, 0);

    logIn({"closeSession"});
    const auto report = closer.buildReport();
    provider.setUser(std::nullopt);
    // The shift is finished before the missing user stops the next one from starting, so one row
    // remains and it has a finish time.
    EXPECT_THROW(closer.confirm(report), std::runtime_error);
    ASSERT_EQ(sessions().size(), 1u);
    EXPECT_TRUE(sessions()[0].finished.has_value());
}

TEST_F(SessionCloseTest, ClosePresentsTheReportAndItsConfirmation) {
    logIn({"closeSession"});
    QString shown;
    bool done = false;
    SessionCloseService closer(provider, totals);
    // The presenter is a coroutine and takes its arguments by value, as references could dangle
    // once it is suspended. This one confirms at once, as if the user had pressed the button.
    auto task = closer.closeSession([&](QString file, std::function<void()> confirm) -> QCoro::Task<void> {
        shown = file;
        confirm();
        co_return;
    });
    // The task ends through the event loop, so its end is noted in a flag and waited for.
    QCoro::connect(std::move(task), &provider, [&] { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_TRUE(shown.endsWith("session.pdf"));
    EXPECT_EQ(sessions().size(), 2u);
}

TEST_F(SessionCloseTest, TheShiftReportIsWrittenAndConfirmingPrintsItOnThePrimaryPrinter) {
    SessionCloseService::setReportRenderer({});  // the 80 mm document itself
    logIn({"closeSession"});
    PosPrinter printer;
    printer.id = QStringLiteral("p1");
    printer.address = QStringLiteral("NoSuchShiftPrinter");
    printer.isPrimary = true;
    // The only printer and marked as primary, so the print goes to it and its address can be
    // recognised in the alert.
    service->printers = {printer};
    SessionCloseService closer(provider, totals);
    const auto report = closer.buildReport();
    EXPECT_EQ(report.file, platform::appSupportFile(QStringLiteral("session.pdf")));
    EXPECT_TRUE(readAll(report.file).startsWith("%PDF"));
    closer.confirm(report);
    // The print runs in the background; this printer does not exist, so its failure is shown.
    const auto printed = [&] {
        // Every alert is searched, since others may have been shown before the printer's.
        for (const MessageData& m : alerts->shown)
            if (m.message.contains(QStringLiteral("NoSuchShiftPrinter"))) return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(printed, 30000));
    // The failed print does not undo the close: the old shift and the new one are both stored.
    EXPECT_EQ(sessions().size(), 2u);
    // The report was made for this close alone: it does not stay in the application's folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(report.file); }, 30000));
}

TEST_F(SessionCloseTest, TheHomeRunsOneFlowAtATimeAndCancelKeepsTheShift) {
    logIn({"closeSession"});
    const QString shiftId = *service->session->id;
    HomeState home(&provider, &router, nullptr);
    // Attached before closeShift, which emits the signal before it returns; that is why the counts
    // below are read without waiting.
    QSignalSpy ready(&home, &HomeState::reportReady);
    EXPECT_TRUE(home.closeShift());
    EXPECT_TRUE(home.closing());
    EXPECT_FALSE(home.canCloseShift());  // the button goes while the report is open
    // Refused while the first flow is open: still one signal and one rendered report.
    EXPECT_FALSE(home.closeShift());
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(rendered.calls, 1);

    // Closing the viewer without confirmClose is a cancel: the flow ends and the shift stays as it
    // was.
    home.reportClosed();  // Cancel
    EXPECT_FALSE(home.closing());
    EXPECT_TRUE(home.canCloseShift());
    EXPECT_EQ(*service->session->id, shiftId);
    EXPECT_EQ(sessions().size(), 1u);

    EXPECT_TRUE(home.closeShift());
    home.confirmClose();  // the viewer's main button, then the viewer closes
    // Also follows a confirmed close, where it only ends the flow: there are two shifts, and the
    // new one can be closed in turn.
    home.reportClosed();
    EXPECT_EQ(sessions().size(), 2u);
    EXPECT_NE(*service->session->id, shiftId);
    EXPECT_TRUE(home.shiftOpen());
    EXPECT_TRUE(home.canCloseShift());
}

}  // namespace
}  // namespace korvi::test
