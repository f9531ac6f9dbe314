/*
 * Computes a range's opening and closing balances once, in the constructor, and answers balance,
 * trial and line-count questions from those tables without another query. Only walk goes back to
 * the database, to stream an account's lines with a running balance that starts at the stored
 * opening. Balances and movement marks are keyed by account number, line counts by account id, and
 * the links between the two let a group gather everything below it. A caller that wants only some
 * accounts passes the result of scopeOf to the constructor as its scope, before any ledger exists.
 */
#include "korvi_shared/ledger/statements/general_ledger.h"

#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/finance_utils.h"
#include "korvi_shared/ledger/ledger_narration.h"

#include <algorithm>
#include <cmath>

namespace korvi {
namespace {

// Bounds both the placeholders in one IN list of linesOfEntries and the lines walk holds in
// memory.
constexpr int kBatch = 500;

// Date texts may be local or UTC: the SQL window is widened by whole days beyond any zone offset
// and each entry is then settled by its instant.
std::string dayShift(const DateTime& d, int days) {
    // The first ten characters are the bare date, which as text sorts before any time on that day.
    // A lower bound therefore takes in its whole day and an upper bound leaves its whole day out.
    return d.toLocal().startOfDay().addDays(days).toLocal().toIso().substr(0, 10);
}

double number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }
QString textOf(const Json& value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

// Any type other than "debtor" grows on the credit side. Debit 100 and credit 30 give 70 for a
// debtor and −70 otherwise.
double signedBy(const Account& account, double debit, double credit) {
    return account.type == QLatin1String("debtor") ? debit - credit : credit - debit;
}

QString placeholders(qsizetype n) {
    QString out;
    for (qsizetype i = 0; i < n; ++i) out += i ? QStringLiteral(",?") : QStringLiteral("?");
    return out;
}

}  // namespace

// An entry without lines is absent from the result, so callers can't count on finding every id
// they asked for.
QHash<QString, JournalEntry> linesOfEntries(SqliteDatabase& db, const QStringList& entryIds) {
    QHash<QString, JournalEntry> entries;
    for (qsizetype start = 0; start < entryIds.size(); start += kBatch) {
        const qsizetype n = std::min<qsizetype>(kBatch, entryIds.size() - start);
        const std::string sql =
            ("SELECT journalEntryId, accountId, accountName, debit, credit FROM journal_entry_lines "
             "WHERE journalEntryId IN (" + placeholders(n) + ") ORDER BY rowid").toStdString();
        Json args = Json::array();
        for (qsizetype i = 0; i < n; ++i) args.push_back(entryIds[start + i].toStdString());
        // Full batches share one SQL text and so one cached statement; a shorter last batch has a
        // text of its own.
        auto& statement = db.cached(sql);
        statement.bindAll(args);
        while (statement.step()) {
            JournalEntryLine line;
            line.accountId = textOf(statement.column(1));
            line.accountName = textOf(statement.column(2));
            line.debit = number(statement.column(3));
            line.credit = number(statement.column(4));
            entries[textOf(statement.column(0))].lines.push_back(std::move(line));
        }
        // SQLite accepts no new bindings on a statement stepped since its last reset, and the next
        // batch may use this same one.
        statement.reset();
    }
    return entries;
}

QString accountMainType(const QString& accountNo) {
    if (accountNo.isEmpty()) return QStringLiteral("other");
    switch (accountNo.front().unicode()) {
    case '1': return QStringLiteral("assets");
    case '2': return QStringLiteral("liabilities");
    case '3': return QStringLiteral("equity");
    case '4': return QStringLiteral("revenue");
    case '5': return QStringLiteral("expenses");
    case '6': return QStringLiteral("trading");
    default: return QStringLiteral("other");
    }
}

// A difference of a cent that the sums left a hair under 0.01 is still a cent.
bool LedgerTrial::balanced() const { return std::abs(result.totalDebit - result.totalCredit) < 0.01 - 1e-9; }

// `chart` is moved into `_chart` before the body runs, so everything here must read `_chart`.
GeneralLedger::GeneralLedger(SqliteDatabase& db, std::vector<Account> chart, const StatementRange& range, QStringList scope)
    : _db(db), _chart(std::move(chart)), _range(range) {
    AccountCache cache;
    cache.replaceAll(_chart);
    LedgerTotals totals(db, std::move(scope));
    // Two sums cover both ends: closing = stored − what came after the range, opening = closing −
    // the range's own movement (the same figures as balancesAsAt at either end).
    const QHash<QString, LedgerMovement> moves = totals.movements(range.from, range.toExclusive);
    const QHash<QString, double> after = LedgerTotals::rollUp(cache, totals.movements(range.toExclusive, std::nullopt));
    const QHash<QString, double> within = LedgerTotals::rollUp(cache, moves);
    for (const Account& a : _chart) {
        if (!a.id) continue;
        _noOfId.insert(*a.id, a.accountNo);
        // Recorded before archived accounts are skipped, so a group's ledger still reaches the
        // lines of an archived member. `_parents` below takes live accounts only.
        if (a.parentNo && !a.parentNo->isEmpty()) _childrenOf[*a.parentNo].push_back(*a.id);
        if (a.archived) continue;
        if (a.parentNo && !a.parentNo->isEmpty()) _parents.insert(*a.parentNo);
        // The first account of a number wins, as in the chart's own lookups.
        if (_closing.contains(a.accountNo)) continue;
        // With 1000 stored, 200 booked after the range and 300 within it, closing is 800 and
        // opening 500. The movements are rolled up, so a group's stored balance has to include its
        // members as well.
        const double closing = a.balance - after.value(*a.id);
        _closing.insert(a.accountNo, closing);
        _opening.insert(a.accountNo, closing - within.value(*a.id));
    }
    // An account moved when a line of the range is on it or on any account below it.
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
        _linesOfId.insert(it.key(), it->lines);
        const Account* a = cache.findById(it.key());
        for (int depth = 0; a && depth < 64; ++depth) {
            // A number marked earlier already has its parents marked, so the climb can end. After
            // "1111" has marked "111", "11" and "1", its sibling "1112" marks itself and stops at
            // "111". The first step is exempt because the account may have been marked from below.
            // A loop in the chart ends here too.
            if (_moved.contains(a->accountNo) && depth > 0) break;
            _moved.insert(a->accountNo);
            a = a->parentNo && !a->parentNo->isEmpty() ? cache.findByNo(*a->parentNo) : nullptr;
        }
    }
}

