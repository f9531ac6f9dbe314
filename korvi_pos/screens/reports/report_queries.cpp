#include "korvi_pos/screens/reports/report_queries.h"

#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/models/journal_entry_line.h"
#include "korvi_shared/services/helpers/ledger_totals.h"
#include "korvi_shared/services/sqlite_database.h"

namespace korvi::reports {
namespace {

constexpr const char* kContainsTail =
    " and (accountNo LIKE ? ESCAPE '\\' or name LIKE ? ESCAPE '\\' or phone = ? or taxNo = ?)";

void addSearchArgs(Json& args, const QString& search) {
    const std::string pattern = SalesListState::likePattern(search).toStdString(), plain = search.toStdString();
    args.push_back(pattern);
    args.push_back(pattern);
    args.push_back(plain);
    args.push_back(plain);
}

double number(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// A long period touches most of the table: reading it in order beats a lookup per row through
// the date index (a year of 1,000,000 sales: 0.5 s against 1.9 s).
std::string scanOf(const char* table, const DayPeriod& period) {
    constexpr int64_t kIndexedSpanMicros = 92LL * 86400 * 1000000;
    const bool wide = period.endExclusive.epochMicros() - period.start.epochMicros() > kIndexedSpanMicros;
    return std::string(table) + (wide ? " NOT INDEXED" : "");
}

}  // namespace

DayPeriod periodOfDays(const QDate& first, const QDate& last) {
    return {DateTime::fromCivil(first.year(), first.month(), first.day()),
            DateTime::fromCivil(last.year(), last.month(), last.day()).addDays(1)};
}

std::string boundText(const DateTime& instant) { return instant.toLocal().toIso(); }

helpers::FilterClause documentFilter(const DayPeriod& period, const std::optional<QString>& userId,
                                     const char* counterpartyColumn, const std::optional<QString>& counterpartyId) {
    helpers::FilterClause clause;
    clause.where = "createdAt >= ? AND createdAt < ?";
    clause.args = Json::array({boundText(period.start), boundText(period.endExclusive)});
    if (userId) {
        clause.where += " AND user = ?";
        clause.args.push_back(userId->toStdString());
    }
    if (counterpartyId) {
        clause.where += std::string(" AND ") + counterpartyColumn + " = ?";
        clause.args.push_back(counterpartyId->toStdString());
    }
    return clause;
}

helpers::FilterClause counterpartySearch(const QString& controlNo, const QString& search) {
    helpers::FilterClause clause{"parentNo = ?", Json::array({controlNo.toStdString()})};
    if (!search.isEmpty()) {
        clause.where += kContainsTail;
        addSearchArgs(clause.args, search);
    }
    return clause;
}

helpers::FilterClause postingAccountSearch(const QString& search) {
    helpers::FilterClause clause{"isPrimary = ?", Json::array({0})};
    if (!search.isEmpty()) {
        clause.where += kContainsTail;
        addSearchArgs(clause.args, search);
    }
    return clause;
}

helpers::FilterClause userSearch(const QString& search) {
    if (search.isEmpty()) return {};
    return {"name LIKE ? ESCAPE '\\'", Json::array({SalesListState::likePattern(search).toStdString()})};
}

helpers::FilterClause shiftSearch(const QString& search) {
    if (search.isEmpty()) return {};
    return {"userName LIKE ? ESCAPE '\\'", Json::array({SalesListState::likePattern(search).toStdString()})};
}

Json asFilter(const helpers::FilterClause& clause) {
    Json filter = Json::object();
    if (!clause.where.empty()) filter[clause.where] = clause.args;
    return filter;
}

namespace {

// The documents of `table` matching the filter, each carrying one line with the sum of its lines'
// quantities in `linesTable`. `columns`: those the report reads (a month holds tens of thousands).
template <typename Document, typename Line>
std::vector<Document> withSummedLines(SqliteDatabase& db, const char* table, const char* columns, const char* linesTable,
                                      const helpers::FilterClause& filter, const char* extraCondition) {
    const std::string sql = std::string("SELECT ") + columns + ", (SELECT COALESCE(SUM(qty), 0) FROM " + linesTable +
                            " WHERE invoiceId = d.id) AS reportQty FROM " + table + " d WHERE " + filter.where +
                            extraCondition + " ORDER BY createdAt, id";
    std::vector<Document> out;
    for (const Json& row : db.query(sql, filter.args)) {
        Document document = Document::fromMap(row);
        Line line;
        line.qty = number(row.at("reportQty"));
        document.items = {line};
        out.push_back(std::move(document));
    }
    return out;
}

}  // namespace

std::vector<Sell> reportSales(SqliteDatabase& db, const helpers::FilterClause& filter) {
    return withSummedLines<Sell, SellItem>(db, "sales",
                                           "d.id, d.invoiceNo, d.customer, d.customerName, d.user, d.userName, d.type, "
                                           "d.cash, d.ePayment, d.tax, d.discount, d.total, d.paid, d.status, "
                                           "d.createdAt, d.lastModified",
                                           "sales_items", filter, " AND status = 'closed'");
}

std::vector<Buy> reportPurchases(SqliteDatabase& db, const helpers::FilterClause& filter) {
    return withSummedLines<Buy, BuyItem>(db, "purchases", "d.*", "purchases_items", filter, "");
}

DocumentTotals salesTotals(SqliteDatabase& db, const DayPeriod& period) {
    const std::optional<Json> row = db.queryOne(
        // In cents, each sale as its receipt prints it.
        "SELECT COALESCE(SUM(CASE WHEN type = 'CreditNote' THEN -ROUND(total * 100) ELSE ROUND(total * 100) END), 0) / 100.0 AS gross, "
        "COALESCE(SUM(CASE WHEN type = 'CreditNote' THEN -ROUND(tax * 100) ELSE ROUND(tax * 100) END), 0) / 100.0 AS tax "
        "FROM " + scanOf("sales", period) + " WHERE status = 'closed' AND createdAt >= ? AND createdAt < ?",
        Json::array({boundText(period.start), boundText(period.endExclusive)}));
    return row ? DocumentTotals{number((*row)["gross"]), number((*row)["tax"])} : DocumentTotals{};
}

DocumentTotals purchasesTotals(SqliteDatabase& db, const DayPeriod& period) {
    const std::optional<Json> row = db.queryOne(
        "SELECT COALESCE(SUM(total), 0) AS gross, COALESCE(SUM(tax), 0) AS tax FROM " + scanOf("purchases", period) +
            " WHERE createdAt >= ? AND createdAt < ?",
        Json::array({boundText(period.start), boundText(period.endExclusive)}));
    return row ? DocumentTotals{number((*row)["gross"]), number((*row)["tax"])} : DocumentTotals{};
}

namespace {

// Whether the account's lines are the cheaper way into the entries dated in [low, high) (an empty
// low is open): from its lines, looking up each line's entry date, or from the range's entries,
// looking up the account's line in each. The cheaper way is the one with fewer steps. Both counts
// read an index alone, and each is counted only as far as the comparison needs: an account of few
// lines (most of them) first, so that its statement does not count every entry of the range.
bool byAccountLines(SqliteDatabase& db, const std::string& accountId, const std::string& low, const std::string& high) {
    constexpr int64_t kFewLines = 1000;
    const auto count = [&db](const std::string& sql, const Json& args) {
        const Json n = db.cached(sql).all(args).front()["n"];
        return n.is_number_integer() ? n.get<int64_t>() : 0;
    };
    const std::string inRange = low.empty() ? "date < ?" : "date >= ? AND date < ?";
    const auto entriesUpTo = [&](std::optional<int64_t> limit) {
        Json args = low.empty() ? Json::array({high}) : Json::array({low, high});
        if (!limit) return count("SELECT COUNT(*) AS n FROM journal_entries WHERE " + inRange, args);
        args.push_back(*limit);
        return count("SELECT COUNT(*) AS n FROM (SELECT 1 FROM journal_entries WHERE " + inRange + " LIMIT ?)", args);
    };
    const std::string linesUpTo = "SELECT COUNT(*) AS n FROM (SELECT 1 FROM journal_entry_lines WHERE accountId = ? LIMIT ?)";
    int64_t lines = count(linesUpTo, Json::array({accountId, kFewLines}));
    int64_t entries = 0;
    if (lines < kFewLines) {
        entries = entriesUpTo(lines + 1);
    } else {
        entries = entriesUpTo(std::nullopt);
        lines = count(linesUpTo, Json::array({accountId, entries}));
    }
    return lines < entries;
}

}  // namespace

double openingBalance(SqliteDatabase& db, const Account& account, const DateTime& start) {
    const std::string accountId = account.id.value_or(QString()).toStdString();
    const std::string before = boundText(start);
    const bool byLines = byAccountLines(db, accountId, {}, before);
    const std::optional<Json> row = db.queryOne(
        byLines ? "SELECT COALESCE(SUM(l.debit), 0) AS debit, COALESCE(SUM(l.credit), 0) AS credit "
                  "FROM journal_entry_lines l CROSS JOIN journal_entries e ON e.id = l.journalEntryId "
                  "WHERE e.date < ? AND l.accountId = ?"
                : "SELECT COALESCE(SUM(l.debit), 0) AS debit, COALESCE(SUM(l.credit), 0) AS credit "
                  "FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
                  "WHERE e.date < ? AND l.accountId = ?",
        Json::array({before, accountId}));
    if (!row) return 0;
    const double debit = number((*row)["debit"]), credit = number((*row)["credit"]);
    return account.type == QLatin1String("debtor") ? debit - credit : credit - debit;
}

std::vector<JournalEntry> periodEntries(SqliteDatabase& db, const QString& accountId, const DayPeriod& period) {
    // The period's entries are found by date first when the account has more lines than the
    // period has entries (the cash account over a month), by the account's lines otherwise (a
    // customer over a year).
    const std::string id = accountId.toStdString(), low = boundText(period.start), high = boundText(period.endExclusive);
    const std::string matching =
        byAccountLines(db, id, low, high)
            ? "SELECT l.journalEntryId FROM journal_entry_lines l CROSS JOIN journal_entries e ON e.id = l.journalEntryId "
              "WHERE e.date >= ? AND e.date < ? AND l.accountId = ?"
            : "SELECT e.id FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
              "WHERE e.date >= ? AND e.date < ? AND l.accountId = ?";
    const Json args = Json::array({low, high, id});
    std::vector<JournalEntry> entries;
    QHash<QString, std::size_t> position;
    for (const Json& row : db.query("SELECT * FROM journal_entries WHERE id IN (" + matching +
                                        ") ORDER BY date ASC, serialNo ASC",
                                    args)) {
        entries.push_back(JournalEntry::fromMap(row));
        position.insert(entries.back().id.value_or(QString()), entries.size() - 1);
    }
    if (entries.empty()) return entries;
    for (const Json& row : db.query("SELECT * FROM journal_entry_lines WHERE journalEntryId IN (" + matching +
                                        ") ORDER BY rowid",
                                    args)) {
        JournalEntryLine line = JournalEntryLine::fromMap(row);
        const auto it = position.constFind(line.journalEntryId);
        if (it != position.constEnd()) entries[it.value()].lines.push_back(std::move(line));
    }
    return entries;
}

VatPosition vatPosition(SqliteDatabase& db, const std::vector<Account>& chart, const DayPeriod& period) {
    std::optional<QString> output, input;
    for (const Account& account : chart) {
        if (!output && account.accountNo == QLatin1String("216")) output = account.id;
        if (!input && account.accountNo == QLatin1String("129")) input = account.id;
    }
    const QHash<QString, LedgerMovement> moved = LedgerTotals(db).movements(period.start, period.endExclusive);
    VatPosition vat;
    if (output && moved.contains(*output)) {
        vat.debit216 = moved.value(*output).debit;
        vat.credit216 = moved.value(*output).credit;
    }
    if (input && moved.contains(*input)) {
        vat.debit129 = moved.value(*input).debit;
        vat.credit129 = moved.value(*input).credit;
    }
    return vat;
}

}  // namespace korvi::reports
