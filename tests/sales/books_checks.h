#pragma once
// What must hold of the books whatever was sold: read straight from the tables, independent of
// the code that wrote them. Each check returns the faults it found as readable texts (empty when
// the books hold), so a failing test names the account, item or row.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/money.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <utility>
#include <vector>

namespace korvi::test::books {

inline qint64 cents(const Json& value) { return value.is_number() ? std::llround(value.get<double>() * 100) : 0; }

struct ChartRow {
    QString id, no, parentNo;
    bool debtor = true;
    qint64 balance = 0;
};

inline QHash<QString, ChartRow> chart(SqliteDatabase& db) {
    QHash<QString, ChartRow> rows;
    for (const Json& r : db.query("SELECT id, accountNo, parentNo, type, balance FROM accounts")) {
        ChartRow a{qstr(r["id"]), qstr(r["accountNo"]), r["parentNo"].is_string() ? qstr(r["parentNo"]) : QString(),
                   qstr(r["type"]) == "debtor", cents(r["balance"])};
        rows.insert(a.id, a);
    }
    return rows;
}

// Σ debit − Σ credit over the leaf accounts (those no account names as its parent), in cents.
inline qint64 leafTrialBalance(SqliteDatabase& db) {
    const auto rows = chart(db);
    QSet<QString> parents;
    for (const ChartRow& a : rows) parents.insert(a.parentNo);
    qint64 sum = 0;
    for (const ChartRow& a : rows) {
        if (!parents.contains(a.no)) sum += a.debtor ? a.balance : -a.balance;
    }
    return sum;
}

// Every account whose stored balance differs from its own and its descendants' lines.
inline QStringList balancesOffTheirLines(SqliteDatabase& db) {
    const auto rows = chart(db);
    QHash<QString, QString> idByNo;
    for (const ChartRow& a : rows) idByNo.insert(a.no, a.id);
    QHash<QString, qint64> netDebit;
    for (const Json& l : db.query("SELECT accountId, debit, credit FROM journal_entry_lines")) {
        const qint64 amount = cents(l["debit"]) - cents(l["credit"]);
        QSet<QString> seen;
        for (QString id = qstr(l["accountId"]); rows.contains(id) && !seen.contains(id);) {
            seen.insert(id);
            netDebit[id] += amount;
            id = idByNo.value(rows[id].parentNo);
        }
    }
    QStringList off;
    for (const ChartRow& a : rows) {
        const qint64 expected = a.debtor ? netDebit.value(a.id) : -netDebit.value(a.id);
        if (expected != a.balance) off << QStringLiteral("%1: stored %2, lines %3").arg(a.no).arg(a.balance).arg(expected);
    }
    return off;
}

// Lines with a negative amount or more than two decimals.
inline qint64 linesNotInCents(SqliteDatabase& db) {
    qint64 bad = 0;
    for (const Json& l : db.query("SELECT debit, credit FROM journal_entry_lines")) {
        for (const char* side : {"debit", "credit"}) {
            const double v = l[side].is_number() ? l[side].get<double>() : 0;
            if (v < 0 || std::fabs(v * 100 - std::round(v * 100)) > 1e-6) ++bad;
        }
    }
    return bad;
}

// Output VAT (216, in its own sense) against the sales' VAT rounded as printed.
inline std::pair<qint64, qint64> outputVatAndSalesVat(SqliteDatabase& db) {
    const Json vat = db.queryValue("SELECT balance FROM accounts WHERE accountNo = '216'");
    qint64 salesVat = 0;
    for (const Json& s : db.query("SELECT tax FROM sales")) salesVat += money::toCents(s["tax"].get<double>());
    return {cents(vat), salesVat};
}

// Items whose stock differs from their movements (IN − OUT), given the stock before any movement.
inline QStringList stockOffMovements(SqliteDatabase& db) {
    QStringList off;
    for (const Json& r : db.query("SELECT i.id, i.qty, COALESCE((SELECT SUM(CASE m.type WHEN 'IN' THEN m.quantity "
                                  "ELSE -m.quantity END) FROM stock_movements m WHERE m.itemUnit = i.id), 0) AS moved "
                                  "FROM items i")) {
        const double qty = r["qty"].get<double>(), moved = r["moved"].get<double>();
        if (std::fabs(qty - moved) > 1e-6) off << QStringLiteral("%1: qty %2, movements %3").arg(qstr(r["id"])).arg(qty).arg(moved);
    }
    return off;
}

// The tables a sale writes that the cloud receives row by row.
inline const std::vector<const char*> kSaleRoadTables = {"sales", "journal_entries", "stock_movements", "accounts", "items"};

// Rows waiting for the cloud (syncStatus 0) that no queue row will send.
inline QStringList unqueuedRows(SqliteDatabase& db, const std::vector<const char*>& tables = kSaleRoadTables) {
    QStringList missing;
    for (const char* table : tables) {
        const std::string sql = std::string("SELECT id FROM ") + quoteIdentifier(table) +
                                " t WHERE syncStatus = 0 AND NOT EXISTS (SELECT 1 FROM sync_queue q "
                                "WHERE q.tableName = ? AND q.recordId = t.id)";
        for (const Json& r : db.query(sql, Json::array({table}))) missing << QString::fromUtf8(table) + "/" + qstr(r["id"]);
    }
    return missing;
}

// Nested rows waiting for the cloud (syncStatus 0) whose parent no queue row will send.
inline QStringList unqueuedNestedRows(SqliteDatabase& db) {
    QStringList missing;
    for (const Json& r : db.query("SELECT u.id, u.item FROM item_units u WHERE u.syncStatus = 0 AND NOT EXISTS "
                                  "(SELECT 1 FROM sync_queue q WHERE q.tableName = 'items' AND q.recordId = u.item)")) {
        missing << QStringLiteral("item_units/%1 (item %2)").arg(qstr(r["id"]), qstr(r["item"]));
    }
    return missing;
}

// Journal numbers that repeat, are missing, or break the run 1, 2, 3, … of the stored entries.
inline QStringList journalNumberFaults(SqliteDatabase& db) {
    QStringList faults;
    qint64 expected = 1;
    for (const Json& r : db.query("SELECT serialNo FROM journal_entries ORDER BY CAST(serialNo AS INTEGER), serialNo")) {
        const QString no = r["serialNo"].is_string() ? qstr(r["serialNo"]) : QString();
        bool ok = false;
        const qint64 n = no.toLongLong(&ok);
        if (!ok) {
            faults << QStringLiteral("entry without a number");
            continue;
        }
        if (n != expected) faults << QStringLiteral("%1 where %2 was due").arg(no).arg(expected);
        expected = n + 1;
    }
    return faults;
}

// Sales whose returns and credit notes together gave back more than the sale and its debit notes.
inline QStringList salesOverRefunded(SqliteDatabase& db) {
    QStringList over;
    for (const Json& r : db.query("SELECT s.id, s.total, "
                                  "(SELECT TOTAL(ABS(d.total)) FROM sales d WHERE d.invoiceId = s.id AND d.type IN ('Return', 'CreditNote')) AS back, "
                                  "(SELECT TOTAL(d.total) FROM sales d WHERE d.invoiceId = s.id AND d.type = 'DebitNote') AS more "
                                  "FROM sales s WHERE s.type NOT IN ('Return', 'CreditNote', 'DebitNote')")) {
        const qint64 allowed = cents(r["total"]) + cents(r["more"]);
        if (cents(r["back"]) > allowed) over << QStringLiteral("%1: %2 back of %3").arg(qstr(r["id"])).arg(cents(r["back"])).arg(allowed);
    }
    return over;
}

// What the stock is worth at cost (items kept in stock: not services), in cents.
inline double stockValueAtCost(SqliteDatabase& db) {
    return db.queryValue("SELECT TOTAL(i.qty * u.purchasePrice) FROM items i JOIN item_units u ON u.id = i.unit "
                         "WHERE i.type IS NOT 'service'")
               .get<double>();
}

}  // namespace korvi::test::books
