#pragma once
// The sales documents: a finished cart becomes a stored sale (its row, lines, stock, fees and
// journal entry, all in one transaction), and stored sales are read, listed and counted.
#include "korvi_shared/models/account.h"
#include "korvi_shared/models/journal_entry.h"
#include "korvi_shared/models/sell.h"
#include "korvi_shared/services/alert_service/alert_stack.h"
#include "korvi_shared/services/helpers/helper_queries.h"
#include "korvi_shared/services/helpers/sale_road_hooks.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;
class FeeHelper;
class ItemHelper;
class SqliteDatabase;
class StockMovementHelper;

// The sale could not take an invoice number; nothing was stored.
class NumberReservationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace sale_road {
// A number from the facade's counter, taken inside the sale's transaction so that a sale that
// fails gives it back. The counter lock is never held across a wait, so the reservation is done
// by the time the call returns; were it not, the transaction could not stay open for it.
QString takeNumberNow(QCoro::Task<QString> reservation);
}  // namespace sale_road

// The units of one sale, read once with two queries and shared by the stock steps and the
// cost of goods sold.
struct SaleItemUnitCache {
    QHash<QString, QString> primaryUnitByItem;   // item id → id of its primary item unit
    QHash<QString, double> factorByUnit;         // item-unit id → conversion factor (1 when unreadable)
    QHash<QString, double> purchasePriceByUnit;  // item-unit id → purchase price (0 when unreadable)
    QHash<QString, double> stockByItem;          // item id → items.qty as read (0 when unreadable)

    // Primary units in one unit of the line's sold unit.
    double factorOf(const QString& itemId, const QString& soldUnitId) const;
};

// What the posting rules made of a sale: the entry to post, or why there is none.
struct SalePosting {
    std::optional<JournalEntry> entry;
    // System accounts whose absence keeps the entry from being posted (or balanced).
    QStringList missingAccounts;
    // Set when the sale needs an entry that cannot be made at all (e.g. a credit sale without
    // customer); empty when there is simply nothing to post (a total of 0).
    QString failure;
};

class SalesHelper {
public:
    static constexpr int kNumberRetries = 50;

    SalesHelper(SqliteDatabase& db, DatabaseService& service, ItemHelper& items, StockMovementHelper& stock,
                FeeHelper& fees);
    // Takes the item, stock and fee services from the facade (made before this one).
    SalesHelper(SqliteDatabase& db, DatabaseService& service);

    // Stores a finished sale and returns it with its id and number, or std::nullopt when
    // validation, the stock check or the number reservation refused it (the user sees why through
    // the alert stack; nothing is written and no number is taken). A sale whose id is already
    // stored is returned as stored. Storage failures roll everything back and are thrown.
    QCoro::Task<std::optional<Sell>> createSale(Sell sale);

    std::vector<MessageData> validateSale(const Sell& sale) const;
    // One message per item whose lines together need more than its stock, unless the current
    // user may sell into minus.
    QStringList checkStockAvailability(const std::vector<SellItem>& lines);
    // The same against the stock the cache read (inside the sale's transaction).
    QStringList checkStockAvailability(const std::vector<SellItem>& lines, const SaleItemUnitCache& cache);
    SaleItemUnitCache preloadItemUnitData(const std::vector<SellItem>& lines);
    std::optional<QString> getPrimaryUnitId(const QString& itemId);
    double getUnitConversionFactor(const QString& itemUnitId);

    // Posting rules of a stored sale (id and number set).
    SalePosting buildSaleAccountingEntry(const Sell& sale, const SaleItemUnitCache& cache);
    // Cost of goods sold: no lines, or Dr 545 / Cr 124 (swapped when reversed).
    std::vector<JournalEntryLine> buildCOGSLines(const Sell& sale, bool reversed = false,
                                                 const SaleItemUnitCache* cache = nullptr);
    const Account* getAccountByNo(const QString& accountNo) const;

    // Reads.
    std::optional<Sell> findSale(const QString& id);
    // Closed documents only. Filter: condition → arguments, all entries joined with AND.
    std::vector<Sell> findSales(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countSales(const Json& filter = Json::object());
    void updateSaleZatcaStatus(const QString& saleId, const std::optional<QString>& status,
                               const std::optional<QString>& hash, const std::optional<QString>& uuid,
                               const std::optional<QString>& errors, const std::optional<QString>& warnings);

    // Seams: production at the moment of sale and the e-invoice report of a stored sale.
    void setProductionHooks(std::shared_ptr<SaleProductionHooks> hooks);
    void setSaleReporter(std::shared_ptr<SaleReporter> reporter);
    SaleReporter& saleReporter() const { return *_reporter; }

private:
    struct StoredSale {
        Sell sale;
        std::optional<JournalEntry> entry;
        std::vector<MessageData> refusals;  // when set, nothing was written
    };
    StoredSale storeSale(Sell sale);
    void insertSaleRow(Sell& sale);
    void storeLine(const Sell& sale, const SellItem& line, const SaleItemUnitCache& cache);
    std::optional<JournalEntry> postSaleEntry(const Sell& sale, const SaleItemUnitCache& cache);
    void reportPostingFailure(const Sell& sale, const QString& reason, const QStringList& missing);
    void reportSaleLogged(const Sell& sale);
    // After the commit: one stock-changed call per distinct item of the sale.
    void notifyStockChanged(const Sell& sale);
    Sell readSale(const Json& row);

    SqliteDatabase& _db;
    DatabaseService& _service;
    ItemHelper& _items;
    StockMovementHelper& _stock;
    FeeHelper& _fees;
    std::shared_ptr<SaleProductionHooks> _production;
    std::shared_ptr<SaleReporter> _reporter;
};

}  // namespace korvi
