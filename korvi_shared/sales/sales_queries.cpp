// The read side of the sales documents and the e-invoice result of a stored sale.
#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/money.h"

#include <cstdlib>

namespace korvi {
namespace {

// Every entry of the filter in parentheses, joined with AND, closed documents only; the arguments
// in the same order.
helpers::FilterClause closedSalesClause(const Json& filter) {
    // Keys are SQL conditions and values their arguments: {"invoiceId = ? AND type = ?": [id,
    // "Return"]} becomes "(invoiceId = ? AND type = ?) AND status = 'closed'" with two arguments.
    // Text and arguments grow in the same pass, so they match in whatever order the object yields
    // its keys.
    helpers::FilterClause clause;
    if (filter.is_object()) {
        for (auto it = filter.begin(); it != filter.end(); ++it) {
            clause.where += "(" + it.key() + ") AND ";
            if (it.value().is_array()) {
                for (const Json& a : it.value()) clause.args.push_back(a);
            } else if (!it.value().is_null()) {
                // A null value binds nothing, which suits a condition without a placeholder.
                clause.args.push_back(it.value());
            }
        }
    }
    // Comes last to close the trailing AND, and is the whole clause for an empty or non-object
    // filter.
    clause.where += "status = 'closed'";
    return clause;
}

// An unset value is stored as SQL NULL, an empty string as empty text.
Json optionalText(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }

}  // namespace

// Expects a row with the sales columns, as SELECT * gives, and looks up lines and fees separately
// for each sale.
Sell SalesHelper::readSaleOn(SqliteDatabase& db, const Json& row) {
    Sell sale = Sell::fromMap(row);
    const std::string id = sale.id.value_or(QString()).toStdString();
    // In the order they were sold (the index on invoice and item alone would give them by item).
    for (const Json& line : db.cached("SELECT * FROM sales_items WHERE invoiceId=? ORDER BY rowid").all(Json::array({id}))) {
        sale.items.push_back(SellItem::fromMap(line));
    }
    sale.fees = FeeHelper::findFeesForSaleOn(db, sale.id.value_or(QString()));
    return sale;
}

std::optional<Sell> SalesHelper::findSale(const QString& id) { return findSaleOn(_db, id); }

std::optional<Sell> SalesHelper::findSaleOn(SqliteDatabase& db, const QString& id) {
    // Finds a document of any status, unlike findSales; storeAfterSaleDocument checks for 'closed'
    // itself.
    const auto rows = db.cached("SELECT * FROM sales WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return readSaleOn(db, rows.front());
}

std::vector<Sell> SalesHelper::findSales(const Json& filter, const helpers::Paging& paging) {
    const auto clause = closedSalesClause(filter);
    std::vector<Sell> sales;
    for (const Json& row : _db.cached(helpers::selectSql("sales", clause, paging)).all(clause.args)) sales.push_back(readSale(row));
    return sales;
}

qint64 SalesHelper::countSales(const Json& filter) { return countSales(_db, filter); }

qint64 SalesHelper::countSales(SqliteDatabase& db, const Json& filter) {
    // Both ways must count the same rows: 1000 rows of which 12 are not closed give 988. The IS
    // NULL test is needed because NULL is neither below nor above 'closed', and such a row would
    // otherwise be counted as closed.
    if (!filter.is_object() || filter.empty()) {
        // The whole list: every row but the few that are not closed. SQLite counts a whole table
        // far faster than it walks the million index entries of one status.
        return db.cached("SELECT (SELECT COUNT(*) FROM sales) - (SELECT COUNT(*) FROM sales WHERE status < 'closed'"
                         " OR status > 'closed' OR status IS NULL)")
            .all()
            .front()
            .begin()
            .value()
            .get<qint64>();
    }
    const auto clause = closedSalesClause(filter);
    const Json count = db.cached("SELECT COUNT(*) FROM sales WHERE " + clause.where).all(clause.args).front().begin().value();
    return count.get<qint64>();
}

std::vector<QString> SalesHelper::findSaleIds(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging) {
    const auto clause = closedSalesClause(filter);
    std::string sql = helpers::selectSql("sales", clause, paging);
    // Relies on selectSql starting with exactly "SELECT *", since the swap goes by length. Filter
    // and paging stay those of findSales, without loading lines and fees.
    sql.replace(0, std::string("SELECT *").size(), "SELECT id");
    std::vector<QString> ids;
    for (const Json& row : db.cached(sql).all(clause.args)) ids.push_back(QString::fromStdString(row["id"].get<std::string>()));
    return ids;
}

SalesHelper::GiveBack SalesHelper::remainingToGiveBack(const Sell& sale) {
    // A sale of 115.00 with 15.00 VAT, a credit note of 23.00 with 3.00 and a debit note of 11.50
    // with 1.50 leave 11500 - 2300 + 1150 = 10350 and 1500 - 300 + 150 = 1350 cents. The result
    // can fall below zero; buildReturn clamps it.
    GiveBack left{money::toCents(sale.total), money::toCents(sale.tax)};
    const Json rows = _db.cached("SELECT type, total, tax FROM sales WHERE invoiceId = ? AND status = 'closed'"
                                 " AND type IN ('Return', 'CreditNote', 'DebitNote')")
                          .all(Json::array({sale.id.value_or(QString()).toStdString()}));
    for (const Json& row : rows) {
        const int sign = qstr(row["type"]) == QLatin1String("DebitNote") ? 1 : -1;
        // Returns are stored with negative totals, so the stored sign is dropped and the type
        // alone decides the direction. A value that is not a number counts as 0.
        left.amount += sign * std::abs(money::toCents(row["total"].is_number() ? row["total"].get<double>() : 0.0));
        left.vat += sign * std::abs(money::toCents(row["tax"].is_number() ? row["tax"].get<double>() : 0.0));
    }
    return left;
}

SalesHelper::SalesSum SalesHelper::sumSales(SqliteDatabase& db, const Json& filter) {
    const auto clause = closedSalesClause(filter);
    // Each total is rounded to cents before adding, so binary fractions do not pile up: 0.10 and
    // 0.20 add as 10 + 20 = 30, giving 0.30. TOTAL yields 0.0 when no row matches, where SUM would
    // yield NULL and the read as double would fail.
    const Json row = db.cached("SELECT COUNT(*) AS n, TOTAL(ROUND(total * 100)) / 100.0 AS amount FROM sales WHERE " + clause.where).all(clause.args).front();
    return {row["n"].get<qint64>(), row["amount"].get<double>()};
}

void SalesHelper::updateSaleZatcaStatus(const QString& saleId, const std::optional<QString>& status,
                                        const std::optional<QString>& hash, const std::optional<QString>& uuid,
                                        const std::optional<QString>& errors, const std::optional<QString>& warnings) {
    // Writes all six columns on every call, so an argument left unset clears what an earlier
    // result stored, and the report time moves to now.
    _db.execute("UPDATE sales SET zatcaStatus = ?, zatcaHash = ?, zatcaUuid = ?, zatcaErrors = ?, zatcaWarnings = ?,"
                " zatcaReportedAt = ? WHERE id = ?",
                Json::array({optionalText(status), optionalText(hash), optionalText(uuid), optionalText(errors),
                             optionalText(warnings), wr::date(DateTime::now()), saleId.toStdString()}));
}

}  // namespace korvi
