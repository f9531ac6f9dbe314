/*
 * Stores purchase documents with their effect on stock, item cost and the journal, reads them back
 * and applies the cloud's copies. createPurchase fixes the money, validates it and hands a stock
 * step and a posting rule to storeDocument, which writes everything in one transaction. There each
 * goods line has its cost recomputed before its quantity moves, because the average needs the old
 * stock. The value differences gathered over the lines go into the journal entry before it is
 * written. Listeners hear of the stored purchase only after the commit.
 */
#include "korvi_shared/purchases/purchase_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/device/permissions.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace korvi {
namespace {

QString purchasesTitle() { return logicText("purchases", QStringLiteral("Purchases")); }

// Null, text and non-finite values all give the fallback, so one bad cell cannot carry a NaN into
// a cost.
double realOr(const Json& value, double fallback) {
    return value.is_number() && std::isfinite(value.get<double>()) ? value.get<double>() : fallback;
}

// Every entry of the filter joined with AND, the arguments in entry order.
helpers::FilterClause allFilterClauses(const Json& filter) {
    helpers::FilterClause clause;
    // An empty clause adds no condition, so the counts and sums below then cover every purchase.
    if (!filter.is_object()) return clause;
    for (auto it = filter.begin(); it != filter.end(); ++it) {
        if (!clause.where.empty()) clause.where += " AND ";
        // A key is a whole SQL condition with its own placeholders and is copied as it stands;
        // only the values are bound.
        clause.where += it.key();
        // An array fills several placeholders of one condition, and a null fills none, as a
        // condition like "x IS NULL" needs.
        if (it.value().is_array()) {
            for (const Json& a : it.value()) clause.args.push_back(a);
        } else if (!it.value().is_null()) {
            clause.args.push_back(it.value());
        }
    }
    return clause;
}

}  // namespace

// 10 units held at 2.00 plus 5 received at 3.50 give (20 + 17.50) / 15 = 2.50. Stock at or below
// zero has no value to average with.
double weightedAverageCost(double stock, double cost, double receivedQty, double receivedUnitCost) {
    if (stock <= 0) return receivedUnitCost;
    const double held = stock + receivedQty;
    // Reached only when a negative `receivedQty` uses up the stock; it keeps the division below
    // off zero.
    if (held <= 0) return receivedUnitCost;
    return (stock * cost + receivedQty * receivedUnitCost) / held;
}

// 10 units at 5.00 with 4 sent back at 6.00 leave (50 - 24) / 6 = 4.33. Sent back at 15.00 they
// would leave -10, so the cost stops at 0 and valueBeyondStock reports the 10.
double costAfterSendingBack(double stock, double cost, double sentQty, double sentUnitCost) {
    const double held = std::max(0.0, stock);
    const double left = held - sentQty;
    // The small tolerance counts a floating-point remainder as nothing left, so a value is not
    // divided by a near-zero quantity.
    if (left <= 1e-9) return cost;
    // Never below zero: what the goods sent back take beyond the stock's value leaves through cost of goods.
    return std::max(0.0, (held * cost - sentQty * sentUnitCost) / left);
}

// Must be given the same arguments as costAfterSendingBack, since it accounts for what that
// function cuts off. 4 units at 5.00 all sent back at 6.00 give 20 - 24 = -4, so 4 is returned;
// sent back at 3.00 they give 0.
double valueBeyondStock(double stock, double cost, double sentQty, double sentUnitCost) {
    const double held = std::max(0.0, stock);
    const double left = held - sentQty;
    const double value = held * cost - sentQty * sentUnitCost;
    // With nothing left the cost stays as it was, so what is left to account for is the stock's
    // value at that cost less the goods' value (negative stock held at the old cost).
    if (left <= 1e-9) return std::max(0.0, left * cost - value);
    return std::max(0.0, -value);
}

PurchaseHelper::PurchaseHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// ---- creation -----------------------------------------------------------------------------

