/*
 * Keeps sums of journal lines per account and local month in step with the ledger by letting
 * SQLite triggers do the arithmetic. The SQL pieces that add or take a line or a whole entry are
 * joined into one trigger list, which serves both to create the triggers and to tell whether a
 * database has the full set. A database lacking a part gets table, triggers and contents anew.
 * SQLite has no local_month of its own, so a connection needs that function registered before it
 * writes lines or entries.
 */
#include "korvi_shared/database/schema/account_month_totals.h"

#include "korvi_shared/database/sqlite_database.h"

#include <cstdio>

namespace korvi::month_totals {
namespace {

// The key is also the conflict target of the upserts below, so they must change together. With
// month first and no rowid, the rows of one month lie side by side.
constexpr const char* kTable =
    "CREATE TABLE account_month_totals ("
    " accountId TEXT NOT NULL, month TEXT NOT NULL,"
    " debit REAL NOT NULL DEFAULT 0, credit REAL NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (month, accountId)) WITHOUT ROWID";

// A line counts once its entry is there, in the local month of the entry's date; a line written
// before its entry is counted when the entry comes.
constexpr const char* kAddLine =
    "INSERT INTO account_month_totals (accountId, month, debit, credit, lines)"
    " SELECT NEW.accountId, local_month(e.date), COALESCE(NEW.debit, 0), COALESCE(NEW.credit, 0), 1"
    " FROM journal_entries e WHERE e.id = NEW.journalEntryId AND local_month(e.date) IS NOT NULL"
    " ON CONFLICT (month, accountId) DO UPDATE SET debit = debit + excluded.debit,"
    " credit = credit + excluded.credit, lines = lines + 1;";
// When the entry is already gone the subselect gives NULL, which equals no month, so nothing is
// taken twice: deleting the entry took its lines.
constexpr const char* kTakeLine =
    "UPDATE account_month_totals SET debit = debit - COALESCE(OLD.debit, 0), credit = credit - COALESCE(OLD.credit, 0),"
    " lines = lines - 1 WHERE accountId = OLD.accountId"
    " AND month = (SELECT local_month(date) FROM journal_entries WHERE id = OLD.journalEntryId);";
// An entry's lines, per account, added at or taken from the month of `date`.
std::string addEntry(const char* row) {
    // One entry may hold several lines of an account: debits of 30 and 20 arrive as one row of 50
    // with a count of 2. An entry without lines forms no group and adds nothing.
    const std::string r(row);
    return "INSERT INTO account_month_totals (accountId, month, debit, credit, lines)"
           " SELECT accountId, local_month(" + r + ".date), SUM(COALESCE(debit, 0)), SUM(COALESCE(credit, 0)), COUNT(*)"
           " FROM journal_entry_lines WHERE journalEntryId = " + r + ".id AND local_month(" + r + ".date) IS NOT NULL"
           " GROUP BY accountId"
           " ON CONFLICT (month, accountId) DO UPDATE SET debit = debit + excluded.debit,"
           " credit = credit + excluded.credit, lines = lines + excluded.lines;";
}
// The month comes from the row handed in, since the stored entry is already deleted or changed
// when the trigger runs. A total that falls to 0 lines keeps its row.
std::string takeEntry(const char* row) {
    const std::string r(row);
    // A trigger's UPDATE takes no alias for its table.
    return "UPDATE account_month_totals SET debit = account_month_totals.debit - s.debit,"
           " credit = account_month_totals.credit - s.credit, lines = account_month_totals.lines - s.lines"
           " FROM (SELECT accountId, SUM(COALESCE(debit, 0)) AS debit, SUM(COALESCE(credit, 0)) AS credit, COUNT(*) AS lines"
           " FROM journal_entry_lines WHERE journalEntryId = " + r + ".id GROUP BY accountId) AS s"
           " WHERE account_month_totals.accountId = s.accountId AND account_month_totals.month = local_month(" + r + ".date);";
}

struct Trigger {
    const char* name;
    std::string sql;
};

// Both update triggers take the old share before adding the new one. An entry moved from 5 to 20
// March of one year fails the WHEN test and leaves the totals alone.
std::vector<Trigger> triggers() {
    return {
        {"amt_line_insert", std::string("AFTER INSERT ON journal_entry_lines BEGIN ") + kAddLine + " END"},
        {"amt_line_delete", std::string("AFTER DELETE ON journal_entry_lines BEGIN ") + kTakeLine + " END"},
        {"amt_line_update", std::string("AFTER UPDATE OF accountId, journalEntryId, debit, credit ON journal_entry_lines BEGIN ") +
                                kTakeLine + " " + kAddLine + " END"},
        {"amt_entry_insert", "AFTER INSERT ON journal_entries BEGIN " + addEntry("NEW") + " END"},
        {"amt_entry_delete", "AFTER DELETE ON journal_entries BEGIN " + takeEntry("OLD") + " END"},
        {"amt_entry_update",
         "AFTER UPDATE OF id, date ON journal_entries"
         " WHEN OLD.id IS NOT NEW.id OR local_month(OLD.date) IS NOT local_month(NEW.date) BEGIN " +
             takeEntry("OLD") + " " + addEntry("NEW") + " END"},
    };
}

}  // namespace

// The shift to local time decides the month: at UTC+2, 2024-03-31T22:30Z belongs to "2024-04".
std::string monthOf(const DateTime& instant) { return instant.toLocal().toIso().substr(0, 7); }

DateTime monthStart(const std::string& month) {
    return DateTime::fromCivil(std::stoi(month.substr(0, 4)), std::stoi(month.substr(5, 2)), 1);
}

// "2024-12" becomes month 13, which wraps to "2025-01". The zero padding makes text order equal
// time order.
std::string nextMonth(const std::string& month) {
    int year = std::stoi(month.substr(0, 4)), m = std::stoi(month.substr(5, 2)) + 1;
    if (m > 12) {
        m = 1;
        ++year;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d", year, m);
    return text;
}

// Seven objects are expected, the table and six triggers. They are counted by the amt_ prefix and
// their SQL is not compared, so a changed trigger body under an old name does not show here.
bool installed(SqliteDatabase& db) {
    const Json n = db.queryValue(
        "SELECT COUNT(*) FROM sqlite_master WHERE (type = 'table' AND name = 'account_month_totals')"
        " OR (type = 'trigger' AND name LIKE 'amt\\_%' ESCAPE '\\')");
    return n.is_number_integer() && n.get<qint64>() == qint64(triggers().size()) + 1;
}

// The insert has no conflict clause, so the table must be emptied first. In SQLite, CROSS JOIN
// fixes the order: entries outside, their lines inside.
qint64 rebuild(SqliteDatabase& db) {
    db.execute("DELETE FROM account_month_totals");
    return db.execute(
        "INSERT INTO account_month_totals (accountId, month, debit, credit, lines)"
        " SELECT l.accountId, local_month(e.date) AS month, SUM(COALESCE(l.debit, 0)), SUM(COALESCE(l.credit, 0)), COUNT(*)"
        " FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id"
        " WHERE local_month(e.date) IS NOT NULL GROUP BY month, l.accountId");
}

std::optional<qint64> ensure(SqliteDatabase& db) {
    if (installed(db)) return std::nullopt;
    // The triggers sit on the journal tables and would outlive a drop of the totals table, hence
    // their own drops. One transaction keeps a half-built set from being stored.
    return db.transaction([&] {
        // Whatever part is there (a trigger dropped by hand, say) is made again with the rest.
        for (const Trigger& t : triggers()) db.execute(std::string("DROP TRIGGER IF EXISTS ") + t.name);
        db.execute("DROP TABLE IF EXISTS account_month_totals");
        db.execute(kTable);
        for (const Trigger& t : triggers()) db.execute(std::string("CREATE TRIGGER ") + t.name + " " + t.sql);
        return rebuild(db);
    });
}

void ensureWhileEmpty(SqliteDatabase& db) {
    // Without this test the next query would fail on a database that has no journal tables yet.
    if (!db.queryOne("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'journal_entry_lines'")) return;
    if (db.queryOne("SELECT 1 FROM journal_entry_lines LIMIT 1")) return;
    ensure(db);
}

}  // namespace korvi::month_totals
