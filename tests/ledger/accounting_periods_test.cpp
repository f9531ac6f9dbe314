/*
 * Checks the life of a financial period: opening the first one, validating and closing it, rolling
 * over into the next, and storing copies that come from the cloud. A test sets the period length
 * on the device record and fixes the clock with at(), then calls the period helper and reads the
 * stored result back. Journal entries posted through the fixture supply the movements that closing
 * balances and totals are worked out from. The order matters: length and clock come before the
 * period is created, since its dates follow from both.
 */
#include "tests/ledger/accounting_fixture.h"
#include "tests/support/interface_language.h"

#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"

namespace korvi::test {
namespace {

class AccountingPeriods : public AccountingFixture {
protected:
    FinancialPeriodHelper& periods() { return *service->financialPeriodHelper; }
    // Reads the device, changes one field and writes it back, so its other settings survive. A
    // device must exist, as the result is dereferenced unchecked. The value is a number of months;
    // 0 means up to the end of the calendar year.
    void setCloseEvery(qint64 months) {
        Device d = *service->deviceHelper->getDevice();
        d.closeEvery = months;
        service->deviceHelper->updateDevice(d);
    }
    // The lambda keeps its own copy of the moment, so the clock stands still until the next call
    // and does not depend on the caller's argument staying alive.
    void at(const DateTime& now) {
        periods().setClock([now] { return now; });
    }
};

TEST_F(AccountingPeriods, DefaultPeriodStartsWithThisMonth) {
    struct Case {
        qint64 closeEvery;
        DateTime end;
        const char* name;
    };
    const Case cases[] = {
        {12, DateTime::fromCivil(2025, 4, 30), "مايو 2024 - أبريل 2025"},
        {1, DateTime::fromCivil(2024, 5, 31), "مايو 2024"},
    };
    for (const auto& c : cases) {
        // Creating a default period throws while one is stored, so the second case needs an empty
        // table.
        db().execute("DELETE FROM financial_periods");
        setCloseEvery(c.closeEvery);
        // The day and hour are dropped: from 16 May 2024 at 10:00 the period starts on 1 May.
        // Twelve months from there end on 30 April 2025, one month on 31 May 2024.
        at(DateTime::fromCivil(2024, 5, 16, 10));
        const FinancialPeriod p = periods().createDefaultFinancialPeriod();
        EXPECT_TRUE(p.startDate.sameAs(DateTime::fromCivil(2024, 5, 1)));
        EXPECT_TRUE(p.endDate.sameAs(c.end));
        EXPECT_EQ(p.periodName, QString::fromUtf8(c.name));
        EXPECT_FALSE(p.isYearEnd);
        EXPECT_EQ(p.status, "open");
        // lastClosing takes the end date of the period just opened, although nothing has been
        // closed yet.
        EXPECT_TRUE(service->deviceHelper->getDevice()->lastClosing.sameAs(c.end));
        ASSERT_TRUE(p.id);
        EXPECT_TRUE(periods().getFinancialPeriodById(*p.id));
    }
    // Opening a period queues its record for sync but uses up no journal entry number.
    EXPECT_TRUE(queued().last().startsWith("financial_periods/"));
    EXPECT_EQ(storedCounter(), "000000000");
    // The period left by the last pass of the loop makes this call throw. The message is compared
    // too, which EXPECT_THROW alone would not do.
    try {
        periods().createDefaultFinancialPeriod();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Financial periods already exist");
    }
}

TEST_F(AccountingPeriods, NoPeriodLengthRunsToTheEndOfTheCalendarYear) {
    setCloseEvery(0);
    at(DateTime::fromCivil(2026, 12, 16, 10));
    const FinancialPeriod p = periods().createDefaultFinancialPeriod();
    EXPECT_TRUE(p.startDate.sameAs(DateTime::fromCivil(2026, 12, 1)));
    EXPECT_TRUE(p.endDate.sameAs(DateTime::fromCivil(2026, 12, 31))) << p.endDate.toIso().c_str();
    struct Case {
        int months;
        DateTime lastEnd, start, end;
    } cases[] = {
        {0, DateTime::fromCivil(2026, 12, 31), DateTime::fromCivil(2027, 1, 1), DateTime::fromCivil(2027, 12, 31)},
        {0, DateTime::fromCivil(2027, 3, 31), DateTime::fromCivil(2027, 4, 1), DateTime::fromCivil(2027, 12, 31)},
        {-2, DateTime::fromCivil(2027, 3, 31), DateTime::fromCivil(2027, 4, 1), DateTime::fromCivil(2027, 12, 31)},
    };
    for (const Case& c : cases) {
        // The next period starts the day after the last end. A length of zero or less runs to 31
        // December of the starting year: after 31 March 2027 it is 1 April to 31 December 2027,
        // and after 31 December 2026 it is the whole of 2027.
        const auto next = FinancialPeriodDatabase::calculateNextPeriod(c.lastEnd, c.months);
        EXPECT_TRUE(next.startDate.sameAs(c.start)) << c.months << " " << next.startDate.toIso().c_str();
        EXPECT_TRUE(next.endDate.sameAs(c.end)) << c.months << " " << next.endDate.toIso().c_str();
    }
}

// A balance the lines do not explain opens the first period; what the lines hold is counted
// once, by the first period's close, which takes in every line dated before it.
TEST_F(AccountingPeriods, DefaultOpeningBalances) {
    Account customer = accountFromSeed({"12501", "Customer", "debtor", "budget", false, false, "125"});
    service->accountHelper->createAccount(customer);
    // Written straight to the row, with no journal line behind it, so these 300 are a balance that
    // the lines cannot explain.
    db().execute("UPDATE accounts SET balance = 300 WHERE accountNo = '12501'");
    db().execute("UPDATE accounts SET balance = 500 WHERE accountNo = '4101'");
    // The SQL above bypasses the account cache, which must be reloaded before entries are posted
    // on these accounts.
    service->reloadAccountCache();
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12501", 40, 0}, {"421", 0, 40}})));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 500, 0}, {"4101", 0, 500}})));
    setCloseEvery(1);
    const FinancialPeriod first = periods().createDefaultFinancialPeriod();
    const auto& opening = first.openingBalances;
    // Only the 300 set by hand opens the account; the 40 posted afterwards is left for the close.
    EXPECT_DOUBLE_EQ(opening.at("12501"), 300);
    // The update touched the leaf alone, so its group has nothing unexplained and opens at 0.
    EXPECT_DOUBLE_EQ(opening.at("125"), 0);
    EXPECT_DOUBLE_EQ(opening.at("12101"), 0);
    // 4101 is in this list: the 500 set by hand on it is not carried into the opening balances.
    for (const char* no : {"4", "41", "42", "421", "4101", "111", "131", "211", "311"}) EXPECT_DOUBLE_EQ(opening.at(no), 0) << no;
    const auto closing = periods().calculateBalancesForPeriod(first);
    // Opening 300 plus the posted 40. On 4101 the result is 500, the posted entry alone.
    EXPECT_DOUBLE_EQ(closing.at("12501"), 340);
    EXPECT_DOUBLE_EQ(closing.at("12101"), 500);
    EXPECT_DOUBLE_EQ(closing.at("4101"), 500);
}

TEST_F(AccountingPeriods, InitialisationNeedsADevice) {
    db().execute("DELETE FROM device");
    // Without a device, initialisation returns an empty result, while creating the period directly
    // throws. Callers have to handle the two differently.
    EXPECT_FALSE(periods().initializeFinancialPeriodSystem());
    ConsoleCapture console;
    EXPECT_THROW(periods().createDefaultFinancialPeriod(), std::runtime_error);
}

TEST_F(AccountingPeriods, CurrentPeriodHoldsTheWholeLastDay) {
    setCloseEvery(1);
    at(DateTime::fromCivil(2024, 5, 16));
    const auto first = periods().initializeFinancialPeriodSystem();
    ASSERT_TRUE(first);
    // The end date is stored as the start of 31 May, yet 18:30 that evening is still inside the
    // period. The first second of 1 June is outside it.
    at(DateTime::fromCivil(2024, 5, 31, 18, 30));
    ASSERT_TRUE(periods().getCurrentFinancialPeriod());
    // A second initialisation returns the period already there instead of opening another.
    EXPECT_EQ(periods().initializeFinancialPeriodSystem()->id, first->id);
    at(DateTime::fromCivil(2024, 6, 1, 0, 0, 1));
    EXPECT_FALSE(periods().getCurrentFinancialPeriod());
}

TEST_F(AccountingPeriods, ValidationBeforeClosing) {
    // The end date is the first argument and the start date the last. The period is never stored:
    // validation works on the object it is given.
    FinancialPeriod p = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 5, 31), false, {},
                                                              DateTime::fromCivil(2024, 5, 1));
    at(DateTime::fromCivil(2024, 5, 20));
    {
        // The block ends this object's life before the Arabic one is created, so the two settings
        // do not overlap.
        const test::InterfaceLanguage english(QStringLiteral("en"));
        EXPECT_EQ(periods().validatePeriodForClosing(p).errors, QStringList{"A period that has not ended cannot be closed"});
    }
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    auto v = periods().validatePeriodForClosing(p);
    EXPECT_EQ(v.errors, QStringList{"لا يمكن إغلاق فترة مستقبلية"});
    // An empty period gives only a warning, kept apart from the errors that block closing.
    EXPECT_EQ(v.warnings, QStringList{"لا توجد معاملات في هذه الفترة"});