QStringList PurchaseHelper::validatePurchase(const Buy& purchase) const {
    QStringList messages;
    // Messages are collected instead of stopping at the first, so the caller can show them
    // together.
    if (purchase.items.empty()) messages << QStringLiteral("Purchase must have at least one item");
    if (purchase.total < 0) messages << QStringLiteral("Purchase total cannot be negative");
    // Without a user the stock movements would be refused while the stock changes.
    if (purchase.user.isEmpty()) messages << QStringLiteral("Purchase must have a user");
    for (const BuyItem& line : purchase.items) {
        // Written as a negated comparison so that a NaN quantity is refused as well.
        if (!(line.qty > 0)) messages << QStringLiteral("Item quantity must be greater than zero");
        if (line.price < 0) messages << QStringLiteral("Item price cannot be negative");
    }
    // A split payment whose parts are not the total would leave the books unbalanced.
    if (purchase.type == QLatin1String("Dual") && std::abs(purchase.cash + purchase.ePayment - purchase.total) > 0.01)
        messages << QStringLiteral("Cash and e-payment must add up to the purchase total");
    return messages;
}

namespace {

// 10.25 passes, while 10.255 does not, because the trip through whole cents changes it.
bool onTheCent(double amount) { return money::fromCents(money::toCents(amount)) == amount; }

}  // namespace

void fixPurchaseMoney(Buy& purchase) {
    qint64 net = 0, lineTax = 0;
    for (const BuyItem& line : purchase.items) {
        // Rounded line by line, so the sum can differ from the rounded sum of the exact amounts.
        net += money::toCents(line.price * line.qty);
        lineTax += money::toCents(line.tax * line.qty);
    }
    // Also serves as the allowance in cents: one for each line, for what the rounding line by line
    // can add up to.
    const qint64 lines = qint64(purchase.items.size());
    const qint64 discount = money::toCents(purchase.discount);
    qint64 tax = money::toCents(purchase.tax);
    // VAT with fractions of a cent is the lines' own VAT summed unrounded: their cents, without a discount.
    const bool vatReset = !onTheCent(purchase.tax) && discount == 0 && std::llabs(tax - lineTax) <= lines;
    // Two lines with 0.334 VAT each come to 33 + 33 = 66 cents, while a purchase VAT of 0.668
    // rounds to 67. The gap of 1 is within the allowance of 2, so the VAT becomes 0.66.
    if (vatReset) tax = lineTax;
    // A total with fractions of a cent is the lines' cents less the discount plus the VAT; so is one
    // on the cent that was only that sum rounded apart from the VAT just reset.
    qint64 total = onTheCent(purchase.total) ? money::toCents(purchase.total) : net - discount + tax;
    const qint64 givenTotal = total;
    // Continuing that example with a net of 10.00 and a given total of 10.67: it is one cent from
    // 10.00 + 0.66, so the total becomes 10.66. A total further away than the allowance was
    // entered on its own terms and stays.
    if (vatReset && std::llabs(total - (net - discount + tax)) <= lines) total = net - discount + tax;
    // A payment that was the whole total stays the whole total.
    const auto wasWhole = [&](double paid) { return total != givenTotal && money::toCents(paid) == givenTotal; };
    purchase.discount = money::fromCents(discount);
    purchase.tax = money::fromCents(tax);
    purchase.total = money::fromCents(total);
    // Taken before `cash` is overwritten, since both branches start from the amount as given.
    const qint64 cash = money::toCents(purchase.cash);
    if (purchase.type == QLatin1String("Dual")) {
        // The cash part on the cent, the e-payment what it leaves when that is only a rounding away.
        purchase.cash = money::fromCents(cash);
        // A wider gap is left standing, and validatePurchase then refuses the purchase.
        if (std::llabs(cash + money::toCents(purchase.ePayment) - total) <= 1) purchase.ePayment = money::fromCents(total - cash);
    } else {
        // An amount already on the cent that was not the whole total is kept as given. Otherwise a
        // "Cash" purchase takes the new total, and the other types only round their amount.
        if (!onTheCent(purchase.cash) || wasWhole(purchase.cash))
            purchase.cash = money::fromCents(purchase.type == QLatin1String("Cash") ? total : cash);
        if (!onTheCent(purchase.ePayment) || wasWhole(purchase.ePayment))
            purchase.ePayment = purchase.type == QLatin1String("E-Payment") ? purchase.total : money::roundTo(purchase.ePayment, 2);
    }
}

