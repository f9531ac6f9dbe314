// The two period pages of the finance hub: the cards and their live figures, the filter, and the
// close page's checks, figures, administrator rule, ending-inventory check and the close itself.
#include "korvi_pos/screens/finance/financial_period_pages.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/device/permissions.h"
#include "tests/finance_screens/finance_fixture.h"
#include "tests/support/view_kit.h"
#include "tests/support/interface_language.h"

#include <QSignalSpy>

namespace korvi::test {

// The clock stands at 16 May 2024 and the only period is that month's. The `may` member is a copy
// taken at setup, so later changes in the database don't show in it; stored() reads the row again.
class PeriodPagesFixture : public FinanceFixture {
protected:
    void SetUp() override {
        FinanceFixture::SetUp();
        Device d = *service->deviceHelper->getDevice();
        // Set before the default period is created, which then runs from 1 to 31 May, as the card
        // test expects.
        d.closeEvery = 1;
        service->deviceHelper->updateDevice(d);
        // The clock has to be pinned first, or the new period would fall around today's date
        // instead of in May 2024.
        at(DateTime::fromCivil(2024, 5, 16));
        may = service->financialPeriodHelper->createDefaultFinancialPeriod();
    }
    void at(const DateTime& now) {
        // The lambda holds its own copy of the time, so the clock stays valid after the caller's
        // temporary is gone.
        service->financialPeriodHelper->setClock([now] { return now; });
    }
    void post(std::initializer_list<Amount> amounts, const DateTime& date) {
        // The entry number is asked for anew at each post. A failed assertion here leaves only
        // this helper; the calling test runs on.
        ASSERT_TRUE(journal().createJournalEntry(entry(amounts, service->getCurrentJournalEntryNo(), date)));
    }
    // Signs in the user as the database returned it, so its id can be compared with closedBy
    // later. The two user names differ, which lets one test create both users.
    User logInAs(bool administrator) {
        User u = makeUser(administrator ? "boss" : "clerk", administrator ? "Boss" : "Clerk");
        u.roles = administrator ? canonicalRoleNames() : QStringList{QStringLiteral("suppliers")};
        const auto stored = service->userHelper->createUser(u);
        provider.setUser(*stored);
        return *stored;
    }
    // The figures are computed in the background, so totals, errors and canClose are read only
    // after this returns true.
    static bool computed(ClosePeriodState& page) {
        return ViewKit::waitFor([&] { return !page.computing(); }, 15000);
    }
    // The period must exist, as the result is dereferenced at once.
    FinancialPeriod stored(const FinancialPeriod& p) { return *service->financialPeriodHelper->getFinancialPeriodById(*p.id); }

