// The stored monthly totals of the journal lines: kept by every way a line or an entry's date is
// written, changed or removed, built once for a book made before them, and the statements'
// figures read from them equal to the sums of the lines on random books.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/schema/account_month_totals.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/database/migrations/startup_repairs.h"
#include "tests/ledger/accounting_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace korvi::test {
namespace {

struct Sums {
    double debit = 0, credit = 0;
    qint64 lines = 0;
};
using MonthKey = std::pair<std::string, std::string>;  // account id, month

class MonthTotalsTest : public AccountingFixture {
protected:
    // What the table holds, rows with no line left aside.
    std::map<MonthKey, Sums> stored() {
        std::map<MonthKey, Sums> out;
        for (const Json& r : db().query("SELECT accountId, month, debit, credit, lines FROM account_month_totals WHERE lines <> 0"))
            out[{r["accountId"].get<std::string>(), r["month"].get<std::string>()}] = {r["debit"].get<double>(),
                                                                                      r["credit"].get<double>(),
                                                                                      r["lines"].get<qint64>()};
        return out;
    }
    // The same worked out here from every line and its entry's date.
    std::map<MonthKey, Sums> fromLines() {
        std::map<MonthKey, Sums> out;
        for (const Json& r : db().query("SELECT l.accountId, e.date, l.debit, l.credit FROM journal_entry_lines l "
                                        "JOIN journal_entries e ON e.id = l.journalEntryId")) {
            const auto date = DateTime::parse(r["date"].get<std::string>());
            Sums& s = out[{r["accountId"].get<std::string>(), month_totals::monthOf(*date)}];
            s.debit += r["debit"].get<double>();
            s.credit += r["credit"].get<double>();
            ++s.lines;
        }
        return out;
    }
    void expectStoredEqualsLines(const char* when) {
        const auto a = stored(), b = fromLines();
        ASSERT_EQ(a.size(), b.size()) << when;
        for (const auto& [key, s] : b) {
            const auto it = a.find(key);
            ASSERT_NE(it, a.end()) << when << " " << key.first << " " << key.second;
            EXPECT_NEAR(it->second.debit, s.debit, 1e-6) << when << " " << key.first << " " << key.second;
            EXPECT_NEAR(it->second.credit, s.credit, 1e-6) << when << " " << key.first << " " << key.second;
            EXPECT_EQ(it->second.lines, s.lines) << when << " " << key.first << " " << key.second;
        }
    }
    // Σ of the lines of the entries whose instant lies in [from, to) (open ends allowed).
    std::map<std::string, Sums> linesWithin(const std::optional<DateTime>& from, const std::optional<DateTime>& to) {
        std::map<std::string, Sums> out;
        for (const Json& r : db().query("SELECT l.accountId, e.date, l.debit, l.credit FROM journal_entry_lines l "
                                        "JOIN journal_entries e ON e.id = l.journalEntryId")) {
            const auto date = DateTime::parse(r["date"].get<std::string>());
            if ((from && *date < *from) || (to && !(*date < *to))) continue;
            Sums& s = out[r["accountId"].get<std::string>()];
            s.debit += r["debit"].get<double>();
            s.credit += r["credit"].get<double>();
            ++s.lines;
        }
        return out;
    }
    void expectMovementsEqualLines(const std::optional<DateTime>& from, const std::optional<DateTime>& to, const char* road) {
        const std::string label = std::string(road) + " " + (from ? from->toIso() : "…") + " – " + (to ? to->toIso() : "…");
        const auto reference = linesWithin(from, to);
        const auto moved = LedgerTotals(db()).movements(from, to);
        for (const auto& [id, s] : reference) {
            const LedgerMovement m = moved.value(QString::fromStdString(id));
            EXPECT_NEAR(m.debit, s.debit, 1e-6) << label << " " << id;
            EXPECT_NEAR(m.credit, s.credit, 1e-6) << label << " " << id;
            EXPECT_EQ(m.lines, s.lines) << label << " " << id;
        }
        for (auto it = moved.constBegin(); it != moved.constEnd(); ++it) {
            if (reference.count(it.key().toStdString())) continue;
            EXPECT_EQ(it->lines, 0) << label << " " << it.key().toStdString();
        }
        // One account alone, the same.
        const QString cash = idOf("12101");
        const LedgerMovement alone = LedgerTotals(db(), {cash}).movements(from, to).value(cash);
        const Sums s = reference.count(cash.toStdString()) ? reference.at(cash.toStdString()) : Sums{};
        EXPECT_NEAR(alone.debit, s.debit, 1e-6) << label << " cash alone";
        EXPECT_EQ(alone.lines, s.lines) << label << " cash alone";
    }

