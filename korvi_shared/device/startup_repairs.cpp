/*
 * Holds the once-only repairs of the shop's data, the list that fixes their order, and the check
 * that decides whether an opening inventory entry is due. A repair takes a RepairConnection,
 * changes rows through its database, in most cases marks them in its queue for the cloud, and
 * returns a count and the time taken. dueStartupRepairs filters the list by stored markers, and
 * the runner calls what is left. Because a marker can be missing after a successful run, the
 * repairs select rows by their present state, so rows already put right are passed over.
 */
#include "korvi_shared/device/startup_repairs.h"

#include "korvi_shared/ledger/account.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/device/group_posting_repair.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/ledger/finance_utils.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/money.h"

#include <QElapsedTimer>

#include <cmath>
#include <functional>

namespace korvi {

namespace {

// A gap between stock and movements smaller than this is taken as rounding noise: 0.00005 gets no
// correction, 0.001 does.
constexpr double kQtyTolerance = 0.0001;
// Below this a stored balance counts as equal to its journal's (sums of the same amounts in
// another order).
constexpr double kBalanceTolerance = 1e-6;

struct Stopwatch {
    QElapsedTimer timer;
    Stopwatch() { timer.start(); }
    qint64 micros() const { return timer.nsecsElapsed() / 1000; }
};

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Built from the connection it is given, so a repair on the worker thread sees the rows of its own
// transaction and does not depend on a chart held elsewhere.
AccountCache chartOf(SqliteDatabase& db) {
    AccountCache chart;
    std::vector<Account> accounts;
    for (const Json& row : db.query("SELECT * FROM accounts")) accounts.push_back(Account::fromMap(row));
    chart.replaceAll(std::move(accounts));
    return chart;
}

}  // namespace

RepairResult rebuildBalancesFromJournal(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    // Sums per account in SQL, rolled up once through the chart from zero: the same balances as
    // replaying every line side in turn. Only an account whose stored balance differs is written
    // and queued; the others are already right and stay as they are (and as the cloud has them).
    c.db.transaction([&] {
        const AccountCache chart = chartOf(c.db);
        LedgerBalances balances(chart);
        // Only positive amounts count. A line with debit 100 and credit 0 adds one side; a line
        // with both amounts set adds two. Lines without an account are left out, as there is no
        // balance to put them on.
        const auto sums = c.db.query(
            "SELECT accountId, "
            "SUM(CASE WHEN debit > 0 THEN debit ELSE 0 END) AS debits, "
            "SUM(CASE WHEN credit > 0 THEN credit ELSE 0 END) AS credits, "
            "SUM(CASE WHEN debit > 0 THEN 1 ELSE 0 END) + SUM(CASE WHEN credit > 0 THEN 1 ELSE 0 END) AS sides "
            "FROM journal_entry_lines WHERE accountId IS NOT NULL AND accountId != '' GROUP BY accountId");
        for (const Json& row : sums) {
            const QString id = qstr(row["accountId"]);
            // Each value is checked for being a number first, because get<double>() throws on a
            // null.
            const double debits = row["debits"].is_number() ? row["debits"].get<double>() : 0;
            const double credits = row["credits"].is_number() ? row["credits"].get<double>() : 0;
            if (debits > 0) balances.debit(id, debits);
            if (credits > 0) balances.credit(id, credits);
            // The count is of line sides replayed, not of accounts corrected, and may be large
            // when nothing had to change.
            result.count += row["sides"].is_number() ? row["sides"].get<int>() : 0;
        }
        const Json now = Json(DateTime::now().toIso());
        // The statement is prepared once and run for each account that differs.
        auto& correct = c.db.cached("UPDATE accounts SET balance = ?, syncStatus = 0, lastModified = ? WHERE id = ?");
        for (const Account& account : chart.list()) {
            // An account without an id could be neither matched by the UPDATE nor named in the
            // queue.
            if (!account.id || account.id->isEmpty()) continue;
            const double rebuilt = balances.changeOf(*account.id);
            // The rebuilt figure replaces the stored one and is not added to it, so running again
            // on an unchanged journal finds nothing to write.
            if (std::abs(rebuilt - account.balance) < kBalanceTolerance) continue;
            correct.run(Json::array({rebuilt, now, account.id->toStdString()}));
            // Marked in the same transaction as the update, so that a correction and its queue row
            // are kept or rolled back together.
            c.queue.markInTxn(QStringLiteral("accounts"), *account.id, SyncService::kUpdate);
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

// An item's own unit is the one the others are measured in, so its factor must be 1: a stored 12
// is reset to 1.0, while factors of the item's other units stay. A null factor fails the
// comparison and is left as it is. One statement does the whole repair, so it takes effect in full
// or not at all.
RepairResult healPrimaryUnitConversion(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    result.count = int(c.db.execute(
        "UPDATE item_units SET qty = 1.0, syncStatus = 0, lastModified = ? "
        "WHERE ABS(qty - 1.0) > 0.0001 "
        "AND EXISTS (SELECT 1 FROM items WHERE items.id = item_units.item AND items.unit = item_units.id)",
        Json::array({DateTime::now().toIso()})));
    result.elapsedMicros = watch.micros();
    return result;
}

// The item's quantity is taken as right and the movements are brought up to it. With qty 10, 12 in
// and 5 out, the ledger stands at 7 and an IN of 3 is added; with qty 5 against the same ledger,
// an OUT of 2. The item row itself is not written.
RepairResult reconcileStockLedger(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    // The left join keeps items that have no movements at all: their ledger is 0, so their whole
    // stock becomes one opening movement. Types other than IN and OUT add nothing to the sum.
    const auto rows = c.db.query(
        "SELECT i.id AS id, i.qty AS qty, COALESCE(m.ledger, 0) AS ledger FROM items i LEFT JOIN ("
        " SELECT itemUnit, SUM(CASE type WHEN 'IN' THEN quantity WHEN 'OUT' THEN -quantity ELSE 0 END) AS ledger"
        " FROM stock_movements GROUP BY itemUnit) m ON m.itemUnit = i.id");
    c.db.transaction([&] {
        for (const Json& row : rows) {
            if (!row["id"].is_string() || qstr(row["id"]).isEmpty()) continue;
            const QString id = qstr(row["id"]);
            const double qty = row["qty"].is_number() ? row["qty"].get<double>() : 0;
            const double ledger = row["ledger"].is_number() ? row["ledger"].get<double>() : 0;
            const double difference = qty - ledger;
            if (std::abs(difference) < kQtyTolerance) continue;
            StockMovement movement;
            // Holds the item's id, the same key the query above joins on; another value would
            // leave the gap open.
            movement.itemUnit = id;
            // The direction is carried by the type, so the quantity below is stored without its
            // sign.
            movement.type = difference > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
            movement.quantity = std::abs(difference);
            movement.notes = QStringLiteral("Opening stock reconciliation (2.1.18)");
            movement.user = c.user;
            movement.createdAt = movement.lastModified = DateTime::now();
            movement.syncStatus = 0;
            try {
                // A savepoint per item: one refused movement affects only its item.
                c.db.transaction([&] {
                    // The row is built once, so the queue names exactly the id that was inserted.
                    const Json stored = movement.toMap();
                    c.db.insertRow("stock_movements", stored);
                    c.queue.markInTxn(QStringLiteral("stock_movements"), qstr(stored["id"]), SyncService::kCreate);
                });
                // Counted only after the inner transaction has ended, so a refused movement is not
                // included.
                ++result.count;
            } catch (const std::exception& e) {
                databaseConsole(QStringLiteral("[heal:stock_ledger] item=%1 delta=%2 failed: %3")
                                    .arg(id, QString::number(difference), errorText(e)));
            }
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

namespace {

// Queues every selected record (id in the first column) that the queue does not hold yet, in one
// transaction; a record that fails is printed and skipped.
int backfill(RepairConnection& c, const QString& table, const std::string& select,
             const std::function<void(const Json&)>& queued,
             const std::function<QString(const Json&, const std::exception&)>& failed) {
    int count = 0;
    // The table name is the one bound parameter; it fills the placeholder that notQueued leaves in
    // its subquery. A select passed in here has to keep that single placeholder.
    const auto rows = c.db.query(select, Json::array({table.toStdString()}));
    c.db.transaction([&] {
        for (const Json& row : rows) {
            const QString id = row["id"].is_string() ? qstr(row["id"]) : QString();
            if (id.isEmpty()) continue;
            try {
                // The inner transaction confines a failure to its record, so those queued before
                // it are kept.
                c.db.transaction([&] { c.queue.markInTxn(table, id, SyncService::kCreate); });
                ++count;
                // The callback is optional; the whole-table repairs pass none.
                if (queued) queued(row);
            } catch (const std::exception& e) {
                databaseConsole(failed(row, e));
            }
        }
    });
    return count;
}

// Names of tables and columns cannot be bound as parameters, so they are spliced into the text;
// the callers in this code pass literals. `columns` must include id, which backfill reads from
// each row.
std::string notQueued(const char* table, const char* columns, const char* extraCondition = nullptr) {
    // The test for a null recordId is needed because NOT IN over a set that holds a null is never
    // true in SQL: a single such queue row would make the select return nothing.
    std::string sql = std::string("SELECT ") + columns + " FROM " + table +
                      " WHERE id NOT IN (SELECT recordId FROM sync_queue WHERE tableName = ? AND recordId IS NOT NULL)";
    if (extraCondition) sql += std::string(" AND ") + extraCondition;
    return sql;
}

QString idFailure(const QString& tag, const Json& row, const std::exception& e) {
    return tag + QStringLiteral(" id=") + (row["id"].is_string() ? qstr(row["id"]) : QString()) +
           QStringLiteral(" failed: ") + errorText(e);
}

// Used where every record of the table should be in the queue, whatever its sync status.
RepairResult wholeTableBackfill(RepairConnection& c, const char* table, const char* tag) {
    Stopwatch watch;
    RepairResult result;
    result.count = backfill(c, QString::fromUtf8(table), notQueued(table, "id"), nullptr,
                            [tag](const Json& row, const std::exception& e) { return idFailure(QString::fromUtf8(tag), row, e); });
    result.elapsedMicros = watch.micros();
    return result;
}

}  // namespace

// Limited to three account numbers; other accounts missing from the queue are not touched. The
// number is selected along with the id only for the printed lines.
RepairResult backfillAccountSync(RepairConnection& c) {
    Stopwatch watch;
    auto accountNo = [](const Json& row) {
        const QString no = row["accountNo"].is_string() ? qstr(row["accountNo"]) : QString();
        // Keeps the printed line readable when the account has no number.
        return no.isEmpty() ? QStringLiteral("?") : no;
    };
    RepairResult result;
    result.count = backfill(
        c, QStringLiteral("accounts"), notQueued("accounts", "id, accountNo", "accountNo IN ('129', '545', '546')"),
        [&](const Json& row) {
            databaseConsole(QStringLiteral("[heal:account_sync_backfill] enqueued acc=") + accountNo(row) +
                            QStringLiteral(" id=") + qstr(row["id"]));
        },
        [&](const Json& row, const std::exception& e) {
            return QStringLiteral("[heal:account_sync_backfill] acc=") + accountNo(row) + QStringLiteral(" id=") +
                   qstr(row["id"]) + QStringLiteral(" failed: ") + errorText(e);
        });
    result.elapsedMicros = watch.micros();
    return result;
}

// Turns expense accounts that were set up as groups into accounts that take postings, but only
// where nothing hangs on them yet. An opened account no longer has isPrimary = 1, so a second run
// passes it by.
RepairResult openExpenseAccountsForPosting(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    c.db.transaction([&] {
        const Json now = Json(DateTime::now().toIso());
        // Every condition guards something: the parent number keeps an account the user moved
        // elsewhere out of it, the balance must be under half a cent, and there may be neither
        // child accounts nor journal lines. An account with a child has to stay a group, or that
        // child would hang under a posting account.
        auto& empty = c.db.cached(
            "SELECT id FROM accounts a WHERE a.accountNo = ? AND a.parentNo = ? AND a.isPrimary = 1 AND ABS(a.balance) < 0.005"
            " AND NOT EXISTS (SELECT 1 FROM accounts child WHERE child.parentNo = a.accountNo)"
            " AND NOT EXISTS (SELECT 1 FROM journal_entry_lines l WHERE l.accountId = a.id)");
        auto& open = c.db.cached("UPDATE accounts SET isPrimary = 0, syncStatus = 0, lastModified = ? WHERE id = ?");
        for (const char* number : kExpensePostingAccounts) {
            for (const Json& row : empty.all(Json::array({number, "51"}))) {
                if (!row["id"].is_string()) continue;
                open.run(Json::array({now, row["id"]}));
                c.queue.markInTxn(QStringLiteral("accounts"), qstr(row["id"]), SyncService::kUpdate);
                ++result.count;
            }
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

namespace {

// Returns a pointer into the seed table, so the caller has nothing to free, or null when the
// number is not in it.
const SeedAccount* seedOf(const char* accountNo) {
    for (const SeedAccount& seed : kDefaultChartOfAccounts)
        if (QLatin1String(seed.accountNo) == QLatin1String(accountNo)) return &seed;
    return nullptr;
}

// The group's posting sub-account of the lowest number, made from the seed when it has none.
std::optional<Json> postingLeafOf(RepairConnection& c, const Json& group, const GroupPostingLeaf& pair, RepairResult& result) {
    // A missing isPrimary counts as a posting account here.
    auto leaf = c.db.queryOne("SELECT * FROM accounts WHERE parentNo = ? AND COALESCE(isPrimary, 0) = 0 ORDER BY accountNo LIMIT 1",
                              Json::array({pair.groupNo}));
    if (leaf) return leaf;
    // The number is taken elsewhere in a chart the user reshaped: that chart is left alone.
    if (c.db.queryOne("SELECT 1 FROM accounts WHERE accountNo = ?", Json::array({pair.leafNo}))) return std::nullopt;
    const SeedAccount* seed = seedOf(pair.leafNo);
    if (!seed) return std::nullopt;
    Account account = accountFromSeed(*seed);
    account.id = BsonId::generate();
    // Type and subtype come from the group as stored, not from the seed, so that the new account's
    // balance runs in the same direction as its group's.
    account.type = qstr(group["type"]);
    account.subType = qstr(group["subType"]);
    account.syncStatus = 0;
    account.lastModified = DateTime::now();
    c.db.insertRow("accounts", account.toMap());
    c.queue.markInTxn(QStringLiteral("accounts"), *account.id, SyncService::kCreate);
    ++result.count;
    // Read back so that the caller gets the same shape of row whether the account was found or has
    // just been made.
    return c.db.queryOne("SELECT * FROM accounts WHERE id = ?", Json::array({account.id->toStdString()}));
}

}  // namespace

// Moves everything posted directly to a group account down to one of its posting accounts: the
// journal lines, the balance they make up, and the references from assets, fees and the device.
// All pairs share one transaction, so an exception in any of them undoes the whole repair. On a
// second run the group has no lines left to move.
RepairResult openGroupPostingLeaves(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    c.db.transaction([&] {
        const Json now = Json(DateTime::now().toIso());
        for (const GroupPostingLeaf& pair : kGroupPostingLeaves) {
            const auto group = c.db.queryOne("SELECT * FROM accounts WHERE accountNo = ? AND isPrimary = 1 LIMIT 1",
                                              Json::array({pair.groupNo}));
            // A group that is absent, or no longer marked as one, needs no posting account and is
            // passed over.
            if (!group || !(*group)["id"].is_string()) continue;
            const auto leaf = postingLeafOf(c, *group, pair, result);
            if (!leaf) continue;
            const Json groupId = (*group)["id"], leafId = (*leaf)["id"];
            // The group's own lines move to its posting account, which takes their balance; the
            // group's balance, the sum of its members', stays as it was.
            const auto moved = c.db.queryOne(
                "SELECT COALESCE(SUM(debit), 0) AS d, COALESCE(SUM(credit), 0) AS c, COUNT(*) AS n FROM journal_entry_lines WHERE accountId = ?",
                Json::array({groupId}));
            if (moved && (*moved)["n"].get<qint64>() > 0) {
                const double debit = (*moved)["d"].get<double>(), credit = (*moved)["c"].get<double>();
                // A debtor account grows with debits and the others with credits: 500 debit and
                // 200 credit change a debtor leaf by +300 and any other by -300.
                const double change = qstr((*leaf)["type"]) == QLatin1String("debtor") ? debit - credit : credit - debit;
                // The entries must be collected before the lines are moved; after the UPDATE
                // below, no line would name the group and this query would find none. DISTINCT
                // marks an entry once even when several of its lines are on the group.
                for (const Json& row : c.db.query("SELECT DISTINCT journalEntryId FROM journal_entry_lines WHERE accountId = ?",
                                                  Json::array({groupId}))) {
                    if (row["journalEntryId"].is_string())
                        c.queue.markInTxn(QStringLiteral("journal_entries"), qstr(row["journalEntryId"]), SyncService::kUpdate);
                }
                // The lines carry copies of the account's number and name, so these change
                // together with the id.
                c.db.execute("UPDATE journal_entry_lines SET accountId = ?, accountNo = ?, accountName = ? WHERE accountId = ?",
                             Json::array({leafId, (*leaf)["accountNo"], (*leaf)["name"], groupId}));
                // Added to what the leaf already holds, since an existing posting account may have
                // lines of its own.
                c.db.execute("UPDATE accounts SET balance = COALESCE(balance, 0) + ?, syncStatus = 0, lastModified = ? WHERE id = ?",
                             Json::array({change, now, leafId}));
                c.queue.markInTxn(QStringLiteral("accounts"), qstr(leafId), SyncService::kUpdate);
                // The result mixes lines moved with accounts created by postingLeafOf.
                result.count += int((*moved)["n"].get<qint64>());
            }
            // What names the group for postings names its posting account from now on.
            for (const char* column : {"assetAccountId", "accumDeprAccountId", "deprExpenseAccountId"}) {
                const std::string set = std::string("UPDATE fixed_assets SET ") + column + " = ?, syncStatus = 0, lastModified = ? WHERE " + column + " = ?";
                // Again the ids are read before the UPDATE, which removes the very value they are
                // found by.
                for (const Json& row : c.db.query(std::string("SELECT id FROM fixed_assets WHERE ") + column + " = ?", Json::array({groupId})))
                    c.queue.markInTxn(QStringLiteral("fixed_assets"), qstr(row["id"]), SyncService::kUpdate);
                c.db.execute(set, Json::array({leafId, now, groupId}));
            }
            // Fee definitions follow the same order: queued first, then pointed at the leaf along
            // with its number and name.
            for (const Json& row : c.db.query("SELECT id FROM fee_definitions WHERE accountId = ?", Json::array({groupId})))
                c.queue.markInTxn(QStringLiteral("fee_definitions"), qstr(row["id"]), SyncService::kUpdate);
            c.db.execute("UPDATE fee_definitions SET accountId = ?, accountNo = ?, accountName = ?, syncStatus = 0, lastModified = ? WHERE accountId = ?",
                         Json::array({leafId, (*leaf)["accountNo"], (*leaf)["name"], now, groupId}));
            for (const char* column : {"gainOnDisposalAccountId", "lossOnDisposalAccountId"}) {
                c.db.execute(std::string("UPDATE device SET ") + column + " = ? WHERE " + column + " = ?", Json::array({leafId, groupId}));
            }
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

namespace {

// Half a cent: amounts that agree to the cent pass despite floating-point noise, and amounts a
// full cent apart do not.
bool nearAmount(double a, double b) { return std::fabs(a - b) < 0.005; }

// Whether an open order's stored figures are those of lines whose discount and VAT were kept for
// the whole line (what the waiter routes stored before), and not per unit.
bool hasWholeLineFigures(const Json& order, const std::vector<SellItem>& lines) {
    // Both readings of the lines are summed side by side. For 2 pieces at 100 with 20 off the line
    // and VAT of 27, the whole-line sums are 27 and 20, while the per-unit reading would give a
    // discount of 40; an order storing 27 and 20 therefore holds whole-line figures.
    double wholeTax = 0, wholeDiscount = 0, unitTax = 0, unitDiscount = 0;
    for (const SellItem& l : lines) {
        wholeTax += l.tax;
        wholeDiscount += l.discount;
        unitTax += l.taxAfterDisc() * l.qty;
        unitDiscount += l.discount * l.qty;
    }
    const double tax = order["tax"].is_number() ? order["tax"].get<double>() : 0;
    const double discount = order["discount"].is_number() ? order["discount"].get<double>() : 0;
    const bool whole = nearAmount(tax, wholeTax) && nearAmount(discount, wholeDiscount);
    const bool unit = nearAmount(tax, unitTax) && nearAmount(discount, unitDiscount);
    // Orders that fit both readings are left alone, as nothing tells them apart. An order without
    // lines also ends here as false, because its sums are zero either way.
    return whole && !unit;
}

}  // namespace

// Rewrites the lines of open orders from whole-line to per-unit discount and VAT, then works the
// order's totals out again. Orders in any other status are not read. The check on the stored
// figures is what keeps lines that are already per unit from being divided again.
RepairResult convertWholeLineOpenOrders(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    c.db.transaction([&] {
        for (const Json& order : c.db.query("SELECT id, tax, discount FROM sales WHERE status = 'open'")) {
            const Json id = Json::array({order["id"]});
            std::vector<SellItem> lines;
            for (const Json& row : c.db.query("SELECT * FROM sales_items WHERE invoiceId = ?", id)) lines.push_back(SellItem::fromMap(row));
            if (!hasWholeLineFigures(order, lines)) continue;
            for (SellItem& l : lines) {
                // The rate the whole line's VAT was worked out at; the item's own when the line had no net.
                const double net = l.price * l.qty - l.discount;
                double rate = 0;
                // A line given away in full, such as 2 pieces at 100 with 200 off, has a net of 0
                // and would divide by zero, so its rate cannot be recovered from the line.
                if (net > 0) {
                    // VAT of 27 on a net of 180 gives 15; rounding to two decimals removes the
                    // noise of the division.
                    rate = money::roundTo(l.tax / net * 100, 2);
                } else {
                    const Json itemRate = c.db.queryValue("SELECT taxPerc FROM items WHERE id = ?", Json::array({l.item.toStdString()}));
                    // An item that is gone or has no rate leaves the line with a rate of 0, and so
                    // without VAT.
                    rate = itemRate.is_number() ? itemRate.get<double>() : 0;
                }
                // Net and rate had to be worked out before this point, since this line and the
                // next overwrite the whole-line values they came from.
                l.discount = unitDiscountOfWhole(l.discount, l.qty);
                // VAT on one unit's price before the discount: 100 at 15 percent gives 15, where
                // the whole line held 27.
                l.tax = l.price * rate / 100;
                c.db.execute("UPDATE sales_items SET discount = ?, tax = ? WHERE id = ?",
                             Json::array({l.discount, l.tax, l.id.value_or(QString()).toStdString()}));
            }
            std::vector<SellFee> fees;
            for (const Json& row : c.db.query("SELECT * FROM sell_fees WHERE saleId = ?", id)) fees.push_back(SellFee::fromMap(row));
            // Fees and totals are worked out from the lines just converted, so these steps have to
            // follow the loop above.
            settleDiscountFeeTax(fees, lines);
            const SaleCents cents = saleCents(lines, fees);
            // The totals are summed in cents and turned back into amounts only for storing.
            c.db.execute("UPDATE sales SET tax = ?, discount = ?, total = ? WHERE id = ?",
                         Json::array({money::fromCents(cents.tax), money::fromCents(cents.discount), money::fromCents(cents.total), order["id"]}));
            ++result.count;
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

RepairResult backfillBomSync(RepairConnection& c) { return wholeTableBackfill(c, "boms", "[heal:bom_sync_backfill]"); }

RepairResult backfillCostCenterSync(RepairConnection& c) {
    return wholeTableBackfill(c, "cost_centers", "[heal:cost_center_sync_backfill]");
}

RepairResult backfillWorkOrderSync(RepairConnection& c) {
    return wholeTableBackfill(c, "work_orders", "[heal:work_order_sync_backfill]");
}

// Queues catalog rows that still wait to be synchronised and have no queue entry. Each table has a
// transaction of its own, so if a later table fails as a whole, the earlier ones stay queued, and
// the next run skips them because they are in the queue by then.
RepairResult backfillImportedCatalogSync(RepairConnection& c) {
    Stopwatch watch;
    RepairResult result;
    for (const char* table : {"units", "categories", "items"}) {
        const QString tag = QStringLiteral("[heal:imported_catalog] ") + QString::fromUtf8(table);
        result.count += backfill(c, QString::fromUtf8(table), notQueued(table, "id", "syncStatus = 0"), nullptr,
                                 [&](const Json& row, const std::exception& e) { return idFailure(tag, row, e); });
    }
    result.elapsedMicros = watch.micros();
    return result;
}

// Reads only, and returns a value when stock is on hand but the books show none. The caller does
// the posting, which lets this run on the worker while the entry is written on the loop.
std::optional<double> openingInventoryValueDue(SqliteDatabase& db) {
    // A database without a device row or a chart of accounts has no shop to post for yet.
    if (db.queryValue("SELECT COUNT(*) FROM device").get<qint64>() == 0) return std::nullopt;
    if (db.queryValue("SELECT COUNT(*) FROM accounts").get<qint64>() == 0) return std::nullopt;
    const auto inventory = db.queryOne("SELECT balance FROM accounts WHERE accountNo = '124' LIMIT 1");
    if (!inventory) {
        databaseConsole(QStringLiteral("[database] perpetual-opening heal: account 124 missing, skip"));
        return std::nullopt;
    }
    const double balance = (*inventory)["balance"].is_number() ? (*inventory)["balance"].get<double>() : 0;
    // More than a cent on the inventory account, in either direction, means its value is already
    // in the books.
    if (std::abs(balance) > 0.01) return std::nullopt;
    // The note's prefix identifies an opening entry posted earlier. Without this check, a shop
    // whose inventory account has since returned to zero would get a second one.
    if (db.queryValue("SELECT COUNT(*) AS c FROM journal_entries WHERE note LIKE '[perpetual-inventory-opening]%'")
            .get<qint64>() > 0) {
        return std::nullopt;
    }
    if (db.queryValue("SELECT COUNT(*) AS c FROM items WHERE qty > 0").get<qint64>() == 0) return std::nullopt;
    const double value = computeInventoryValueAtCost(db);
    // Stock whose cost comes to less than a cent, or below zero, gives no entry.
    if (value < 0.01) return std::nullopt;
    // The second account is looked for last, so the skip line is printed only when an entry would
    // otherwise be due.
    if (!db.queryOne("SELECT 1 FROM accounts WHERE accountNo = '32' LIMIT 1")) {
        databaseConsole(QStringLiteral("[database] perpetual-opening heal: account 32 missing, skip"));
        return std::nullopt;
    }
    return value;
}

// The order here is the order in which the repairs run. Each entry gives the marker, the two
// halves of the success line, the start of the failure line and the function, matched by position.
// The marker is the key under which a finished repair is remembered: it must be unique, and
// changing one makes its repair run again in every shop. The list is built on the first call and
// shared after that.
const std::vector<GuardedRepair>& guardedStartupRepairs() {
    static const std::vector<GuardedRepair> repairs = {
        {"v1.5.3_balance_heal", "[database] v1.5.3 balance heal: replayed ", " JE line side(s) in ",
         "[database] v1.5.3 balance heal failed (will retry next boot): ", &rebuildBalancesFromJournal},
        {"primary_unit_conversion_heal", "[database] primary-unit conversion heal: ",
         " unit(s) reset to 1.0, in ", "[database] primary-unit conversion heal failed (will retry next boot): ",
         &healPrimaryUnitConversion},
        {"account_sync_backfill", "[database] account sync backfill: ", " account(s) enqueued, in ",
         "[database] account sync backfill failed (will retry next boot): ", &backfillAccountSync},
        {"bom_sync_backfill", "[database] bom sync backfill: ", " bom(s) enqueued, in ",
         "[database] bom sync backfill failed (will retry next boot): ", &backfillBomSync},
        {"cost_center_sync_backfill", "[database] cost-center sync backfill: ",
         " row(s) enqueued, in ", "[database] cost-center sync backfill failed (will retry next boot): ",
         &backfillCostCenterSync},
        {"work_order_sync_backfill", "[database] work-order sync backfill: ",
         " row(s) enqueued, in ", "[database] work-order sync backfill failed (will retry next boot): ",
         &backfillWorkOrderSync},
        {"imported_catalog_sync_backfill", "[database] imported catalog backfill: ", " row(s) enqueued in ",
         "[database] imported catalog backfill failed: ", &backfillImportedCatalogSync},
        {"stock_ledger_reconcile", "[database] stock ledger reconcile: ", " correction(s) in ",
         "[database] stock ledger reconcile failed: ", &reconcileStockLedger},
        {"expense_posting_accounts", "[database] expense accounts opened for posting: ", " account(s) in ",
         "[database] expense accounts for posting failed (will retry next boot): ", &openExpenseAccountsForPosting},
        {"group_posting_leaves", "[database] group postings moved to posting accounts: ", " row(s) in ",
         "[database] group postings to posting accounts failed (will retry next boot): ", &openGroupPostingLeaves},
        {"open_order_unit_lines", "[database] open orders brought to per-unit lines: ", " order(s) in ",
         "[database] open orders to per-unit lines failed (will retry next boot): ", &convertWholeLineOpenOrders},
    };
    return repairs;
}

// Returns copies in list order, so that the caller can keep them, or hand them to another thread,
// while markers are being stored.
std::vector<GuardedRepair> dueStartupRepairs(const LocalShared& store) {
    std::vector<GuardedRepair> due;
    for (const GuardedRepair& r : guardedStartupRepairs())
        if (!HealMarker::isApplied(store, QString::fromUtf8(r.marker))) due.push_back(r);
    return due;
}

// A count of 3 and 12500 microseconds for the bom backfill read "[database] bom sync backfill: 3
// bom(s) enqueued, in 12 ms". The division drops the fraction, so a repair under a millisecond
// shows 0 ms.
QString repairSucceededLine(const GuardedRepair& repair, const RepairResult& result) {
    return QString::fromUtf8(repair.head) + QString::number(result.count) + QString::fromUtf8(repair.tail) +
           QString::number(result.elapsedMicros / 1000) + QStringLiteral(" ms");
}

}  // namespace korvi