    // An entry late on the last day counts as the period's.
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 1, 0}, {"421", 0, 1}}, {}, DateTime::fromCivil(2024, 5, 31, 22))));
    // Past the end date, so the error about an unfinished period drops out and the locked status
    // is the only one left.
    at(DateTime::fromCivil(2024, 6, 2));
    p.status = QStringLiteral("locked");
    v = periods().validatePeriodForClosing(p);
    EXPECT_EQ(v.errors, QStringList{"الفترة مغلقة بالفعل"});
    EXPECT_TRUE(v.warnings.isEmpty());
    p.status = QStringLiteral("open");
    // The end now falls one day before the start of 1 May, with the status open again, so the date
    // order is the only error.
    p.endDate = DateTime::fromCivil(2024, 4, 30);
    EXPECT_EQ(periods().validatePeriodForClosing(p).errors, QStringList{"تاريخ النهاية قبل تاريخ البداية"});
}

TEST_F(AccountingPeriods, ClosingTotalsCountEachAmountOnce) {
    setCloseEvery(1);
    at(DateTime::fromCivil(2024, 5, 16));
    const FinancialPeriod p = periods().createDefaultFinancialPeriod();
    const FinancialPeriod::BalanceMap balances = {{"1", 100}, {"12101", 100}, {"4", 40}, {"421", 40}, {"5", 10}};
    periods().closeFinancialPeriod(*p.id, QStringLiteral("u1"), balances);
    const auto closed = periods().getFinancialPeriodById(*p.id);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->status, "closed");
    EXPECT_EQ(closed->closedBy, "u1");
    EXPECT_DOUBLE_EQ(closed->totalAssets, 100);
    EXPECT_DOUBLE_EQ(closed->totalRevenue, 40);
    EXPECT_DOUBLE_EQ(closed->totalExpenses, 10);
    EXPECT_DOUBLE_EQ(closed->netIncome, 30);
    // The balances handed in are stored exactly as given, not worked out again.
    EXPECT_EQ(closed->closingBalances, balances);
    EXPECT_THROW(periods().closeFinancialPeriod(QStringLiteral("nope"), QStringLiteral("u1"), balances), std::runtime_error);
}

