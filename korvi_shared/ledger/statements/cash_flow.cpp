/*
 * Derives a cash flow statement from journal lines by looking at what each entry did to the cash
 * accounts. computeCashFlow streams the lines ordered by entry, and its finishEntry step turns a
 * completed entry into at most one signed item, filed under the activity that cashFlowActivity
 * picks for the counter account. cashAccountIds decides which accounts count as cash, for the
 * items and for the opening balance alike. That opening balance is worked back from the chart's
 * stored balances, so the chart passed in must carry balances that match the journal.
 */
#include "korvi_shared/ledger/statements/cash_flow.h"

#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/l10n/s.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace korvi {
namespace {

// Local calendar day as year-month-day text, moved by whole days: with -1, a moment on 10 March
// gives 9 March.
std::string dayShift(const DateTime& d, int days) {
    return d.toLocal().startOfDay().addDays(days).toLocal().toIso().substr(0, 10);
}

double number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }
QString textOf(const Json& value) { return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString(); }

struct Line {
    QString accountId;
    QString accountName;
    double debit = 0;
    double credit = 0;
};

// Numbers at or below `root` in the chart, walking parent numbers.
bool lies(const AccountCache& cache, const Account& a, const QString& root) {
    const Account* at = &a;
    // The account itself counts as lying under the root. The cap of 64 steps ends the walk when
    // parent numbers form a loop.
    for (int depth = 0; at && depth < 64; ++depth) {
        if (at->accountNo == root) return true;
        at = at->parentNo && !at->parentNo->isEmpty() ? cache.findByNo(*at->parentNo) : nullptr;
    }
    return false;
}

}  // namespace

double CashFlow::operatingMargin() const { return netSales > 0 ? operating.total / netSales * 100 : 0; }

double CashFlow::cashTurnover() const { return openingCash > 0 ? netChange / openingCash : 0; }

QString CashFlow::shareOf(double total) const {
    // Guards the division when nothing changed. The sign of the net change carries over: a total
    // of 50 against a net change of -200 gives "-25.0".
    if (netChange == 0) return QStringLiteral("0.0");
    return QString::number(total / netChange * 100, 'f', 1);
}

QSet<QString> cashAccountIds(const std::vector<Account>& chart) {
    AccountCache cache;
    cache.replaceAll(chart);
    QSet<QString> ids;
    for (const Account& a : chart) {
        // Groups are left out, and so are 121 and 122 themselves even when they are not groups;
        // only non-group accounts below them count as cash.
        if (!a.id || a.isPrimary || a.accountNo == QLatin1String("121") || a.accountNo == QLatin1String("122")) continue;
        if (lies(cache, a, QStringLiteral("121")) || lies(cache, a, QStringLiteral("122"))) ids.insert(*a.id);
    }
    return ids;
}

QString cashFlowActivity(const Account& c) {
    const QString parent = c.parentNo.value_or(QString());
    const QString operating = QStringLiteral("operating"), investing = QStringLiteral("investing"),
                  financing = QStringLiteral("financing");
    // The tests run in order and the first match wins, so an account caught here stays operating
    // even if its name would match investing further down.
    if (c.subType == QLatin1String("profits_and_losses") || c.subType == QLatin1String("trading")) return operating;
    for (const char* p : {"211", "125", "215", "214"}) {
        if (parent == QLatin1String(p)) return operating;
    }
    if (parent == QLatin1String("11") || c.accountNo.startsWith(QLatin1String("11"))) return investing;
    if (c.name.contains(QStringLiteral("استثمار")) || c.name.contains(QStringLiteral("أصول ثابت"))) return investing;
    for (const char* p : {"3", "212", "22"}) {
        if (parent == QLatin1String(p)) return financing;
    }
    // The posting accounts of equity's groups (the partners' current accounts under 32).
    if (parent.startsWith(QLatin1Char('3'))) return financing;
    if (c.accountNo == QLatin1String("31") || c.accountNo == QLatin1String("35")) return financing;
    return operating;
}