std::optional<Buy> PurchaseHelper::createPurchase(Buy purchase) {
    // A screen that retries a save sends the same purchase again: it gets the stored one.
    if (purchase.id && !purchase.id->isEmpty()) {
        // Looked up before anything else, so a retry takes no second number and moves the stock
        // only once.
        if (auto stored = findPurchase(*purchase.id)) return stored;
    }
    // Has to come before validation, which compares the payment parts with the fixed total.
    fixPurchaseMoney(purchase);
    const QStringList invalid = validatePurchase(purchase);
    if (!invalid.isEmpty()) {
        _service.databaseListener().notifyValidationError(QStringLiteral("purchases"), purchase.id.value_or(QStringLiteral("new")),
                                                          invalid.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    purchase.invoiceId.reset();
    const StockStep step{"IN", QStringLiteral("Purchase "), QStringLiteral("Purchase from ") + purchase.supplierName};
    // storeDocument runs this rule twice, once before the transaction and once inside it, so the
    // rule must only build an entry and write nothing.
    return storeDocument(std::move(purchase), step, [this](const Buy& doc, const QSet<QString>& services) {
        return purchase_posting::buildPurchaseEntry(doc, _service.accounts, services);
    });
}

// Returns true when the document is refused, after both the listener and the user have been told
// which accounts are missing.
bool PurchaseHelper::refuseOutsideLedger(const PurchasePosting& posting) {
    if (posting.missingAccounts.isEmpty()) return false;
    const QString accounts = posting.missingAccounts.join(QStringLiteral(", "));
    _service.databaseListener().notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"),
                                                      QStringLiteral("missing account ") + accounts);
    _service.showAlert({purchasesTitle(), logicText("purchaseNeedsAccount",
                                                    QStringLiteral("Add account %1 to the chart of accounts first").arg(accounts),
                                                    {accounts})},
                       true);
    return true;
}

QSet<QString> PurchaseHelper::serviceItems(const Buy& doc) {
    QSet<QString> services;
    for (const BuyItem& line : doc.items) {
        if (services.contains(line.item)) continue;
        const auto rows = _db.cached("SELECT type FROM items WHERE id = ? LIMIT 1").all(Json::array({line.item.toStdString()}));
        // An item without a row counts as goods, not as a service.
        if (!rows.empty() && helpers::textForm(rows.front()["type"]) == QLatin1String("service")) services.insert(line.item);
    }
    return services;
}

QStringList PurchaseHelper::stockShortfalls(const Buy& doc, const QSet<QString>& services) {
    // A user with this permission skips the whole check, so an empty list does not prove that the
    // stock is enough.
    if (userHas(_service.user ? &*_service.user : nullptr, QStringLiteral("sellIntoMinus"))) return {};
    // Keeps the messages in the order of the document's lines, which the hashes do not.
    QStringList order;
    QHash<QString, double> needed;
    // Points into `doc.items`, so the document must not change while this is in use.
    QHash<QString, const BuyItem*> first;
    for (const BuyItem& line : doc.items) {
        if (services.contains(line.item)) continue;
        if (!first.contains(line.item)) {
            first.insert(line.item, &line);
            order << line.item;
        }
        // Lines of one item draw on one stock and are summed in primary units: 2 boxes of 12 and 5
        // single pieces need 29.
        needed[line.item] += line.qty * conversionFactor(line.item, line.unit);
    }
    QStringList messages;
    for (const QString& itemId : order) {
        const auto rows = _db.cached("SELECT qty FROM items WHERE id = ? LIMIT 1").all(Json::array({itemId.toStdString()}));
        if (rows.empty()) continue;
        const double available = realOr(rows.front()["qty"], 0);
        const double required = needed.value(itemId);
        // The tolerance keeps a floating-point remainder from refusing a return of exactly what is
        // in stock.
        if (available + 1e-9 >= required) continue;
        const BuyItem& line = *first.value(itemId);
        const double factor = conversionFactor(line.item, line.unit);
        // Both figures are shown in the unit of the item's first line: 30 pieces with a box of 12
        // read as 2.50 boxes. A factor of 0 is replaced by 1 to avoid dividing by it.
        const double f = factor != 0 ? factor : 1;
        messages << QStringLiteral("Insufficient stock for %1.\nAvailable: %2 %3\nRequired: %4 %3")
                        .arg(line.name, money::toFixed(available / f, 2), line.unitName, money::toFixed(required / f, 2));
    }
    return messages;
}

std::optional<Buy> PurchaseHelper::storeDocument(Buy doc, const StockStep& step, const PostingRule& post) {
    // Checked first because the buy number is kept on the device, which is dereferenced below.
    if (!_service.device) {
        _service.showAlert({purchasesTitle(), QStringLiteral("Failed to reserve invoice number: Device not initialized")}, true);
        return std::nullopt;
    }
    // The id must exist before the lines are written, since each line's row carries it.
    if (!doc.id || doc.id->isEmpty()) doc.id = BsonId::generate();
    // Refused before anything is written: a document the books cannot take is not stored.
    const QSet<QString> services = serviceItems(doc);
    // This first entry is never stored: it shows whether accounts are missing and gives the net
    // amount for `costFactor`.
    const PurchasePosting planned = post(doc, services);
    if (refuseOutsideLedger(planned)) return std::nullopt;
    // The invoice discount (and whatever else the payment leaves out) spread over the lines by
    // their net totals.
    double subtotal = 0;
    for (const BuyItem& line : doc.items) subtotal += line.qty * line.price;
    // Lines worth 200 that post 180 net of VAT after a discount give 0.9, so goods priced 10.00
    // enter the stock at 9.00. Lines worth nothing in all use 1, which avoids dividing by zero.
    const double costFactor = subtotal > 0 ? std::max(0.0, planned.netOfVat) / subtotal : 1.0;

    // This copy lives in memory, where a database rollback does not reach, so the catch blocks
    // below put it back by hand.
    const QString cachedBuyNo = _service.device->currentBuy;
    std::optional<JournalEntry> entry;
    QSet<QString> touchedItems;
    try {
        // The early return and every throw below leave this scope without a commit, and the
        // promise that nothing is written rests on that.
        SqliteTransaction txn(_db);
        if (QLatin1String(step.movementType) == QLatin1String("OUT")) {
            // Read under the write lock, so a sale on another register cannot take the same goods.
            const QStringList short_ = stockShortfalls(doc, services);
            if (!short_.isEmpty()) {
                _service.databaseListener().notifyValidationError(QStringLiteral("purchases"), QStringLiteral("new"),
                                                                  short_.join(QStringLiteral(", ")));
                for (const QString& m : short_) _service.showAlert({purchasesTitle(), m}, true);
                return std::nullopt;
            }
        }
        try {
            // Wrapped in its own error type so that a failed number can be told from a failed
            // write: the first is shown and gives std::nullopt, the second is thrown on to the
            // caller.
            doc.invoiceNo = sale_road::takeNumberNow(_service.reserveNextBuyNo());
        } catch (const std::exception& e) {
            throw NumberReservationError(e.what());
        }
        // Both fields must be set before toMap copies them into the row.
        doc.syncStatus = 0;
        doc.lastModified = DateTime::now();
        _db.insertRow("purchases", doc.toMap());
        // Gathered over all lines, because the document has a single entry to carry them.
        double beyondStock = 0, costDifference = 0;
        for (const BuyItem& line : doc.items) {
            beyondStock += storeLine(doc, line, step, services.contains(line.item), costFactor, costDifference);
            if (!services.contains(line.item)) touchedItems.insert(line.item);
        }
        // Built again because the planned entry was made before the document had its number and
        // date.
        PurchasePosting posting = post(doc, services);
        // This and the next step change the entry's lines, so they have to run before the entry is
        // written.
        if (posting.entry) purchase_posting::moveBeyondStockToCost(*posting.entry, beyondStock, _service.accounts);
        if (posting.entry) purchase_posting::postCostDifference(*posting.entry, costDifference, _service.accounts);
        if (posting.entry) {
            // The ledger queues the entry (and the accounts it touched) in this transaction.
            posting.entry->serialNo = _service.journalEntryHelper->nextSerialNoInTxn();
            // Nested in the open transaction: committing it closes only this level, and a later
            // failure still takes the entry back with the rest.
            SqliteTransaction savepoint(_db);
            entry = _service.journalEntryHelper->createJournalEntryInTxn(*posting.entry, savepoint);
            savepoint.commit();
        }
        // The document's own queue row commits with it, so a crash cannot leave it unsent.
        _service.syncService().markForSyncInTxn(QStringLiteral("purchases"), *doc.id, SyncService::kCreate);
        txn.commit();
    } catch (const NumberReservationError& e) {
        _service.device->currentBuy = cachedBuyNo;
        _service.showAlert({purchasesTitle(), QStringLiteral("Failed to reserve invoice number: ") + QString::fromUtf8(e.what())}, true);
        return std::nullopt;
    } catch (const JournalEntryInvalid& refused) {
        // A refusal by the ledger comes after the rows and stock were written, so here it is the
        // rollback that undoes them.
        _service.device->currentBuy = cachedBuyNo;
        _service.databaseListener().notifyBusinessLogicError(QString::fromUtf8(refused.what()));
        _service.showAlert({purchasesTitle(), QString::fromUtf8(refused.what())}, true);
        return std::nullopt;
    } catch (...) {
        if (_service.device) _service.device->currentBuy = cachedBuyNo;
        throw;
    }

    if (entry) {
        // The purchase is already committed, so a failure here is logged and not reported as a
        // refusal.
        try {
            _service.journalEntryHelper->applyJournalEntryPostCommit(*entry);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("createPurchase.accountingEntries"),
                        QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(doc.invoiceNo));
        }
    }
    // storeLine gives ids to its own copies of the lines, so `doc` lacks them; reading back hands
    // the listeners and the caller the purchase as stored.
    auto stored = findPurchase(*doc.id);
    if (!stored) return std::nullopt;
    auto& listener = _service.databaseListener();
    DatabaseListener::fire(listener.onPurchaseCreated, *stored);
    DatabaseListener::fire(listener.onPurchaseStored, *stored);
    // A set, so an item on several lines is announced once, and service items are not announced at
    // all.
    for (const QString& itemId : touchedItems) DatabaseListener::fire(listener.onItemStockChanged, itemId);
    return stored;
}