TEST_F(AccountingPeriods, PeriodBalancesRollMovementsIntoTheirGroups) {
    setCloseEvery(1);
    at(DateTime::fromCivil(2024, 5, 16));
    const FinancialPeriod p = periods().createDefaultFinancialPeriod();
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}}, {},
                                                   DateTime::fromCivil(2024, 5, 31, 21))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"512", 30, 0}, {"12101", 0, 30}}, {}, DateTime::fromCivil(2024, 5, 3))));
    // Dated one day after the period ends; if it were counted, the 999 would show in both cash and
    // expenses.
    ASSERT_TRUE(journal().createJournalEntry(entry({{"512", 999, 0}, {"12101", 0, 999}}, {}, DateTime::fromCivil(2024, 6, 1))));
    const auto balances = periods().calculateBalancesForPeriod(p);
    EXPECT_DOUBLE_EQ(balances.at("421"), 100);
    EXPECT_DOUBLE_EQ(balances.at("4"), 100);
    // Cash rolls up into its top group: 115 - 30 = 85. The entry made at 21:00 on the last day is
    // included.
    EXPECT_DOUBLE_EQ(balances.at("1"), 85);
    EXPECT_DOUBLE_EQ(balances.at("2"), 15);
    // A group without movement is still in the map, so at() finds it.
    EXPECT_DOUBLE_EQ(balances.at("3"), 0);
    const auto totals = periods().computePeriodTotals(p);
    EXPECT_DOUBLE_EQ(totals.at("revenue"), 100);
    EXPECT_DOUBLE_EQ(totals.at("expenses"), 30);
    // 100 - 30 = 70, which also balances the rest: assets 85 = liabilities 15 + net income 70.
    EXPECT_DOUBLE_EQ(totals.at("netIncome"), 70);
    EXPECT_DOUBLE_EQ(totals.at("assets"), 85);
    EXPECT_DOUBLE_EQ(totals.at("liabilities"), 15);

    // Up to now only: the entry of 31 May is still ahead on the 20th.
    at(DateTime::fromCivil(2024, 5, 20));
    const auto soFar = periods().calculateCurrentAccountBalances();
    // Only the entry of 3 May has happened by the 20th, so cash shows its credit of 30 alone.
    EXPECT_DOUBLE_EQ(soFar.at("12101"), -30);
    EXPECT_EQ(soFar.count("421"), 1u);  // present from the opening balances
    EXPECT_DOUBLE_EQ(soFar.at("421"), 0);
}

