// The ledger list headless: paging and count, the search (literal "%"), type filter, the whole
// last day of a range, orders, side texts and badges, and the newest load winning.
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "tests/finance_screens/finance_fixture.h"
#include "tests/support/view_kit.h"

#include <QTest>

namespace korvi::test {
namespace {

// Stores entries through the journal, lets a VouchersListState load them and compares the rows,
// counts and texts it then offers. Each test follows the same path: store() writes balanced
// entries, a setter changes page, order, search, type or range, and load() starts a query and
// waits for its loaded signal. Results are mostly compared as serial numbers, in the order the
// list shows them. A new fixture is built for each test, so no filter or page carries over from
// one test to the next.
class VouchersListTest : public FinanceFixture {
protected:
    // A stored entry of `type` dated `date`, 10 from 12101 to 12201 unless lines are given.
    QString store(const QString& serial, const QString& type, const DateTime& date, const QString& note = {},
                  std::initializer_list<Amount> amounts = {{"12201", 10, 0}, {"12101", 0, 10}}) {
        JournalEntry e = entry(amounts, serial, date);
        e.type = type;
        e.userName = QStringLiteral("Mona");
        if (!note.isEmpty()) e.note = note;
        // The id exists only on the stored copy that comes back, not on e. The check below is an
        // EXPECT because ASSERT macros cannot be used in a function that returns a value; a failed
        // store gives an empty id.
        const auto stored = journal().createJournalEntry(e);
        EXPECT_TRUE(stored.has_value());
        return stored ? *stored->id : QString();
    }
    void load() {
        bool done = false;
        // Connected before load() is called, so an answer that arrives during the call is not
        // missed.
        auto c = QObject::connect(&list, &VouchersListState::loaded, [&] { done = true; });
        list.load();
        ASSERT_TRUE(ViewKit::waitFor([&] { return done; }));
        QObject::disconnect(c);
    }
    QStringList serials() {
        QStringList out;
        for (const JournalEntry& e : list.entries()) out << e.serialNo;
        return out;
    }
    VouchersListState list{&provider};
};

TEST_F(VouchersListTest, PagesOfTwelveWithTheTotal) {
    // Entry i is dated i days after 1 March, so serial order is also date order and the order of
    // the rows can be read from the serials.
    for (int i = 1; i <= 25; ++i)
        store(QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("manual"), DateTime::fromCivil(2024, 3, 1, 8).addDays(i));
    const std::pair<int, int> pages[] = {{1, 12}, {2, 12}, {3, 1}};
    for (const auto& [page, rows] : pages) {
        list.choosePage(page);
        load();
        EXPECT_EQ(int(list.entries().size()), rows) << page;
        EXPECT_EQ(list.total(), 25);
        EXPECT_EQ(list.pageCount(), 3);
    }
    EXPECT_EQ(serials(), QStringList{QStringLiteral("000000001")});  // newest first: the oldest is last
    // Order 1 puts the oldest first. The list was on page 3, so the check for page 1 shows that a
    // new order also goes back to the start.
    list.setOrder(1);
    load();
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(serials().first(), QStringLiteral("000000001"));
    // A search made on page 3 loads page 1.
    list.choosePage(3);
    // All 25 serials contain seven zeros (000000025 has exactly seven), so page 3 would still
    // exist after this search. Page 1 therefore comes from a reset, not from a shorter result.
    list.setSearchText(QStringLiteral("0000000"));
    load();
    EXPECT_EQ(list.page(), 1);
}

TEST_F(VouchersListTest, SearchTypeAndRange) {
    ZoneScope zone;
    // The four dates sit at the edges of the range 3 May to 17 May: its first minute, the evening
    // of its last day, the first minute after it and the last minute before it.
    store(QStringLiteral("000000001"), QStringLiteral("cash_in"), DateTime::fromCivil(2024, 5, 3, 0, 0));
    store(QStringLiteral("000000002"), QStringLiteral("cash_out"), DateTime::fromCivil(2024, 5, 17, 18, 0), QStringLiteral("50% off"));
    store(QStringLiteral("000000003"), QStringLiteral("sale"), DateTime::fromCivil(2024, 5, 18, 0, 0));
    store(QStringLiteral("000000004"), QStringLiteral("manual"), DateTime::fromCivil(2024, 5, 2, 23, 59), QStringLiteral("a_b"));
    struct Case {
        const char* search;
        const char* type;
        bool range;
        QStringList found;
    };
    // Expected serials are listed newest first. The search reaches the note ("50% off"), the type
    // ("cash") and the serial ("0001"). As a wildcard "_" would also find the sale, 000000003,
    // which has no underscore.
    const Case cases[] = {
        {"", "all", false, {"000000003", "000000002", "000000001", "000000004"}},
        {"%", "all", false, {"000000002"}},   // "%" is a character, not a wildcard
        {"_", "all", false, {"000000002", "000000001", "000000004"}},  // "cash_in", "cash_out", "a_b"
        {"cash", "all", false, {"000000002", "000000001"}},
        {"", "sale", false, {"000000003"}},
        {"", "all", true, {"000000002", "000000001"}},  // 3 May – 17 May takes 17 May 18:00
        {"0001", "all", false, {"000000001"}},
    };
    for (const Case& c : cases) {
        list.setSearchText(QString::fromLatin1(c.search));
        list.setTypeFilter(QString::fromLatin1(c.type));
        // Set or cleared on every pass, or the range of the sixth case would still hold in the
        // seventh.
        if (c.range) list.setRange(QDate(2024, 5, 3), QDate(2024, 5, 17));
        else list.clearRange();
        // Setting a type can start a load by itself, as OnlyTheNewestLoadIsShown relies on. This
        // one starts after all three settings are made, so its result reflects them together.
        load();
        EXPECT_EQ(serials(), c.found) << c.search << " " << c.type;
        EXPECT_EQ(list.total(), c.found.size());
    }
    list.setRange(QDate(2024, 5, 3), QDate(2024, 5, 17));
    EXPECT_EQ(list.rangeLabel(), QStringLiteral("3/5 - 17/5"));
    list.clearRange();
    EXPECT_EQ(list.rangeLabel(), QStringLiteral("Date Range"));
}

TEST_F(VouchersListTest, SideTextsBadgesAndLabels) {
    store(QStringLiteral("000000001"), QStringLiteral("sale"), DateTime::fromCivil(2024, 5, 3, 9),
          {}, {{"12101", 115, 0}, {"421", 0, 100}, {"216", 0, 15}});
    store(QStringLiteral("000000002"), QStringLiteral("opening"), DateTime::fromCivil(2024, 5, 2, 9));
    load();
    ASSERT_EQ(list.entries().size(), 2u);
    const JournalEntry& sale = list.entries()[0];
    // The "from" side is the credited one. It has two accounts, 421 and 216, so one is named and
    // the other is counted as (+1); the "to" side has the single debited account.
    EXPECT_EQ(VouchersListState::fromName(sale), byNo("421").name + QStringLiteral(" (+1)"));
    EXPECT_EQ(VouchersListState::toName(sale), byNo("12101").name);
    const QVariantMap opening = list.rows()[1].toMap();
    EXPECT_EQ(opening[QStringLiteral("typeLabel")], QStringLiteral("opening"));
    EXPECT_EQ(opening[QStringLiteral("typeColor")], QStringLiteral("#5C6880"));
    // The amount is the total of one side: 115 debited against 100 + 15 credited, not the 230 of
    // all lines.
    EXPECT_EQ(list.rows()[0].toMap()[QStringLiteral("amount")], QStringLiteral("115.00"));
    EXPECT_EQ(VouchersListState::bondType(QStringLiteral("customer_payment")), QStringLiteral("Customer payment"));
    EXPECT_EQ(VouchersListState::typeLabel(QStringLiteral("all")), QStringLiteral("All Types"));
    EXPECT_EQ(VouchersListState::typeColor(QStringLiteral("incoming")), QStringLiteral("#2E7D32"));
    // An entry without lines has no account to name and gives a dash, not an empty text.
    JournalEntry empty;
    EXPECT_EQ(VouchersListState::fromName(empty), QStringLiteral("\u2014"));
}

TEST_F(VouchersListTest, OnlyTheNewestLoadIsShown) {
    store(QStringLiteral("000000001"), QStringLiteral("sale"), DateTime::fromCivil(2024, 5, 3, 9));
    store(QStringLiteral("000000002"), QStringLiteral("manual"), DateTime::fromCivil(2024, 5, 4, 9));
    int answers = 0;
    QObject::connect(&list, &VouchersListState::loaded, [&] { ++answers; });
    list.setTypeFilter(QStringLiteral("sale"));    // first load
    list.setTypeFilter(QStringLiteral("manual"));  // second load, newer
    ASSERT_TRUE(ViewKit::waitFor([&] { return answers >= 1 && !list.loading(); }));
    QTest::qWait(100);  // the older answer, if any, arrives and is dropped
    // A dropped answer must not emit loaded either, so two loads give one signal.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(serials(), QStringList{QStringLiteral("000000002")});
}

// load() waits for the loaded signal, so this also needs a failed query to emit it; otherwise a
// view waiting for the signal would never learn of the failure.
TEST_F(VouchersListTest, AFailedLoadSaysSoAndIsLogged) {
    db().execute("DROP TABLE journal_entries");
    load();
    EXPECT_EQ(list.errorText(), QStringLiteral("Error loading data"));
    EXPECT_TRUE(list.entries().empty());
    EXPECT_FALSE(list.loading());
}

}  // namespace
}  // namespace korvi::test