    FinancialPeriod may;
};

namespace {

QVariantMap cardOf(const QVariantList& cards, const QString& id) {
    for (const QVariant& c : cards)
        if (c.toMap().value(QStringLiteral("id")).toString() == id) return c.toMap();
    return {};
}

TEST_F(PeriodPagesFixture, CardsLooksAndNetIncomePill) {
    struct Case {
        const char* status;
        double net;
        const char* look;
        bool showNet;
        bool negative;
    };
    // An open period hides a net of 0.01 either way and shows 0.02, while a closed one shows even
    // 0. The sign is reported apart from that: -0.01 is hidden yet negative. "Open" still gets the
    // open look, and a status such as "draft" falls to "unknown".
    const Case cases[] = {
        {"open", 0.01, "open", false, false},   {"open", -0.01, "open", false, true},  {"open", 0.02, "open", true, false},
        {"closed", 0, "closed", true, false},   {"closed", -5, "closed", true, true},  {"locked", 3, "locked", true, false},
        {"Open", 0, "open", false, false},      {"draft", 0, "unknown", false, false},
    };
    for (const auto& c : cases) {
        FinancialPeriod p = may;
        p.status = QString::fromLatin1(c.status);
        p.netIncome = c.net;
        const QVariantMap card = periodCard(p);
        EXPECT_EQ(card[QStringLiteral("look")].toString(), c.look) << c.status << c.net;
        EXPECT_EQ(card[QStringLiteral("showNet")].toBool(), c.showNet) << c.status << c.net;
        EXPECT_EQ(card[QStringLiteral("netNegative")].toBool(), c.negative) << c.status << c.net;
        // Unlike the look, isOpen compares the letter case too: "Open" looks open, but isOpen is
        // false.
        EXPECT_EQ(card[QStringLiteral("isOpen")].toBool(), p.status == "open");
    }
    EXPECT_EQ(periodCard(may)[QStringLiteral("dates")].toString(), QStringLiteral("1/5/2024 - 31/5/2024"));
}

TEST_F(PeriodPagesFixture, PreviousPeriodsShowStoredAtOnceAndLiveTotalsAfter) {
    // Posting leaves the totals stored in the period's row at zero, which is what tells stored
    // figures from live ones below.
    post({{"12101", 100, 0}, {"421", 0, 100}}, DateTime::fromCivil(2024, 5, 10));
    // The end date comes first and the start date last.
    FinancialPeriod april = FinancialPeriodDatabase::createPeriod(DateTime::fromCivil(2024, 4, 30), false, {},
                                                                  DateTime::fromCivil(2024, 4, 1));
    april.id = QStringLiteral("april");
    april.status = QStringLiteral("Open");  // another letter case: no live totals, matched only by "all"
    april.totalRevenue = 7;
    service->financialPeriodHelper->insertFinancialPeriod(april);

    PreviousPeriodsState page;
    page.setProviderObject(&provider);
    QSignalSpy loaded(&page, &PreviousPeriodsState::loaded);
    page.load();
    // Nothing is waited for here: load() must have listed the stored rows by the time it returns.
    ASSERT_EQ(page.totalCount(), 2);
    EXPECT_FALSE(page.loading());
    EXPECT_EQ(cardOf(page.periods(), *may.id)[QStringLiteral("revenue")].toString(), QStringLiteral("0.00"));
    // A second load overtakes the first: only the newest applies.
    page.load();
    ASSERT_TRUE(loaded.wait(15000));
    EXPECT_EQ(cardOf(page.periods(), *may.id)[QStringLiteral("revenue")].toString(), QStringLiteral("100.00"));
    // April has no entries, so a live total would have replaced the stored 7 with 0.00.
    EXPECT_EQ(cardOf(page.periods(), "april")[QStringLiteral("revenue")].toString(), QStringLiteral("7.00"));

    page.setFilter(QStringLiteral("open"));
    EXPECT_EQ(page.periods().size(), 1);
    // The count covers the whole list, whatever the filter lets through.
    EXPECT_EQ(page.totalCount(), 2);
    page.setFilter(QStringLiteral("locked"));
    EXPECT_TRUE(page.periods().isEmpty());
}

TEST_F(PeriodPagesFixture, ClosePageChecksAndFigures) {
    logInAs(true);
    post({{"12101", 100, 0}, {"421", 0, 100}}, DateTime::fromCivil(2024, 5, 10));
    FinancialPeriod withStrayBalance = stored(may);
    // No account 777 is created here; the balance only sits in the period's opening balances and
    // must still get a row.
    withStrayBalance.openingBalances[QStringLiteral("777")] = 5;
    service->financialPeriodHelper->updateFinancialPeriod(withStrayBalance);

    struct Case {
        DateTime now;
        QStringList errors;
        bool canClose;
    };
    // The period has to be over, its last day included: 31 May at 18:00 is refused, and five
    // minutes into 1 June is accepted.
    const Case cases[] = {
        {DateTime::fromCivil(2024, 5, 20), {QStringLiteral("لا يمكن إغلاق فترة مستقبلية")}, false},
        {DateTime::fromCivil(2024, 5, 31, 18), {QStringLiteral("لا يمكن إغلاق فترة مستقبلية")}, false},
        {DateTime::fromCivil(2024, 6, 1, 0, 5), {}, true},
    };
    // The expected errors are Arabic text, so the language is set before any page builds them.
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    for (const auto& c : cases) {
        at(c.now);
        // A new page for each date, made after the clock moves, so no result of an earlier case
        // carries over.
        ClosePeriodState page;
        page.setProviderObject(&provider);
        page.start(QVariantMap{{QStringLiteral("id"), *may.id}});
        ASSERT_TRUE(computed(page));
        EXPECT_EQ(page.errors(), c.errors);
        EXPECT_EQ(page.canClose(), c.canClose);
        EXPECT_EQ(page.totals()[QStringLiteral("revenue")].toString(), QStringLiteral("100.00"));
        EXPECT_TRUE(page.property("inventoryValue").toString().isEmpty());
    }
    ClosePeriodState page;
    page.setProviderObject(&provider);
    // Without an id no period is preselected: the page offers the open ones and choose() starts
    // the computing.
    page.start(QVariant());
    ASSERT_EQ(page.openPeriods().size(), 1);
    page.choose(*may.id);
    ASSERT_TRUE(computed(page));
    QStringList order;
    for (const QVariant& row : page.balanceRows()) order << row.toMap()[QStringLiteral("accountNo")].toString();
    // Rows sort by account number as text, which puts a parent right before its children: 1,
    // 12101, 4, 421. Sorting by value would move 4 and 421 ahead of 12101.
    EXPECT_LT(order.indexOf("1"), order.indexOf("12101"));
    EXPECT_LT(order.indexOf("12101"), order.indexOf("4"));
    EXPECT_LT(order.indexOf("4"), order.indexOf("421"));
    EXPECT_FALSE(order.contains("2"));  // zero balances are left out
    const QVariantMap stray = page.balanceRows()[order.indexOf("777")].toMap();
    EXPECT_TRUE(stray[QStringLiteral("name")].toString().endsWith(QStringLiteral(" 777")));
}

TEST_F(PeriodPagesFixture, OnlyAnAdministratorCloses) {
    at(DateTime::fromCivil(2024, 6, 2));
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    // The clerk goes first: the refused close leaves the period open for the administrator. In the
    // other order it would already be closed when the clerk's turn came.
    for (bool administrator : {false, true}) {
        logInAs(administrator);
        ClosePeriodState page;
        page.setProviderObject(&provider);
        page.start(QVariantMap{{QStringLiteral("id"), *may.id}});
        ASSERT_TRUE(computed(page));
        // No entries: a warning only.
        EXPECT_EQ(page.warnings(), QStringList{QStringLiteral("لا توجد معاملات في هذه الفترة")});
        EXPECT_EQ(page.canClose(), administrator);
        // closePeriod() is called even when canClose() is false, so the refusal must come from the
        // method itself and not just from a disabled button.
        EXPECT_EQ(page.closePeriod(), administrator);
        EXPECT_EQ(stored(may).status, administrator ? "closed" : "open");
    }
}

TEST_F(PeriodPagesFixture, BadEndingInventoryStopsTheClose) {
    const User boss = logInAs(true);
    at(DateTime::fromCivil(2024, 6, 2));
    ClosePeriodState page;
    page.setProviderObject(&provider);
    QSignalSpy messages(&page, &ClosePeriodState::message);
    QSignalSpy finished(&page, &ClosePeriodState::finished);
    page.start(QVariantMap{{QStringLiteral("id"), *may.id}});
    ASSERT_TRUE(computed(page));
    // One negative number, one text that is no number and one number too large for a double.
    for (const char* bad : {"-1", "abc", "1e999"}) {
        page.setProperty("inventoryValue", QString::fromLatin1(bad));
        EXPECT_FALSE(page.closePeriod()) << bad;
        ASSERT_FALSE(messages.isEmpty());
        // The message is taken off the spy, so one left from an earlier value can't stand in for
        // the next.
        EXPECT_EQ(messages.takeLast()[1].toString(), "red");
        EXPECT_EQ(stored(may).status, "open");
        EXPECT_FALSE(stored(may).endingInventoryValue);
    }
    // Value empty, note given: the value becomes none and the note is stored.
    page.setProperty("inventoryValue", QString());
    // The spaces around the note are trimmed before it is stored.
    page.setProperty("inventoryNote", QStringLiteral(" shelf count "));
    page.setProperty("closingNotes", QStringLiteral("Audited"));
    page.setYearEnd(true);
    ASSERT_TRUE(page.closePeriod());
    // Exactly one signal in total: the three refused attempts must not have reported a finish.
    EXPECT_EQ(finished.size(), 1);
    const FinancialPeriod closed = stored(may);
    EXPECT_EQ(closed.status, "closed");
    EXPECT_EQ(closed.closedBy, boss.id);
    EXPECT_FALSE(closed.endingInventoryValue);
    EXPECT_EQ(closed.endingInventoryNote, "shelf count");
    EXPECT_EQ(closed.notes, "Audited");
    EXPECT_TRUE(closed.isYearEnd);
    // The fixture made one period, so the second comes from the close, which opens the next one.
    EXPECT_EQ(service->financialPeriodHelper->getAllFinancialPeriods().size(), 2u);
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains(FinancialPeriodDatabase::displayName(may)));
}

// The card names who closed the period, not their id, and its equity holds the earnings, so
// that assets equal liabilities + equity as on the statement of financial position.
TEST_F(PeriodPagesFixture, ClosedCardNamesTheUserAndBalances) {
    // Assets are 500 + 115 - 30 = 585 and liabilities 15. Net income is 100 - 30 = 70, so equity
    // is 500 + 70 = 570, and 15 + 570 gives 585 again.
    post({{"12101", 500, 0}, {"3201", 0, 500}}, DateTime::fromCivil(2024, 5, 3));
    post({{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}}, DateTime::fromCivil(2024, 5, 10));
    post({{"512", 30, 0}, {"12101", 0, 30}}, DateTime::fromCivil(2024, 5, 11));
    const User boss = logInAs(true);
    at(DateTime::fromCivil(2024, 6, 2));
    service->financialPeriodHelper->closePeriod(*may.id, *boss.id, {});
    PreviousPeriodsState page;
    page.setProviderObject(&provider);
    page.load();
    // Read straight after load() without waiting: the close has stored the totals in the row.
    const QVariantMap card = cardOf(page.periods(), *may.id);
    EXPECT_EQ(card[QStringLiteral("closedBy")].toString(), QStringLiteral("Boss"));
    EXPECT_EQ(card[QStringLiteral("assets")].toString(), QStringLiteral("585.00"));
    EXPECT_EQ(card[QStringLiteral("liabilities")].toString(), QStringLiteral("15.00"));
    EXPECT_EQ(card[QStringLiteral("equity")].toString(), QStringLiteral("570.00"));
    EXPECT_EQ(card[QStringLiteral("netIncome")].toString(), QStringLiteral("70.00"));
}

}  // namespace
}  // namespace korvi::test
