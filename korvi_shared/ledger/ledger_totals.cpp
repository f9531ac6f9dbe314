#include "korvi_shared/ledger/ledger_totals.h"

#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/database/schema/account_month_totals.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/database/sqlite_database.h"

#include <cmath>
#include <string>

namespace korvi {
namespace {

// A stored date text is local or UTC, so its instant lies within a zone offset (under a day) of
// its civil reading. Texts two days past the start day are surely at or after the start; texts
// before the day ahead of the end day are surely before the end. Texts between the widened
// windows are read entry by entry and settled by instant.
std::string dayText(const DateTime& d) { return d.toLocal().toIso().substr(0, 10); }
std::string dayShift(const DateTime& d, int days) { return dayText(d.toLocal().startOfDay().addDays(days)); }

void addTo(QHash<QString, LedgerMovement>& into, const QString& accountId, double debit, double credit, qint64 lines = 1) {
    LedgerMovement& m = into[accountId];
    m.debit += debit;
    m.credit += credit;
    m.lines += lines;
}

// What a dated entry costs to read through: about its lines (a sale's entry has five).
constexpr qint64 kLinesPerEntry = 5;

double number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Totals kept by adding and taking away leave a float's dust below the last digit: none is kept.
void dropDust(QHash<QString, LedgerMovement>& movements) {
    for (LedgerMovement& m : movements) {
        m.debit = std::round(m.debit * 1e6) / 1e6;
        m.credit = std::round(m.credit * 1e6) / 1e6;
    }
}

}  // namespace

std::string LedgerTotals::linesOfDates(const std::string& low, const std::string& high, Json& args) {
    // CROSS JOIN keeps the order written. From the entries' date index: left to itself SQLite
    // walks every line by account to save the grouping, which reads the whole ledger for a short
    // range. From the accounts' index when a few accounts have fewer lines than the range has entries.
    std::string sql = _byAccount ? " FROM journal_entry_lines l CROSS JOIN journal_entries e ON e.id = l.journalEntryId"
                                 : " FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id";
    std::vector<std::string> conditions;
    if (!_scope.isEmpty()) conditions.push_back("l.accountId IN (" + scopeList(args) + ")");
    if (!low.empty()) {
        conditions.push_back("e.date >= ?");
        args.push_back(low);
    }
    if (!high.empty()) {
        conditions.push_back("e.date < ?");
        args.push_back(high);
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) sql += (i ? " AND " : " WHERE ") + conditions[i];
    return sql;
}

void LedgerTotals::sumByText(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high) {
    Json args = Json::array();
    const std::string sql = "SELECT l.accountId, SUM(l.debit), SUM(l.credit), COUNT(*)" + linesOfDates(low, high, args) +
                            " GROUP BY l.accountId";
    auto& statement = _db.cached(sql);
    statement.bindAll(args);
    while (statement.step()) {
        const Json id = statement.column(0);
        if (!id.is_string()) continue;
        const Json lines = statement.column(3);
        addTo(into, QString::fromStdString(id.get<std::string>()), number(statement.column(1)),
              number(statement.column(2)), lines.is_number_integer() ? lines.get<qint64>() : 0);
    }
    statement.reset();
}

void LedgerTotals::sumByInstant(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high,
                                const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive) {
    if (!low.empty() && !high.empty() && !(low < high)) return;
    Json args = Json::array();
    const std::string sql = "SELECT e.date, l.accountId, l.debit, l.credit" + linesOfDates(low, high, args);
    auto& statement = _db.cached(sql);
    statement.bindAll(args);
    std::string lastText;
    bool lastInside = false;
    while (statement.step()) {
        const std::string text(statement.columnText(0));
        if (text != lastText || lastText.empty()) {
            const auto date = DateTime::parse(text);
            lastInside = date && (!from || *from <= *date) && (!toExclusive || *date < *toExclusive);
            lastText = text;
        }
        if (!lastInside) continue;
        const Json id = statement.column(1);
        if (!id.is_string()) continue;
        addTo(into, QString::fromStdString(id.get<std::string>()), number(statement.column(2)),
              number(statement.column(3)));
    }
    statement.reset();
}

QHash<QString, LedgerMovement> LedgerTotals::movements(const std::optional<DateTime>& from,
                                                       const std::optional<DateTime>& toExclusive) {
    if (!_monthsStored) _monthsStored = month_totals::installed(_db);
    return *_monthsStored ? byMonths(from, toExclusive) : ofLines(from, toExclusive);
}

QHash<QString, LedgerMovement> LedgerTotals::byMonths(const std::optional<DateTime>& from,
                                                      const std::optional<DateTime>& toExclusive) {
    // The whole months are [first, last): the month of the start unless it starts before it, up
    // to the month of the end. An open bound takes every month on its side.
    std::string first, last;
    if (from) {
        first = month_totals::monthOf(*from);
        if (month_totals::monthStart(first) < *from) first = month_totals::nextMonth(first);
    }
    if (toExclusive) last = month_totals::monthOf(*toExclusive);
    if (from && toExclusive && !(first < last)) return ofLines(from, toExclusive);  // no whole month inside
    QHash<QString, LedgerMovement> out;
    sumMonths(out, first, last);
    const auto addPart = [&](const QHash<QString, LedgerMovement>& part) {
        for (auto it = part.constBegin(); it != part.constEnd(); ++it) addTo(out, it.key(), it->debit, it->credit, it->lines);
    };
    if (from && *from < month_totals::monthStart(first)) addPart(ofLines(from, month_totals::monthStart(first)));
    if (toExclusive && month_totals::monthStart(last) < *toExclusive) addPart(ofLines(month_totals::monthStart(last), toExclusive));
    dropDust(out);
    return out;
}

void LedgerTotals::sumMonths(QHash<QString, LedgerMovement>& into, const std::string& first, const std::string& lastExclusive) {
    Json args = Json::array();
    std::string sql = "SELECT accountId, SUM(debit), SUM(credit), SUM(lines) FROM account_month_totals WHERE lines <> 0";
    if (!first.empty()) {
        sql += " AND month >= ?";
        args.push_back(first);
    }
    if (!lastExclusive.empty()) {
        sql += " AND month < ?";
        args.push_back(lastExclusive);
    }
    if (!_scope.isEmpty()) sql += " AND accountId IN (" + scopeList(args) + ")";
    auto& statement = _db.cached(sql + " GROUP BY accountId");
    statement.bindAll(args);
    while (statement.step()) {
        const Json id = statement.column(0);
        if (!id.is_string()) continue;
        const Json lines = statement.column(3);
        addTo(into, QString::fromStdString(id.get<std::string>()), number(statement.column(1)), number(statement.column(2)),
              lines.is_number_integer() ? lines.get<qint64>() : 0);
    }
    statement.reset();
}

QHash<QString, LedgerMovement> LedgerTotals::ofLines(const std::optional<DateTime>& from,
                                                     const std::optional<DateTime>& toExclusive) {
    if (_scope.isEmpty()) return dated(from, toExclusive);
    // A few accounts: read what walks the fewest rows. Each entry dated in the range costs its
    // lines' rows; each of the accounts' lines costs a look-up of its entry's date; the accounts'
    // whole sums come from their index alone, so when most of the ledger lies in the range it is
    // cheaper to take away what lies outside it. Each count stops where the comparison is settled.
    Json args = Json::array();
    const std::string in = scopeList(args);
    const Json counted = _db.queryValue("SELECT COUNT(*) FROM journal_entry_lines WHERE accountId IN (" + in + ")", args);
    const qint64 lines = counted.is_number_integer() ? counted.get<qint64>() : 0;
    const auto entriesWhere = [this](const std::string& where, Json a, qint64 limit) {
        a.push_back(limit);
        const Json n = _db.queryValue("SELECT COUNT(*) FROM (SELECT 1 FROM journal_entries WHERE " + where + " LIMIT ?)", a);
        return n.is_number_integer() ? n.get<qint64>() : 0;
    };
    const std::string low = from ? dayShift(*from, -1) : std::string(), high = toExclusive ? dayShift(*toExclusive, 2) : std::string();
    const qint64 byAccount = lines * 2;
    const qint64 inside = from && toExclusive ? entriesWhere("date >= ? AND date < ?", Json::array({low, high}), byAccount / kLinesPerEntry + 1)
                          : from              ? entriesWhere("date >= ?", Json::array({low}), byAccount / kLinesPerEntry + 1)
                          : toExclusive       ? entriesWhere("date < ?", Json::array({high}), byAccount / kLinesPerEntry + 1)
                                              : byAccount / kLinesPerEntry + 1;
    const qint64 byDate = inside * kLinesPerEntry;
    if (byDate > lines / 8) {
        const qint64 limit = std::min(byDate, byAccount) / kLinesPerEntry + 1;
        const qint64 outside = (from ? entriesWhere("date < ?", Json::array({dayShift(*from, 2)}), limit) : 0) +
                               (toExclusive ? entriesWhere("date >= ?", Json::array({dayShift(*toExclusive, -1)}), limit) : 0);
        if (outside * kLinesPerEntry + lines / 8 < std::min(byDate, byAccount)) return complemented(from, toExclusive);
    }
    _byAccount = byAccount < byDate;
    QHash<QString, LedgerMovement> out = dated(from, toExclusive);
    _byAccount = false;
    return out;
}

std::string LedgerTotals::scopeList(Json& args) const {
    std::string in;
    for (const QString& id : _scope) {
        in += in.empty() ? "?" : ",?";
        args.push_back(id.toStdString());
    }
    return in;
}

QHash<QString, LedgerMovement> LedgerTotals::complemented(const std::optional<DateTime>& from,
                                                          const std::optional<DateTime>& toExclusive) {
    QHash<QString, LedgerMovement> out;
    Json args = Json::array();
    const std::string in = scopeList(args);
    auto& statement = _db.cached("SELECT accountId, SUM(debit), SUM(credit), COUNT(*) FROM journal_entry_lines WHERE accountId IN (" +
                                 in + ") GROUP BY accountId");
    statement.bindAll(args);
    while (statement.step()) {
        const Json lines = statement.column(3);
        addTo(out, QString::fromStdString(statement.column(0).get<std::string>()), number(statement.column(1)),
              number(statement.column(2)), lines.is_number_integer() ? lines.get<qint64>() : 0);
    }
    statement.reset();
    const auto takeAway = [&](const QHash<QString, LedgerMovement>& part) {
        for (auto it = part.constBegin(); it != part.constEnd(); ++it) addTo(out, it.key(), -it->debit, -it->credit, -it->lines);
    };
    if (from) takeAway(dated(std::nullopt, from));
    if (toExclusive) takeAway(dated(toExclusive, std::nullopt));
    dropDust(out);
    return out;
}

QHash<QString, LedgerMovement> LedgerTotals::dated(const std::optional<DateTime>& from,
                                                   const std::optional<DateTime>& toExclusive) {
    QHash<QString, LedgerMovement> out;
    const std::string outerLow = from ? dayShift(*from, -1) : std::string();
    const std::string innerLow = from ? dayShift(*from, 2) : std::string();
    const std::string innerHigh = toExclusive ? dayShift(*toExclusive, -1) : std::string();
    const std::string outerHigh = toExclusive ? dayShift(*toExclusive, 2) : std::string();
    if (_byAccount || (from && toExclusive && !(innerLow < innerHigh))) {
        // From the accounts' lines, or a short range: every line read once, settled by instant.
        sumByInstant(out, outerLow, outerHigh, from, toExclusive);
        return out;
    }
    sumByText(out, innerLow, innerHigh);
    if (from) sumByInstant(out, outerLow, innerLow, from, toExclusive);
    if (toExclusive) sumByInstant(out, innerHigh, outerHigh, from, toExclusive);
    return out;
}

QHash<QString, double> LedgerTotals::rollUp(const AccountCache& chart,
                                            const QHash<QString, LedgerMovement>& movements) {
    LedgerBalances gathered(chart);
    for (auto it = movements.constBegin(); it != movements.constEnd(); ++it) {
        gathered.debit(it.key(), it->debit);
        gathered.credit(it.key(), it->credit);
    }
    QHash<QString, double> out;
    for (const QString& id : gathered.touched()) out.insert(id, gathered.changeOf(id));
    return out;
}

QHash<QString, double> LedgerTotals::rollUpByNo(const AccountCache& chart,
                                                const QHash<QString, LedgerMovement>& movements) {
    QHash<QString, double> out;
    const QHash<QString, double> byId = rollUp(chart, movements);
    for (auto it = byId.constBegin(); it != byId.constEnd(); ++it) {
        if (const Account* account = chart.findById(it.key())) out[account->accountNo] += it.value();
    }
    return out;
}

QHash<QString, double> LedgerTotals::balancesAsAt(const AccountCache& chart, const DateTime& instant) {
    const QHash<QString, double> later = rollUp(chart, movements(instant, std::nullopt));
    QHash<QString, double> out;
    for (const Account& account : chart) {
        if (!account.id) continue;
        out.insert(*account.id, account.balance - later.value(*account.id));
    }
    return out;
}

}  // namespace korvi
