#include "korvi_shared/services/helpers/ledger_totals.h"

#include "korvi_shared/services/database_service_account_cache.h"
#include "korvi_shared/services/helpers/ledger_balances.h"
#include "korvi_shared/services/sqlite_database.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace korvi {
namespace {

// A stored date text is local or UTC, so its instant lies within a zone offset (under a day) of
// its civil reading. Texts two days past the start day are surely at or after the start; texts
// before the day ahead of the end day are surely before the end. Texts between the widened
// windows are read entry by entry and settled by instant.
std::string dayText(const DateTime& d) { return d.toLocal().toIso().substr(0, 10); }
std::string dayShift(const DateTime& d, int days) { return dayText(d.toLocal().startOfDay().addDays(days)); }

// Driven from the entries' date index (CROSS JOIN keeps that order): left to itself SQLite walks
// every line by account to save the grouping, which reads the whole ledger for a short range.
constexpr const char* kLinesOfDates =
    " FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id";

void addTo(QHash<QString, LedgerMovement>& into, const QString& accountId, double debit, double credit) {
    LedgerMovement& m = into[accountId];
    m.debit += debit;
    m.credit += credit;
}

// Appends the condition on the entry's date text (an empty bound is open) and returns its arguments.
Json dateWindow(std::string& sql, const std::string& low, const std::string& high) {
    Json args = Json::array();
    if (!low.empty()) {
        sql += " WHERE e.date >= ?";
        args.push_back(low);
    }
    if (!high.empty()) {
        sql += args.empty() ? " WHERE e.date < ?" : " AND e.date < ?";
        args.push_back(high);
    }
    return args;
}

double number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Looks texts up without making a string of each.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

void LedgerTotals::sumByText(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high) {
    // Summed here, not by GROUP BY: SQLite would sort every line of the range by account first
    // (a year of 5,000,000 lines: some 4 s), where a table of the few accounts takes them as
    // they come.
    std::string sql = std::string("SELECT l.accountId, l.debit, l.credit") + kLinesOfDates;
    const Json args = dateWindow(sql, low, high);
    auto& statement = _db.cached(sql);
    statement.bindAll(args);
    std::unordered_map<std::string, LedgerMovement, TextHash, std::equal_to<>> sums;
    while (statement.step()) {
        const std::string_view id = statement.columnText(0);
        if (id.empty()) continue;
        auto it = sums.find(id);
        if (it == sums.end()) it = sums.emplace(std::string(id), LedgerMovement{}).first;
        it->second.debit += number(statement.column(1));
        it->second.credit += number(statement.column(2));
    }
    statement.reset();
    for (const auto& [id, moved] : sums) addTo(into, QString::fromStdString(id), moved.debit, moved.credit);
}

void LedgerTotals::sumByInstant(QHash<QString, LedgerMovement>& into, const std::string& low, const std::string& high,
                                const std::optional<DateTime>& from, const std::optional<DateTime>& toExclusive) {
    if (!low.empty() && !high.empty() && !(low < high)) return;
    std::string sql = std::string("SELECT e.date, l.accountId, l.debit, l.credit") + kLinesOfDates;
    const Json args = dateWindow(sql, low, high);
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
    QHash<QString, LedgerMovement> out;
    const std::string outerLow = from ? dayShift(*from, -1) : std::string();
    const std::string innerLow = from ? dayShift(*from, 2) : std::string();
    const std::string innerHigh = toExclusive ? dayShift(*toExclusive, -1) : std::string();
    const std::string outerHigh = toExclusive ? dayShift(*toExclusive, 2) : std::string();
    if (from && toExclusive && !(innerLow < innerHigh)) {
        // A short range: every entry near it is settled by instant.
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