namespace {

// The search (name in any case, number as typed) and the main type.
bool passes(const Account& a, const LedgerFilter& filter) {
    // `onlyMoved` is not looked at here: scopeOf uses this test before any movement is known, and
    // shown applies that part itself.
    if (a.archived) return false;
    const bool found = filter.search.isEmpty() || a.name.toLower().contains(filter.search.toLower()) ||
                       a.accountNo.contains(filter.search);
    return found && (filter.type == QLatin1String("all") || accountMainType(a.accountNo) == filter.type);
}

}  // namespace

QStringList GeneralLedger::scopeOf(const std::vector<Account>& chart, const LedgerFilter& filter) {
    // An empty list means no limit on the accounts, which is why a filter that matches nothing
    // must return something else at the end.
    if (filter.search.isEmpty() && filter.type == QLatin1String("all")) return {};
    QHash<QString, QVector<QString>> childrenOf;  // number → ids
    QHash<QString, QString> noOfId;
    for (const Account& a : chart) {
        if (!a.id) continue;
        noOfId.insert(*a.id, a.accountNo);
        if (a.parentNo && !a.parentNo->isEmpty()) childrenOf[*a.parentNo].push_back(*a.id);
    }
    QSet<QString> seen;
    QStringList stack;
    for (const Account& a : chart) {
        if (a.id && passes(a, filter)) stack.push_back(*a.id);
    }
    // Everything below a match joins the scope whether or not it passes the filter, archived
    // accounts included, since a group's figures are built from their lines. `seen` keeps a
    // looping chart from running forever.
    while (!stack.isEmpty()) {
        const QString id = stack.takeLast();
        if (seen.contains(id)) continue;
        seen.insert(id);
        for (const QString& child : childrenOf.value(noOfId.value(id))) stack.push_back(child);
    }
    QStringList ids(seen.begin(), seen.end());
    // The set has no fixed order; sorting gives the same filter the same list each time.
    ids.sort();
    return ids.isEmpty() ? QStringList{QStringLiteral("-")} : ids;  // nothing passes: no line either
}

std::vector<Account> GeneralLedger::shown(const LedgerFilter& filter) const {
    std::vector<Account> out;
    for (const Account& a : _chart) {
        if (!passes(a, filter)) continue;
        if (filter.onlyMoved && !moved(a.accountNo)) continue;
        out.push_back(a);
    }
    std::stable_sort(out.begin(), out.end(), [](const Account& x, const Account& y) { return x.accountNo < y.accountNo; });
    return out;
}

LedgerTrial GeneralLedger::trial(const std::vector<Account>& shownAccounts) const {
    LedgerTrial trial;
    for (const Account& a : shownAccounts) {
        const double c = closing(a.accountNo);
        if (c == 0) continue;
        // The split works on a copy carrying the range's closing; the row keeps the account with
        // its stored balance.
        Account at = a;
        at.balance = c;
        const auto [debit, credit] = splitDebitCredit(at);
        trial.result.rows.push_back({a, debit, credit});
        // If "11" closes at 500 with members at 300 and 200, three rows are listed but the total
        // is 500, not 1000.
        if (_parents.contains(a.accountNo)) continue;  // its members are counted instead
        trial.result.totalDebit += debit;
        trial.result.totalCredit += credit;
    }
    return trial;
}

QStringList GeneralLedger::idsBelow(const Account& account) const {
    QStringList ids;
    if (!account.id) return ids;
    QSet<QString> seen;
    QStringList stack{*account.id};
    while (!stack.isEmpty()) {
        const QString id = stack.takeLast();
        if (seen.contains(id)) continue;  // a loop in a damaged chart
        seen.insert(id);
        ids.push_back(id);
        const QString no = _noOfId.value(id);
        for (const QString& child : _childrenOf.value(no)) stack.push_back(child);
    }
    return ids;
}

