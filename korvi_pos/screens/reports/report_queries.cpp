#include "korvi_pos/screens/reports/report_queries.h"

#include "korvi_pos/screens/documents/sales_list_state.h"
#include "korvi_shared/ledger/journal_entry_line.h"
#include "korvi_shared/ledger/ledger_totals.h"
#include "korvi_shared/ledger/statements/general_ledger.h"
#include "korvi_shared/database/sqlite_database.h"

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

QString textAt(const SqliteStatement& statement, int column) {
    const std::string_view t = statement.columnText(column);
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// Entries of a statement read and narrated at a time.
constexpr std::size_t kStatementBatch = 500;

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
                                      const helpers::FilterClause& filter, const char* extraCondition,
                                      const std::string& tail = {}, const Json& tailArgs = Json::array(),
                                      Json* lastRow = nullptr) {
    const std::string sql = std::string("SELECT ") + columns + ", (SELECT COALESCE(SUM(qty), 0) FROM " + linesTable +
                            " WHERE invoiceId = d.id) AS reportQty FROM " + table + " d WHERE " + filter.where +
                            extraCondition + tail;
    Json args = filter.args;
    for (const Json& arg : tailArgs) args.push_back(arg);
    std::vector<Document> out;
    const Json rows = db.query(sql, args);
    for (const Json& row : rows) {
        Document document = Document::fromMap(row);
        Line line;
        line.qty = number(row.at("reportQty"));
        document.items = {line};
        out.push_back(std::move(document));
    }
    if (lastRow && !rows.empty()) *lastRow = rows.back();
    return out;
}

constexpr const char* kSaleColumns =
    "d.id, d.invoiceNo, d.customer, d.customerName, d.user, d.userName, d.type, d.cash, d.ePayment, d.tax, d.discount, "
    "d.total, d.paid, d.status, d.createdAt, d.lastModified";
constexpr const char* kClosed = " AND status = 'closed'";

}  // namespace

std::vector<Sell> reportSales(SqliteDatabase& db, const helpers::FilterClause& filter) {
    return withSummedLines<Sell, SellItem>(db, "sales", kSaleColumns, "sales_items", filter, kClosed,
                                           " ORDER BY createdAt, id");
}

ReportSalesReader::ReportSalesReader(SqliteDatabase& db, helpers::FilterClause filter, int batch)
    : _db(db), _filter(std::move(filter)), _batch(batch) {}

qint64 ReportSalesReader::count() const {
    const Json n = _db.queryValue("SELECT COUNT(*) FROM sales d WHERE " + _filter.where + kClosed, _filter.args);
    return n.is_number() ? n.get<qint64>() : 0;
}

std::vector<Sell> ReportSalesReader::next() {
    if (_done) return {};
    // Each batch starts after the last one's final sale, in the stored texts of its order.
    const std::string after = _last.is_null() ? std::string() : " AND (createdAt, id) > (?, ?)";
    const Json afterArgs = _last.is_null() ? Json::array() : Json::array({_last.at("createdAt"), _last.at("id")});
    std::vector<Sell> out = withSummedLines<Sell, SellItem>(_db, "sales", kSaleColumns, "sales_items", _filter,
                                                            kClosed, after + " ORDER BY createdAt, id LIMIT ?",
                                                            [&] {
                                                                Json args = afterArgs;
                                                                args.push_back(_batch);
                                                                return args;
                                                            }(),
                                                            &_last);
    if (int(out.size()) < _batch) _done = true;
    return out;
}