double PurchaseHelper::storeLine(const Buy& doc, BuyItem line, const StockStep& step, bool service, double costFactor,
                                 double& costDifference) {
    // `line` is a copy, so the new id reaches the row but not the caller's document.
    if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
    _db.insertRow("purchases_items", line.toMap(*doc.id));
    if (service) return 0;  // bought as an expense: no stock, no cost of its own to follow
    double beyondStock = 0;
    const auto primary = getPrimaryUnitId(line.item);
    // The primary unit counts as 1 whatever `qty` its own unit row holds.
    const double factor = primary && *primary == line.unit ? 1 : unitFactor(line.unit);
    const double primaryQty = line.qty * factor;
    const bool in = QLatin1String(step.movementType) == QLatin1String("IN");
    // Without a primary unit or a positive factor there is no cost to update; the stock below
    // still moves.
    if (primary && !primary->isEmpty() && factor > 0) {
        try {
            // Must run before the stock delta is applied, since it reads `items.qty` as the stock
            // before this line. The unit cost is per primary unit: a box of 12 at 24.00 with a
            // `costFactor` of 0.9 gives 24 × 0.9 / 12 = 1.80.
            beyondStock = recomputeCostOn(_db, _service.syncService(), line.item, *primary, in ? primaryQty : -primaryQty,
                                          line.price * costFactor / factor, costDifference);
        } catch (const std::exception& e) {
            // The line goes on after a failed recompute, and `beyondStock` then stays 0.
            databaseConsole(QStringLiteral("[purchase_helper] WA cost recompute failed: ") + QString::fromUtf8(e.what()));
        }
    }
    const double delta = in ? primaryQty : -primaryQty;
    _service.stockMovementHelper->applyItemStockDeltaInTxn(line.item, delta);
    databaseConsole(QStringLiteral("[items.qty] %1%2 for item=%3 invoiceNo=%4")
                        .arg(in ? QStringLiteral("+") : QString(), QString::number(delta), line.item, doc.invoiceNo));

    StockMovement movement;
    movement.itemUnit = line.item;
    movement.type = QString::fromLatin1(step.movementType);
    // Positive in both directions, as `type` tells in from out. It counts primary units, while the
    // price on the next line is per unit bought and before any discount.
    movement.quantity = primaryQty;
    movement.priceAtTransaction = line.price;
    movement.reference = step.reference + doc.invoiceNo;
    movement.notes = step.notes;
    movement.user = doc.user;
    movement.createdAt = doc.createdAt;
    _service.stockMovementHelper->createStockMovementInTxn(movement);
    return beyondStock;
}