    // A balanced entry of two to four lines of random cents over a few accounts.
    JournalEntry randomEntry(std::mt19937& rng, const DateTime& date) {
        static const char* accounts[] = {"12101", "421", "31", "512", "545", "124", "216"};
        std::uniform_int_distribution<int> account(0, 6), cents(1, 500000), count(1, 3);
        JournalEntry e = entry({}, QString(), date);
        qint64 total = 0;
        const int debits = count(rng);
        for (int i = 0; i < debits; ++i) {
            const qint64 c = cents(rng);
            total += c;
            e.lines.push_back(line({accounts[account(rng)], c / 100.0, 0}));
        }
        e.lines.push_back(line({accounts[account(rng)], 0, total / 100.0}));
        return e;
    }
    // Dates over 2024-11 … 2026-02, a third of them in the last and first hours of a month, local or UTC.
    DateTime randomDate(std::mt19937& rng) {
        std::uniform_int_distribution<int> month(0, 15), day(1, 28), hour(0, 23), kind(0, 5);
        const int m = month(rng), year = 2024 + (10 + m) / 12, mon = (10 + m) % 12 + 1;
        switch (kind(rng)) {
        case 0: return DateTime::fromCivil(year, mon, 1, 0, 20);                             // first minutes, local
        case 1: return DateTime::fromCivil(year, mon, 1, 0, 0).addMicros(-60LL * 1000000);  // the last minute before
        case 2: return DateTime::fromCivil(year, mon, 1, 0, 0).toUtc().addMicros(30LL * 60 * 1000000);  // UTC text, 00:30 local
        case 3: return DateTime::fromCivil(year, mon, 1, 0, 0).toUtc().addMicros(-30LL * 60 * 1000000);  // UTC text, 23:30 the day before
        default: return DateTime::fromCivil(year, mon, day(rng), hour(rng), 15);
        }
    }
};

TEST_F(MonthTotalsTest, StoredTotalsAndStatementsEqualTheLinesOnRandomBooks) {
    ZoneScope zone;  // UTC+3: a UTC text near a month's end belongs to the next local month
    ASSERT_TRUE(month_totals::installed(db()));  // a new book has them from the start
    std::mt19937 rng(20261219);
    std::vector<QString> ids;
    for (int i = 0; i < 160; ++i) {
        const auto posted = journal().createJournalEntry(randomEntry(rng, randomDate(rng)));
        ASSERT_TRUE(posted);
        ids.push_back(*posted->id);
    }
    expectStoredEqualsLines("posted");

    // Edits: new dates (across months) and new lines; removals; an entry from the cloud.
    for (int i = 0; i < 30; ++i) {
        auto stored = journal().findJournalEntryWithLines(ids[i]);
        ASSERT_TRUE(stored);
        JournalEntry changed = randomEntry(rng, randomDate(rng));
        changed.id = stored->id;
        changed.serialNo = stored->serialNo;
        ASSERT_TRUE(journal().updateJournalEntry(changed)) << i;
    }
    for (int i = 30; i < 45; ++i) journal().applyServerDelete(ids[i]);
    // An entry's date moved straight in SQL, a line moved to another account, and lines written
    // before their entry (as a recovery may write them).
    db().execute("UPDATE journal_entries SET date = ? WHERE id = ?",
                 Json::array({DateTime::fromCivil(2025, 6, 30, 22).toUtc().toIso(), ids[50].toStdString()}));
    db().execute("UPDATE journal_entry_lines SET accountId = ? WHERE journalEntryId = ? AND credit > 0",
                 Json::array({idOf("216").toStdString(), ids[51].toStdString()}));
    db().execute("INSERT INTO journal_entry_lines (id, journalEntryId, accountId, accountNo, accountName, debit, credit) VALUES "
                 "('early-1', 'early', ?, '12101', 'Cash', 12.5, 0), ('early-2', 'early', ?, '421', 'Sales', 0, 12.5)",
                 Json::array({idOf("12101").toStdString(), idOf("421").toStdString()}));
    expectStoredEqualsLines("lines before their entry");
    db().execute("INSERT INTO journal_entries (id, serialNo, date, type, user, userName, createdAt, syncStatus, lastModified) "
                 "VALUES ('early', '999000001', '2025-03-31T21:10:00Z', 'manual', 'u1', 'Cashier', '2025-03-31T21:10:00Z', 1, "
                 "'2025-03-31T21:10:00Z')");
    expectStoredEqualsLines("edited");

    // The statements' figures over whole months, parts of months and open ends.
    const auto local = [](int y, int m, int d, int h = 0) { return DateTime::fromCivil(y, m, d, h); };
    const std::pair<std::optional<DateTime>, std::optional<DateTime>> ranges[] = {
        {local(2025, 1, 1), local(2026, 1, 1)},    {local(2025, 3, 1), local(2025, 4, 1)},
        {local(2025, 3, 15), local(2025, 9, 10)},  {local(2025, 2, 3), local(2025, 2, 20)},
        {local(2024, 12, 31, 12), local(2025, 2, 1)}, {std::nullopt, local(2025, 7, 1)},
        {local(2025, 7, 1, 6), std::nullopt},      {std::nullopt, std::nullopt},
    };
    for (const auto& [from, to] : ranges) expectMovementsEqualLines(from, to, "stored months");

    // A book made before the totals: without them the statements read the lines, the same
    // figures; the start-up repair builds them once, and then does nothing.
    db().execute("DROP TABLE account_month_totals");
    for (const char* t : {"amt_line_insert", "amt_line_delete", "amt_line_update", "amt_entry_insert", "amt_entry_delete",
                          "amt_entry_update"})
        db().execute(std::string("DROP TRIGGER ") + t);
    ASSERT_FALSE(month_totals::installed(db()));
    journal().createJournalEntry(randomEntry(rng, local(2025, 5, 5, 5)));
    for (const auto& [from, to] : ranges) expectMovementsEqualLines(from, to, "lines");
    buildMonthTotalsIfMissing(db());
    ASSERT_TRUE(month_totals::installed(db()));
    expectStoredEqualsLines("rebuilt");
    EXPECT_FALSE(month_totals::ensure(db()));
    journal().createJournalEntry(randomEntry(rng, local(2025, 5, 31, 23)));
    expectStoredEqualsLines("posted after the rebuild");
    for (const auto& [from, to] : ranges) expectMovementsEqualLines(from, to, "rebuilt months");
}

TEST(MonthTotalsCalendar, MonthsAndTheirStarts) {
    ZoneScope zone;
    const struct {
        DateTime instant;
        const char* month;
    } cases[] = {
        {DateTime::fromCivil(2025, 1, 31, 23, 59), "2025-01"},
        {DateTime::fromCivil(2025, 1, 31, 21, 0, 0, 0, true), "2025-02"},  // 00:00 local on the 1st
        {DateTime::fromCivil(2025, 12, 31, 20, 59, 0, 0, true), "2025-12"},
        {DateTime::fromCivil(2025, 12, 31, 21, 0, 0, 0, true), "2026-01"},
    };
    for (const auto& c : cases) EXPECT_EQ(month_totals::monthOf(c.instant), c.month) << c.instant.toIso();
    EXPECT_EQ(month_totals::nextMonth("2025-12"), "2026-01");
    EXPECT_EQ(month_totals::nextMonth("2025-09"), "2025-10");
    EXPECT_TRUE(month_totals::monthStart("2025-02").sameAs(DateTime::fromCivil(2025, 2, 1)));
}

}  // namespace
}  // namespace korvi::test
