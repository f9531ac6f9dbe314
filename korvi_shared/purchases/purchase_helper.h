#pragma once
// The purchase documents: a supplier's invoice brings goods in (its row, lines, stock, the
// weighted-average cost of each item's primary unit, stock movements, number and journal entry,
// all in one transaction), and a purchase return sends goods back the same way. Stored purchases
// are read, listed and counted, and the cloud's copies applied.
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/database/query_pieces.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AccountCache;
class DatabaseService;
class SqliteDatabase;
class SyncService;

// What the posting rules made of a purchase or a return: the entry, or the accounts it lacks.
struct PurchasePosting {
    std::optional<JournalEntry> entry;
    QStringList missingAccounts;
    // What the entry posts net of VAT (to inventory and expenses); 0 without an entry.
    double netOfVat = 0;
};

namespace purchase_posting {
// Dr 124 (net of VAT), Dr 52 for the lines of `services` and Dr 129 VAT against the payment by
// type; amounts in cents, the leftover cent on the inventory line. A total of 0 gives no entry.
PurchasePosting buildPurchaseEntry(const Buy& purchase, const AccountCache& accounts, const QSet<QString>& services);
// Dr the account refunded, Cr 124, Cr 52 for the lines of `services` and Cr 129 "VAT reversal",
// for a refund `refund` of `original`.
PurchasePosting buildReturnEntry(const Buy& ret, const Buy& original, double refund, const AccountCache& accounts,
                                 const QSet<QString>& services);
// Goods sent back that take `beyondStock` more value out than the stock held: 124 gives up only
// what it holds and the rest goes to 545, in the same entry.
void moveBeyondStockToCost(JournalEntry& entry, double beyondStock, const AccountCache& accounts);
// A change of the stock's value that the goods themselves do not carry (a new cost on stock below
// zero): 124 against 546 in the same entry, as a cost edit posts it.
void postCostDifference(JournalEntry& entry, double difference, const AccountCache& accounts);
}  // namespace purchase_posting

// The weighted-average cost after receiving `receivedQty` primary units at `receivedUnitCost`
// onto `stock` units held at `cost`. Without stock on hand (zero or negative) the received cost.
double weightedAverageCost(double stock, double cost, double receivedQty, double receivedUnitCost);
// The cost of what remains after `sentQty` primary units leave at `sentUnitCost` from `stock`
// units held at `cost`: the value left over the quantity left; `cost` when nothing is left.
// Never below zero.
double costAfterSendingBack(double stock, double cost, double sentQty, double sentUnitCost);
// The value those goods take out beyond what is left of the stock at its new cost (0 when they do not).
double valueBeyondStock(double stock, double cost, double sentQty, double sentUnitCost);

// The new weighted-average cost of an item's primary unit after `qty` primary units come in (or
// go out, when negative) at `unitCost` each, written and queued with the item inside the
// caller's transaction, before the stock itself moves. Goods received onto stock below zero take
// the received cost: what that changes of the stock's value beyond the goods' own is added to
// `costDifference`. Returns the value sent back beyond the stock's.
double recomputeCostOn(SqliteDatabase& db, SyncService& sync, const QString& itemId, const QString& primaryUnit, double qty,
                       double unitCost, double& costDifference);

// Fixes a purchase's money in cents, as a sale's is: a VAT or total with fractions of a cent is
// worked out from the lines' own cents (the VAT the lines' own unless an invoice discount spreads
// it), and the payment parts follow the total.
void fixPurchaseMoney(Buy& purchase);

class PurchaseHelper {
public:
    static constexpr int kReturnWindowDays = 90;

    PurchaseHelper(SqliteDatabase& db, DatabaseService& service);

    // Stores the purchase and returns it read back with its lines, or std::nullopt when it is
    // refused (validation, a payment account the books lack, no number): nothing is written and no
    // number taken. A purchase whose id is already stored is returned as stored. Storage failures
    // roll everything back and are thrown.
    std::optional<Buy> createPurchase(Buy purchase);
    QStringList validatePurchase(const Buy& purchase) const;