double recomputeCostOn(SqliteDatabase& db, SyncService& sync, const QString& itemId, const QString& primaryUnit, double qty,
                       double unitCost, double& costDifference) {
    // The left join still returns the item when the unit row is missing or belongs to another
    // item; its cost is then null and reads as 0.
    const auto rows = db.cached("SELECT items.qty AS qty, item_units.purchasePrice AS cost FROM items LEFT JOIN item_units"
                                " ON item_units.id = ? AND item_units.item = items.id WHERE items.id = ? LIMIT 1")
                          .all(Json::array({primaryUnit.toStdString(), itemId.toStdString()}));
    const double stock = rows.empty() ? 0 : realOr(rows.front()["qty"], 0);
    // Negative stock is averaged as none, while the signed `stock` is kept for the difference
    // added below.
    const double held = std::max(0.0, stock);
    const double cost = rows.empty() ? 0 : realOr(rows.front()["cost"], 0);
    // Receiving 10 at 6.00 onto a stock of -4 at 5.00 gives a new cost of 6.00. The stock is then
    // worth 6 × 6 = 36 against -20 + 60 = 40 on the books, so `costDifference` gets -4.
    const double next = qty >= 0 ? weightedAverageCost(held, cost, qty, unitCost) : costAfterSendingBack(held, cost, -qty, unitCost);
    // Thrown before the update, so the old cost stays in place; storeLine catches it.
    if (!std::isfinite(next)) throw std::runtime_error("the new cost is not a number");
    // Stock below zero is valued at its cost in 124 too: the new cost moves that value.
    if (qty >= 0 && stock < 0) costDifference += (stock + qty) * next - (stock * cost + qty * unitCost);
    db.cached("UPDATE item_units SET purchasePrice = ?, lastModified = ?, syncStatus = 0 WHERE id = ?")
        .run(Json::array({next, DateTime::now().toIso(), primaryUnit.toStdString()}));
    // The cloud receives an item's units with the item.
    sync.markForSyncInTxn(QStringLiteral("items"), itemId, SyncService::kUpdate);
    // Worked out from the stock and cost read at the start, not from the cost just written.
    return qty >= 0 ? 0 : valueBeyondStock(held, cost, -qty, unitCost);
}