std::vector<Buy> reportPurchases(SqliteDatabase& db, const helpers::FilterClause& filter) {
    return withSummedLines<Buy, BuyItem>(db, "purchases", "d.*", "purchases_items", filter, "", " ORDER BY createdAt, id");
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

double openingBalance(SqliteDatabase& db, const Account& account, const DateTime& start) {
    // Two ways to the same sum: from the account's lines, looking up each line's entry date, or
    // from the entries dated before the start, looking up the account's line in each. The cheaper
    // way is the one with fewer steps. Both counts read an index alone, and each is counted only
    // as far as the comparison needs: an account of few lines (most of them) first, so that its
    // statement does not count every earlier entry of the ledger.
    const std::string accountId = account.id.value_or(QString()).toStdString();
    const std::string before = boundText(start);
    constexpr int64_t kFewLines = 1000;
    const auto count = [&db](const char* sql, const Json& args) {
        const Json n = db.cached(sql).all(args).front()["n"];
        return n.is_number_integer() ? n.get<int64_t>() : 0;
    };
    const char* const linesUpTo = "SELECT COUNT(*) AS n FROM (SELECT 1 FROM journal_entry_lines WHERE accountId = ? LIMIT ?)";
    int64_t lines = count(linesUpTo, Json::array({accountId, kFewLines}));
    int64_t earlier = 0;
    if (lines < kFewLines) {
        earlier = count("SELECT COUNT(*) AS n FROM (SELECT 1 FROM journal_entries WHERE date < ? LIMIT ?)", Json::array({before, lines + 1}));
    } else {
        earlier = count("SELECT COUNT(*) AS n FROM journal_entries WHERE date < ?", Json::array({before}));
        lines = count(linesUpTo, Json::array({accountId, earlier}));
    }
    const bool byDate = lines >= earlier;
    const std::optional<Json> row = db.queryOne(
        byDate ? "SELECT COALESCE(SUM(l.debit), 0) AS debit, COALESCE(SUM(l.credit), 0) AS credit "
                 "FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
                 "WHERE e.date < ? AND l.accountId = ?"
               : "SELECT COALESCE(SUM(l.debit), 0) AS debit, COALESCE(SUM(l.credit), 0) AS credit "
                 "FROM journal_entry_lines l CROSS JOIN journal_entries e ON e.id = l.journalEntryId "
                 "WHERE e.date < ? AND l.accountId = ?",
        Json::array({before, accountId}));
    if (!row) return 0;
    const double debit = number((*row)["debit"]), credit = number((*row)["credit"]);
    return account.type == QLatin1String("debtor") ? debit - credit : credit - debit;
}

StatementLines statementLines(SqliteDatabase& db, const Account& account, const DayPeriod& period) {
    StatementLines out;
    out.account = account;
    out.opening = openingBalance(db, account, period.start);
    const std::string accountId = account.id.value_or(QString()).toStdString();
    const Json args = Json::array({boundText(period.start), boundText(period.endExclusive), accountId});
    // The period's lines on the account are found by date first, or from the account's own lines
    // when it has far fewer lines than the period has entries. Counted, when most entries lie in
    // the period, as all the account's lines (its index alone) less those dated outside it.
    const auto count = [&db](const std::string& sql, const Json& a) {
        const Json n = db.cached(sql).all(a).front()["n"];
        return n.is_number_integer() ? n.get<qint64>() : 0;
    };
    const qint64 entries = count("SELECT COUNT(*) AS n FROM journal_entries WHERE date >= ? AND date < ?",
                                 Json::array({args[0], args[1]}));
    const qint64 outside = count("SELECT COUNT(*) AS n FROM journal_entries WHERE date < ? OR date >= ?",
                                 Json::array({args[0], args[1]}));
    const qint64 accountLines = count("SELECT COUNT(*) AS n FROM (SELECT 1 FROM journal_entry_lines WHERE accountId = ? LIMIT ?)",
                                      Json::array({accountId, entries / 8 + 1}));
    const bool byDate = accountLines > entries / 8;
    const char* const join = byDate ? " FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id"
                                    : " FROM journal_entry_lines l CROSS JOIN journal_entries e ON e.id = l.journalEntryId";
    const std::string where = std::string(join) + " WHERE e.date >= ? AND e.date < ? AND l.accountId = ?";
    if (byDate && outside < entries) {
        out.count = count("SELECT COUNT(*) AS n FROM journal_entry_lines WHERE accountId = ?", Json::array({accountId})) -
                    count("SELECT COUNT(*) AS n FROM journal_entries e CROSS JOIN journal_entry_lines l ON l.journalEntryId = e.id "
                          "WHERE (e.date < ? OR e.date >= ?) AND l.accountId = ?",
                          args);
    } else {
        out.count = count("SELECT COUNT(*) AS n" + where, args);
    }
    const std::string walk = "SELECT e.id, e.serialNo, e.date, e.note, l.accountId, l.debit, l.credit" + where +
                             " ORDER BY e.date, e.serialNo, e.id, l.rowid";
    out.walk = [&db, walk, args, account, opening = out.opening](
                   const std::function<void(const StatementUtils::Segment&)>& each) {
        SqliteStatement statement(db, walk);
        statement.bindAll(args);
        // The running balance in the account's own sense, from the opening.
        const bool debtor = account.type == QLatin1String("debtor");
        double running = opening;
        std::vector<StatementUtils::Segment> batch;
        const auto flush = [&] {
            QStringList wanted;
            for (const StatementUtils::Segment& s : batch) {
                const QString id = s.entry.id.value_or(QString());
                if (s.entry.note.value_or(QString()).trimmed().isEmpty() && (wanted.isEmpty() || wanted.back() != id))
                    wanted.push_back(id);
            }
            const QHash<QString, JournalEntry> lines = linesOfEntries(db, wanted);
            for (StatementUtils::Segment& s : batch) {
                s.entry.lines = lines.value(s.entry.id.value_or(QString())).lines;
                running += debtor ? s.line.debit - s.line.credit : s.line.credit - s.line.debit;
                s.runningBalance = running;
                each(s);
            }
            batch.clear();
        };
        while (statement.step()) {
            StatementUtils::Segment s;
            s.entry.id = textAt(statement, 0);
            s.entry.serialNo = textAt(statement, 1);
            s.entry.date = DateTime::parse(std::string(statement.columnText(2))).value_or(DateTime());
            if (statement.column(3).is_string()) s.entry.note = textAt(statement, 3);
            s.line.accountId = textAt(statement, 4);
            s.line.debit = number(statement.column(5));
            s.line.credit = number(statement.column(6));
            batch.push_back(std::move(s));
            if (batch.size() >= kStatementBatch) flush();
        }
        flush();
    };
    return out;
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
