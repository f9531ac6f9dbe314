// The run history: pages of 15 by month newest first, Next after a full page only, the users'
// names looked up once, and a run's entry opened or reported gone.
#include "korvi_pos/screens/finance/journal_entry_view_state.h"
#include "korvi_pos/screens/fixed_assets/depreciation_runs_state.h"
#include "tests/finance_screens/finance_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

// Writes run rows straight into the table, so a test picks the number of runs and their user
// without assets or real monthly runs.
class DepreciationRunsScreen : public FinanceFixture {
protected:
    // Runs for `count` months back from December 2025, all by `userId`, posting one entry.
    void storeRuns(int count, const QString& userId) {
        // One balanced entry of 10 serves all the runs, so each row has an entry to open. A failed
        // ASSERT here leaves only this helper, and the calling test carries on.
        const auto posted = journal().createJournalEntry(entry({{"5112", 10, 0}, {"126", 0, 10}}));
        ASSERT_TRUE(posted);
        for (int i = 0; i < count; ++i) {
            DepreciationRun run;
            run.id = QStringLiteral("run-%1").arg(i);
            // Steps back one month per run: i = 0 gives 2025-12, i = 11 gives 2025-01 and i = 12
            // wraps to 2024-12.
            run.year = 2025 - i / 12;
            run.month = 12 - i % 12;
            // The day stays within 1 to 28, a valid January date for any count.
            run.runAt = DateTime::fromCivil(2026, 1, 1 + i % 28, 9, 30);
            run.runByUser = userId;
            run.journalEntryId = *posted->id;
            run.assetCount = 1;
            run.totalAmount = 10;
            db().insertRow("depreciation_runs", run.toMap());
        }
    }
    QStringList months(const DepreciationRunsState& s) {
        QStringList out;
        for (const QVariant& r : s.rows()) out << r.toMap()[QStringLiteral("yearMonth")].toString();
        return out;
    }
};

TEST_F(DepreciationRunsScreen, PagesOfFifteenNewestMonthFirst) {
    struct Case {
        int runs;
        int firstPage, secondPage;
        bool nextOnFirst;
    };
    // Exactly 15 runs still turn Next on, as a full first page does, and the second page is then
    // empty.
    const Case cases[] = {{0, 0, 0, false}, {15, 15, 0, true}, {16, 15, 1, true}};
    const User mona = logIn();
    for (const auto& c : cases) {
        // Run ids restart at run-0 in each case, so the previous case's rows must go first.
        db().execute("DELETE FROM depreciation_runs");
        storeRuns(c.runs, *mona.id);
        DepreciationRunsState s;
        s.setProviderObject(&provider);
        s.load();
        EXPECT_EQ(s.rows().size(), c.firstPage) << c.runs;
        EXPECT_FALSE(s.hasPrevious());
        EXPECT_EQ(s.hasNext(), c.nextOnFirst) << c.runs;
        if (c.runs > 0) {
            EXPECT_EQ(months(s).front(), QStringLiteral("2025-12"));
        }
        s.next();
        if (!c.nextOnFirst) continue;
        EXPECT_EQ(s.page(), 2);
        EXPECT_EQ(s.rows().size(), c.secondPage) << c.runs;
        EXPECT_TRUE(s.hasPrevious());
        EXPECT_FALSE(s.hasNext());
        if (c.secondPage) {
            // The sixteenth run has i = 15: year 2025 - 1 and month 12 - 3, so 2024-09.
            EXPECT_EQ(months(s).front(), QStringLiteral("2024-09"));
        }
        // One user looked up once, whatever the paging.
        s.previous();
        EXPECT_EQ(s.userLookups(), c.runs > 0 ? 1 : 0);
        EXPECT_EQ(s.rows()[0].toMap()[QStringLiteral("user")].toString(), mona.name);
    }
    EXPECT_EQ(DepreciationRunsState::yearMonth(2025, 3), QStringLiteral("2025-03"));
}

TEST_F(DepreciationRunsScreen, EntryOpensOrIsReportedGone) {
    // No user is stored under this id, so the row shows the id itself in place of a name.
    storeRuns(1, QStringLiteral("gone-user"));
    DepreciationRunsState s;
    s.setProviderObject(&provider);
    s.load();
    EXPECT_EQ(s.rows()[0].toMap()[QStringLiteral("user")].toString(), QStringLiteral("gone-user"));
    JournalEntryViewState view;
    view.setProviderObject(&provider);
    ASSERT_TRUE(s.showEntry(&view, 0));
    EXPECT_EQ(view.lineMaps().size(), 2);

    // The run row and the loaded page stay as they were; only the entry behind them disappears.
    db().execute("DELETE FROM journal_entry_lines");
    db().execute("DELETE FROM journal_entries");
    // Attached after the successful opening, so the single message counted belongs to the failed
    // one.
    QSignalSpy messages(&s, &DepreciationRunsState::message);
    EXPECT_FALSE(s.showEntry(&view, 0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Journal entry not found."));
}

}  // namespace
}  // namespace korvi::test