    std::optional<Buy> findPurchase(const QString& id);
    // Every filter entry, joined with AND; arguments in entry order. With `unreadable`, a row that
    // cannot be read is left out, logged with its id and its id added there; without it, it throws.
    std::vector<Buy> findPurchases(const Json& filter = Json::object(), const helpers::Paging& paging = {},
                                   QStringList* unreadable = nullptr) {
        return findPurchases(_db, filter, paging, unreadable);
    }
    // The same over any connection (a worker's own for the list).
    static std::vector<Buy> findPurchases(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging = {},
                                          QStringList* unreadable = nullptr);
    // The orders the purchases list may ask for by its column headers ("<column> ASC|DESC, id ASC").
    static QStringList columnOrders();
    qint64 countPurchases(const Json& filter = Json::object()) { return countPurchases(_db, filter); }
    static qint64 countPurchases(SqliteDatabase& db, const Json& filter);
    // The sum of the matching purchases' totals (invoices and returns alike), summed by the database.
    double sumPurchases(const Json& filter = Json::object()) { return sumPurchases(_db, filter); }
    static double sumPurchases(SqliteDatabase& db, const Json& filter);

    // Returns. A full return takes back what is left of every line; a partial one the given lines
    // (quantities in the unit returned, the purchase line's price). std::nullopt when refused.
    std::optional<Buy> processReturn(bool fullReturn, const QString& purchaseId, const QString& note,
                                     const std::vector<BuyItem>& lines, const QString& userId, const QString& userName);
    // Item-unit id → quantity already returned in that unit.
    QHash<QString, double> getReturnedQuantities(const QString& purchaseId);
    std::vector<Buy> getTransactionsByOriginalPurchase(const QString& purchaseId);

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    std::optional<QString> getPrimaryUnitId(const QString& itemId);
    // Primary units in one of `unitId` (1 for the primary unit and for an unknown unit).
    double conversionFactor(const QString& itemId, const QString& unitId);
    // The `qty` of an item unit; 1 when there is no such unit.
    double unitFactor(const QString& unitId);

private:
    struct ReturnPlan {
        std::vector<BuyItem> lines;
        double discountShare = 0;
        double vatShare = 0;
        double refund = 0;
    };
    QStringList validateReturn(bool fullReturn, const Buy& original, const std::vector<BuyItem>& lines,
                               const std::vector<BuyItem>& remaining);
    std::vector<BuyItem> remainingLines(const Buy& original);
    QHash<QString, double> returnedPrimaryByItem(const QString& purchaseId);
    ReturnPlan planReturn(bool fullReturn, const Buy& original, const std::vector<BuyItem>& lines,
                          const std::vector<BuyItem>& remaining);

    // The shared write of a purchase or a return: number, row, lines and their stock, the entry
    // (posted in a savepoint) and the queue rows, in one transaction.
    struct StockStep {
        const char* movementType;  // "IN" or "OUT"
        QString reference;         // "Purchase " or "Purchase Return " + number
        QString notes;
    };
    using PostingRule = std::function<PurchasePosting(const Buy&, const QSet<QString>& services)>;
    std::optional<Buy> storeDocument(Buy doc, const StockStep& step, const PostingRule& post);
    // `costFactor` turns a line's price into its share of what the entry posts net of VAT, so
    // the stock's value at cost moves with the inventory account.
    // Returns the value the goods sent back take beyond what the stock holds (0 for goods bought in);
    // adds to `costDifference` what a new cost on stock below zero changes of its value.
    double storeLine(const Buy& doc, BuyItem line, const StockStep& step, bool service, double costFactor,
                     double& costDifference);
    // One message per item a return would take below zero, unless the user may sell into minus.
    QStringList stockShortfalls(const Buy& doc, const QSet<QString>& services);
    // The document's items of the service kind: they are bought as an expense and hold no stock.
    QSet<QString> serviceItems(const Buy& doc);
    bool refuseOutsideLedger(const PurchasePosting& posting);
    Buy readPurchase(const Json& row) { return readPurchase(_db, row); }
    static Buy readPurchase(SqliteDatabase& db, const Json& row);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