CashFlow computeCashFlow(SqliteDatabase& db, const std::vector<Account>& chart, const StatementRange& range,
                         SLanguage language) {
    const S words(language);
    AccountCache cache;
    cache.replaceAll(chart);
    const QSet<QString> cash = cashAccountIds(chart);
    // Net sales come from the same lines: every account at or below "42", in 42's own sense.
    QSet<QString> salesIds;
    const Account* sales = cache.findByNo(QStringLiteral("42"));
    if (sales) {
        for (const Account& a : chart) {
            if (a.id && lies(cache, a, QStringLiteral("42"))) salesIds.insert(*a.id);
        }
    }
    const bool salesDebtor = sales && sales->type == QLatin1String("debtor");

    CashFlow flow;
    double cashInRange = 0;
    std::vector<Line> lines;
    std::optional<DateTime> entryDate;

    const auto finishEntry = [&] {
        if (!entryDate || lines.empty()) return;
        double net = 0;
        const Line* cashLine = nullptr;
        const Line* counter = nullptr;
        const auto investing = [&](const Line& l) {
            const Account* a = cache.findById(l.accountId);
            return a && cashFlowActivity(*a) == QLatin1String("investing");
        };
        for (const Line& l : lines) {
            if (cash.contains(l.accountId)) {
                net += l.debit - l.credit;
                if (!cashLine) cashLine = &l;
            } else if (!counter || (!investing(*counter) && investing(l))) {
                // A fixed asset's line decides over the others of its entry: the money a sold
                // asset brought in is investing cash, whichever line comes first.
                counter = &l;
            }
        }
        // Added before the cutoff below, so the opening balance also takes off nets too small to
        // become an item.
        cashInRange += net;
        // Cents decide: a transfer between cash accounts nets to nothing.
        if (!cashLine || std::abs(net) < 0.005) return;
        // The entry has only cash lines, yet its net is not zero: the first cash line then stands
        // on both sides.
        if (!counter) counter = cashLine;
        CashFlowTx tx;
        tx.date = *entryDate;
        tx.isInflow = net > 0;
        tx.amount = std::abs(net);
        const Line& from = tx.isInflow ? *counter : *cashLine;
        const Line& to = tx.isInflow ? *cashLine : *counter;
        tx.fromAccountId = from.accountId;
        tx.fromAccountName = from.accountName;
        tx.toAccountId = to.accountId;
        tx.toAccountName = to.accountName;

        const Account* known = cache.findById(counter->accountId);
        QString name = known ? known->name : counter->accountName;
        if (name.isEmpty()) name = words.cashFlowUnknownAccount();
        CashFlowItem item;
        item.description = tx.isInflow ? words.cashFlowReceivedFrom(name) : words.cashFlowPaidTo(name);
        // The transaction keeps the size and the item the sign: paying out 40 gives 40 and -40.
        item.amount = tx.isInflow ? tx.amount : -tx.amount;
        item.isInflow = tx.isInflow;
        item.transaction = tx;
        const QString activity = cashFlowActivity(known ? *known : Account{});
        CashFlowActivity& into = activity == QLatin1String("investing")   ? flow.investing
                                 : activity == QLatin1String("financing") ? flow.financing
                                                                          : flow.operating;
        // The entry's whole net goes to one activity: 100 received against 70 on a fixed asset and
        // 30 on another account counts as 100 investing.
        into.total += item.amount;
        (tx.isInflow ? flow.totalInflows : flow.totalOutflows) += tx.amount;
        into.items.push_back(std::move(item));
    };

    // Sorting by entry id ahead of the line keeps an entry's lines together, which the loop relies
    // on to see where one entry ends.
    auto& statement = db.cached(
        "SELECT e.id, e.date, l.accountId, l.accountName, l.debit, l.credit "
        "FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
        "WHERE e.date >= ? AND e.date < ? ORDER BY e.date, e.serialNo, e.id, l.rowid");
    // Stored dates may be in local time or UTC, so the text window is wider than the range; the
    // parsed instant decides below.
    statement.bindAll(Json::array({dayShift(range.from, -1), dayShift(range.toExclusive, 2)}));
    std::string lastEntry, lastText;
    std::optional<DateTime> lastParsed;
    bool inside = false;
    while (statement.step()) {
        const std::string entry(statement.columnText(0));
        if (entry != lastEntry) {
            // Must run before the lines are cleared and entryDate is replaced, as it reads both
            // for the entry just ended.
            finishEntry();
            lines.clear();
            lastEntry = entry;
            const std::string text(statement.columnText(1));
            if (text != lastText) {
                lastText = text;
                lastParsed = DateTime::parse(text);
            }
            inside = lastParsed && range.from <= *lastParsed && *lastParsed < range.toExclusive;
            entryDate = inside ? lastParsed : std::nullopt;
        }
        if (!inside) continue;
        Line l{textOf(statement.column(2)), textOf(statement.column(3)), number(statement.column(4)),
               number(statement.column(5))};
        // Counts sales lines whether or not their entry touches cash, so sales on credit are
        // included. Must run before the line is moved from.
        if (salesIds.contains(l.accountId)) flow.netSales += salesDebtor ? l.debit - l.credit : l.credit - l.debit;
        lines.push_back(std::move(l));
    }
    statement.reset();
    // No change of id follows the last entry, so it is closed here.
    finishEntry();

    for (CashFlowActivity* a : {&flow.operating, &flow.investing, &flow.financing}) flow.netChange += a->total;

    // Opening cash: today's stored cash less every cash movement from the range start on.
    LedgerTotals totals(db);
    const QHash<QString, LedgerMovement> after = totals.movements(range.toExclusive, std::nullopt);
    double stored = 0, later = 0;
    for (const Account& a : chart) {
        if (!a.id || !cash.contains(*a.id)) continue;
        stored += a.balance;
        const LedgerMovement m = after.value(*a.id);
        later += m.debit - m.credit;
    }
    // With 1000 stored, 200 moved after the range and 150 within it, cash opened at 650; adding
    // the net change of 150 closes at 800.
    flow.openingCash = stored - later - cashInRange;
    flow.closingCash = flow.openingCash + flow.netChange;
    return flow;
}

}  // namespace korvi