std::optional<QString> PurchaseHelper::getPrimaryUnitId(const QString& itemId) {
    const auto rows = _db.cached("SELECT unit FROM items WHERE id = ? LIMIT 1").all(Json::array({itemId.toStdString()}));
    // No value means no such item. An item may also have an empty unit, which storeLine checks for
    // separately.
    if (rows.empty()) return std::nullopt;
    return helpers::textForm(rows.front()["unit"]);
}

double PurchaseHelper::conversionFactor(const QString& itemId, const QString& unitId) {
    const auto primary = getPrimaryUnitId(itemId);
    if (primary && *primary == unitId) return 1;
    return unitFactor(unitId);
}

double PurchaseHelper::unitFactor(const QString& unitId) {
    const auto rows = _db.cached("SELECT qty FROM item_units WHERE id = ? LIMIT 1").all(Json::array({unitId.toStdString()}));
    // A `qty` that is not a number also reads as 1, but a stored 0 comes back as 0, so callers
    // that divide must check for it.
    return rows.empty() ? 1 : realOr(rows.front()["qty"], 1);
}

// ---- reads --------------------------------------------------------------------------------

Buy PurchaseHelper::readPurchase(SqliteDatabase& db, const Json& row) {
    Buy purchase = Buy::fromMap(row);
    // Ordering by rowid gives the lines back in the order they were inserted.
    for (const Json& line : db.cached("SELECT * FROM purchases_items WHERE invoiceId = ? ORDER BY rowid")
                                .all(Json::array({purchase.id.value_or(QString()).toStdString()}))) {
        purchase.items.push_back(BuyItem::fromMap(line));
    }
    return purchase;
}

std::optional<Buy> PurchaseHelper::findPurchase(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM purchases WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return readPurchase(rows.front());
}

QStringList PurchaseHelper::columnOrders() {
    QStringList orders;
    // Each column gets both directions. The id at the end settles ties, so rows with equal values
    // do not change places between pages.
    for (const char* column : {"invoiceNo", "supplierName", "createdAt", "type", "total", "tax", "discount", "userName"})
        for (const char* direction : {" ASC", " DESC"})
            orders << QString::fromLatin1(column) + QLatin1String(direction) + QStringLiteral(", id ASC");
    return orders;
}