TEST_F(AccountingPeriods, RollOverCarriesClosingBalancesAndKeepsNumbering) {
    setCloseEvery(1);
    at(DateTime::fromCivil(2024, 5, 16));
    const FinancialPeriod first = periods().createDefaultFinancialPeriod();
    // Takes the current entry number from the service, so that the counter checks below have a
    // used number to follow.
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 50, 0}, {"421", 0, 50}}, service->getCurrentJournalEntryNo(),
                                                   DateTime::fromCivil(2024, 5, 10))));
    // The roll-over is already possible on the evening of the last day, before the next period has
    // begun.
    at(DateTime::fromCivil(2024, 5, 31, 20));
    const FinancialPeriod next = periods().autoClosePeriodAndCreateNext(QStringLiteral("u1"));
    EXPECT_TRUE(next.startDate.sameAs(DateTime::fromCivil(2024, 6, 1)));
    EXPECT_TRUE(next.endDate.sameAs(DateTime::fromCivil(2024, 6, 30)));
    EXPECT_EQ(next.periodName, "يونيو 2024");
    const auto closed = periods().getFinancialPeriodById(*first.id);
    EXPECT_EQ(closed->status, "closed");
    // The whole map is carried over, account by account, with none reset.
    EXPECT_EQ(next.openingBalances, closed->closingBalances);
    EXPECT_DOUBLE_EQ(next.openingBalances.at("12101"), 50);
    EXPECT_DOUBLE_EQ(closed->totalRevenue, 50);
    EXPECT_TRUE(service->deviceHelper->getDevice()->lastClosing.sameAs(next.endDate));
    // The roll-over does not restart numbering: one entry is used, and the next is number 2.
    EXPECT_EQ(storedCounter(), "000000001");
    EXPECT_EQ(service->getCurrentJournalEntryNo(), "000000002");
    // The list is ordered with the newest period first.
    EXPECT_EQ(periods().getAllFinancialPeriods().front().id, next.id);
}

TEST_F(AccountingPeriods, FailedRollOverLeavesThePeriodOpen) {
    setCloseEvery(1);
    at(DateTime::fromCivil(2024, 5, 16));
    const FinancialPeriod first = periods().createDefaultFinancialPeriod();
    // June already exists (from the cloud): the new period clashes on its dates.
    FinancialPeriod june = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 6, 30), false, {},
                                                                 DateTime::fromCivil(2024, 6, 1));
    june.id = QStringLiteral("june");
    // Inserted directly into the table, so that the clash comes up only when the roll-over stores
    // its own June.
    db().insertRow("financial_periods", june.toMap());
    at(DateTime::fromCivil(2024, 5, 31, 20));
    // Closing May and creating June succeed or fail together: when June cannot be stored, the
    // close is undone as well.
    EXPECT_THROW(periods().autoClosePeriodAndCreateNext(QStringLiteral("u1")), SqliteError);
    const auto stillOpen = periods().getFinancialPeriodById(*first.id);
    EXPECT_EQ(stillOpen->status, "open");
    // Reads the device object held in memory, which must also keep 31 May and not the end of the
    // failed June.
    EXPECT_TRUE(service->device->lastClosing.sameAs(first.endDate));
    EXPECT_EQ(periods().getCurrentFinancialPeriod()->id, first.id);
}

TEST_F(AccountingPeriods, CloudCopiesAreStoredAsReceived) {
    FinancialPeriod p = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 6, 30), false, {{"1", 5}},
                                                              DateTime::fromCivil(2024, 6, 1));
    p.id = QStringLiteral("cloud-p");
    Json doc = p.toServerCreate();
    doc["_id"] = "cloud-p";
    periods().applyServerUpsert(doc);
    doc["notes"] = "revised";
    // The same id a second time updates the stored row.
    periods().applyServerUpsert(doc);
    const auto stored = periods().getFinancialPeriodById("cloud-p");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->notes, "revised");
    // A cloud copy is marked as synced and, as checked below, not queued, so it is not sent back
    // to where it came from.
    EXPECT_EQ(stored->syncStatus, 1);
    EXPECT_DOUBLE_EQ(stored->openingBalances.at("1"), 5);
    EXPECT_TRUE(queued().isEmpty());
    periods().applyServerDelete("cloud-p");
    EXPECT_FALSE(periods().getFinancialPeriodById("cloud-p"));
}

}  // namespace
}  // namespace korvi::test