QStringList GeneralLedger::movedIdsBelow(const Account& account) const {
    QStringList ids;
    for (const QString& id : idsBelow(account)) {
        if (_linesOfId.contains(id)) ids.push_back(id);
    }
    ids.sort();
    return ids;
}

// Adds up the counts the constructor kept for each id, so it costs no query.
qint64 GeneralLedger::lineCount(const Account& account) const {
    if (!moved(account.accountNo)) return 0;
    qint64 n = 0;
    for (const QString& id : movedIdsBelow(account)) n += _linesOfId.value(id);
    return n;
}

// Rows are read into a batch and handed to `each` only when the batch is flushed, so calls come in
// bursts but in query order.
void GeneralLedger::walk(const Account& account, const std::function<void(const LedgerLine&)>& each, SLanguage language) {
    if (!moved(account.accountNo)) return;
    // Only accounts with lines in the range are asked for.
    const QStringList ids = movedIdsBelow(account);
    if (ids.isEmpty()) return;
    // Driven from the entries' date index: a busy account's lines of all years are never walked.
    const std::string sql =
        ("SELECT e.id, e.date, e.serialNo, e.note, l.accountId, l.debit, l.credit "
         "FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
         "WHERE e.date >= ? AND e.date < ? AND l.accountId IN (" + placeholders(ids.size()) +
         ") ORDER BY e.date, e.serialNo, l.rowid").toStdString();
    // For a range ending at 1 April 00:00 the upper bound is 3 April, which lets in texts dated up
    // to the 2nd. The extra rows are dropped by instant in the loop below.
    Json args = Json::array({dayShift(_range.from, -1), dayShift(_range.toExclusive, 2)});
    for (const QString& id : ids) args.push_back(id.toStdString());
    // A statement of its own, as it stays open while flush runs other queries and calls `each`.
    SqliteStatement statement(_db, sql);
    statement.bindAll(args);
    // Lives outside flush so the balance carries on from one batch to the next.
    double running = opening(account.accountNo);
    std::vector<Raw> raws;
    raws.reserve(kBatch);
    const auto flush = [&] {
        QStringList wanted;
        QSet<QString> asked;
        for (const Raw& r : raws) {
            // Only entries whose note is blank need their other lines, and each is asked for once
            // even if several of its lines are in the batch.
            if (r.note.trimmed().isEmpty() && !asked.contains(r.entryId)) {
                asked.insert(r.entryId);
                wanted.push_back(r.entryId);
            }
        }
        QHash<QString, JournalEntry> entries = linesOfEntries(_db, wanted);
        for (const Raw& r : raws) {
            JournalEntryLine line;
            line.accountId = r.accountId;
            line.debit = r.debit;
            line.credit = r.credit;
            // With a note the narration is the note; without, the entry's other lines name it.
            JournalEntry& entry = entries[r.entryId];
            // For an entry that was not fetched, the lookup above has just made an empty one, so
            // the note is all it holds.
            entry.note = r.note;
            // The sign follows the account whose ledger this is, not the one the line is on, so a
            // group's balance runs on one side throughout. From 500 on a debtor, debit 200 gives
            // 700, then credit 50 gives 650.
            running += signedBy(account, r.debit, r.credit);
            each({r.date, ledgerNarration(entry, line, language), r.serial, r.debit, r.credit, running});
        }
        raws.clear();
    };
    std::string lastText;
    std::optional<DateTime> lastDate;
    while (statement.step()) {
        const std::string text(statement.columnText(1));
        // Rows come sorted by date, so equal texts are neighbours and each run is parsed once. An
        // empty text matches the initial value and keeps no date.
        if (text != lastText) {
            lastText = text;
            lastDate = DateTime::parse(text);
        }
        // The exact test on the instant: the start is included, the end is not, and a row whose
        // date can't be parsed is left out.
        if (!lastDate || *lastDate < _range.from || !(*lastDate < _range.toExclusive)) continue;
        raws.push_back({textOf(statement.column(0)), *lastDate, textOf(statement.column(2)), textOf(statement.column(3)),
                        textOf(statement.column(4)), number(statement.column(5)), number(statement.column(6))});
        if (raws.size() >= std::size_t(kBatch)) flush();
    }
    // Hands over the last, partly filled batch. With nothing left it does nothing, as an empty id
    // list runs no query.
    flush();
}

// Opening and closing come from the constructor's figures, so they are filled in even when the
// account has no lines in the range. All lines are held in memory here, unlike in walk.
LedgerAccount GeneralLedger::ledgerOf(const Account& account, SLanguage language) {
    LedgerAccount out;
    out.account = account;
    out.opening = opening(account.accountNo);
    out.closing = closing(account.accountNo);
    walk(account, [&](const LedgerLine& l) {
        out.lines.push_back(l);
        out.totalDebit += l.debit;
        out.totalCredit += l.credit;
    }, language);
    return out;
}

}  // namespace korvi