std::vector<Buy> PurchaseHelper::findPurchases(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging, QStringList* unreadable) {
    helpers::Paging safe = paging;
    static const QStringList byColumn = columnOrders();
    // An order is kept when it equals one of the column orders to the letter; anything else, or
    // none, is left to chosenOrder with its own list.
    if (!paging.orderBy || !byColumn.contains(*paging.orderBy))
        safe.orderBy = helpers::chosenOrder(paging.orderBy,
                                            {"id DESC", "id ASC", "createdAt DESC", "createdAt ASC", "invoiceNo DESC", "invoiceNo ASC",
                                             "total DESC", "total ASC", "supplierName ASC", "supplierName DESC"},
                                            "createdAt DESC");
    const auto clause = allFilterClauses(filter);
    std::vector<Buy> purchases;
    for (const Json& row : db.query(helpers::selectSql("purchases", clause, safe), clause.args)) {
        if (!unreadable) {
            purchases.push_back(readPurchase(db, row));
            continue;
        }
        try {
            purchases.push_back(readPurchase(db, row));
        } catch (const std::exception& e) {
            // Read with care because the id itself may be what makes the row unreadable; an empty
            // id is then logged and added to the list.
            const QString id = row.contains("id") && row["id"].is_string() ? QString::fromStdString(row["id"].get<std::string>()) : QString();
            appLogError(QStringLiteral("purchases"), QStringLiteral("purchase %1 cannot be read and is left out: %2").arg(id, QString::fromUtf8(e.what())));
            unreadable->append(id);
        }
    }
    return purchases;
}

qint64 PurchaseHelper::countPurchases(SqliteDatabase& db, const Json& filter) {
    const auto clause = allFilterClauses(filter);
    std::string sql = "SELECT COUNT(*) FROM purchases";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    return db.queryValue(sql, clause.args).get<qint64>();
}

double PurchaseHelper::sumPurchases(SqliteDatabase& db, const Json& filter) {
    const auto clause = allFilterClauses(filter);
    // TOTAL gives 0.0 when no row matches, where SUM would give null and the conversion to double
    // below would throw.
    std::string sql = "SELECT TOTAL(total) FROM purchases";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    return db.queryValue(sql, clause.args).get<double>();
}

// ---- cloud --------------------------------------------------------------------------------

void PurchaseHelper::applyServerUpsert(const Json& server) {
    if (!server.is_object()) return;
    // A copy whose serial is still pending, or that has no invoice number, is passed over without
    // a change.
    if (server.contains("serialStatus") && server["serialStatus"] == "pending") return;
    if (!server.contains("invoiceNo") || !server["invoiceNo"].is_string() || qstr(server["invoiceNo"]).trimmed().isEmpty()) return;
    Buy purchase = Buy::fromServer(server);
    if (!purchase.id || purchase.id->isEmpty()) return;
    // Set before toMap so that the inserted row carries it; storeDocument writes 0 for a purchase
    // made here.
    purchase.syncStatus = 1;
    Json row = purchase.toMap();
    _db.transaction([&] {
        const bool present = !_db.cached("SELECT id FROM purchases WHERE id = ? LIMIT 1").all(Json::array({purchase.id->toStdString()})).empty();
        if (!present) {
            // Only rows are inserted: unlike storeDocument, this moves no stock or cost and posts
            // no entry.
            _db.insertRow("purchases", row);
            for (const BuyItem& line : purchase.items) _db.insertRow("purchases_items", line.toMap(*purchase.id));
            // Leaves the lambda only, so the transaction still finishes in the normal way.
            return;
        }
        // A purchase already stored has just the columns listed here overwritten. Its lines are
        // not touched, and `syncStatus` is not among the columns.
        Json changed = Json::object();
        for (const char* column : {"invoiceNo", "invoiceId", "supplier", "supplierName", "supplierTaxNo", "supplierInvoiceNo", "user",
                                   "userName", "type", "cash", "ePayment", "tax", "discount", "total", "createdAt", "lastModified"}) {
            changed[column] = row[column];
        }
        helpers::updateRow(_db, "purchases", changed, "id = ?", Json::array({purchase.id->toStdString()}));
    });
}

void PurchaseHelper::applyServerDelete(const QString& id) {
    // Lines and purchase go in one transaction, so a failure between the two cannot leave a
    // purchase without its lines. No stock or journal entry is reversed here.
    _db.transaction([&] {
        _db.execute("DELETE FROM purchases_items WHERE invoiceId = ?", Json::array({id.toStdString()}));
        _db.execute("DELETE FROM purchases WHERE id = ?", Json::array({id.toStdString()}));
    });
}

}  // namespace korvi
