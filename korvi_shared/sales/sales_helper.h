#pragma once
// The sales documents: a finished cart becomes a stored sale (its row, lines, stock, fees and
// journal entry, all in one transaction), and stored sales are read, listed and counted.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/sales/sale_road_hooks.h"
#include "korvi_shared/sales/sale_write_side.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseReaders;
class WritingLine;
class DatabaseService;
class FeeHelper;
class ItemHelper;
class LedgerBalances;
struct SaleCents;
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
    QSet<QString> serviceItems;                  // items of the service kind: they hold no stock

    // Primary units in one unit of the line's sold unit.
    double factorOf(const QString& itemId, const QString& soldUnitId) const;
    // Whether the item is kept in stock: it exists with a primary unit and is not a service.
    bool keepsStock(const QString& itemId) const {
        return primaryUnitByItem.contains(itemId) && !serviceItems.contains(itemId);
    }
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

    // What became of a sale a terminal or waiter device sent: stored, or refused and why. Its
    // refusals go back to the device, not to this register's screen.
    struct SaleOutcome {
        std::optional<Sell> stored;
        std::vector<MessageData> refusals;
        bool conflict = false;  // refused by the stored books (stock, credit limit), not by the sale itself
    };
    // The same road as createSale (or payOpenSale, with the order it pays), for a peer's sale.
    QCoro::Task<SaleOutcome> storeReceivedSale(Sell sale, std::optional<QString> paidOrderId = std::nullopt);

    std::vector<MessageData> validateSale(const Sell& sale) const;
    // One message per item whose lines together need more than its stock, unless the seller
    // (the user of that id; the current user when empty) may sell into minus.
    QStringList checkStockAvailability(const std::vector<SellItem>& lines, const QString& sellerId = {});
    // The same against the stock the cache read (inside the sale's transaction).
    QStringList checkStockAvailability(const std::vector<SellItem>& lines, const SaleItemUnitCache& cache,
                                       const QString& sellerId = {});
    // Whether the seller may sell more than is in stock: the rights of the user who sells, which
    // for a terminal's sale is not the user on this screen.
    bool maySellIntoMinus(const QString& sellerId) const;
    // The same over any connection, `current` standing for the user on this screen.
    static bool maySellIntoMinusOn(SqliteDatabase& db, const std::optional<User>& current, const QString& sellerId);
    SaleItemUnitCache preloadItemUnitData(const std::vector<SellItem>& lines) { return preloadItemUnitData(_db, lines); }
    static SaleItemUnitCache preloadItemUnitData(SqliteDatabase& db, const std::vector<SellItem>& lines);
    std::optional<QString> getPrimaryUnitId(const QString& itemId);
    double getUnitConversionFactor(const QString& itemUnitId);

    // Posting rules of a stored sale (id and number set).
    SalePosting buildSaleAccountingEntry(const Sell& sale, const SaleItemUnitCache& cache);
    // Cost of goods sold: no lines, or Dr 545 / Cr 124 (swapped when reversed). A product made at
    // the sale costs its materials today, or what `madeCosts` (item → one unit) gives it.
    std::vector<JournalEntryLine> buildCOGSLines(const Sell& sale, bool reversed = false,
                                                 const SaleItemUnitCache* cache = nullptr,
                                                 const QHash<QString, double>& madeCosts = {});
    const Account* getAccountByNo(const QString& accountNo) const;

    // Reads.
    std::optional<Sell> findSale(const QString& id);
    // Closed documents only. Filter: condition → arguments, all entries joined with AND.
    std::vector<Sell> findSales(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countSales(const Json& filter = Json::object());
    // The same two reads over another connection (a worker's own): the ids of one page, in
    // order, and the count. The lines are read afterwards by id on the program's connection.
    static std::vector<QString> findSaleIds(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging = {});
    static qint64 countSales(SqliteDatabase& db, const Json& filter);
    // How many closed documents match and the sum of their totals, counted by the database.
    struct SalesSum {
        qint64 count = 0;
        double total = 0;
    };
    SalesSum sumSales(const Json& filter = Json::object()) { return sumSales(_db, filter); }
    static SalesSum sumSales(SqliteDatabase& db, const Json& filter);
    void updateSaleZatcaStatus(const QString& saleId, const std::optional<QString>& status,
                               const std::optional<QString>& hash, const std::optional<QString>& uuid,
                               const std::optional<QString>& errors, const std::optional<QString>& warnings);

    // After the sale (sales_returns.cpp, sales_notes.cpp). Each document is stored in one
    // transaction like a sale and returned as read back, or std::nullopt when it was refused
    // (the reason goes to the listener's validation notice; nothing is written, no number taken).
    // A document id already stored returns the stored document.
    QCoro::Task<std::optional<Sell>> processReturn(bool fullReturn, QString originalSaleId, QString note,
                                                   std::vector<SellItem> lines, QString userId, QString userName,
                                                   std::optional<QString> returnId = std::nullopt);
    // Item-unit id → quantity (as sold in that unit) that earlier returns of the sale took.
    QHash<QString, double> getReturnedQuantities(const QString& originalSaleId);
    QStringList validateReturn(const Sell& original, const std::vector<SellItem>& lines, bool fullReturn);
    // Σ discount × qty.
    static double calculateTotalDiscount(const std::vector<SellItem>& lines);
    // The reference a sale's stock movements carry, its materials' included: a return finds them by it.
    static QString movementReference(const QString& invoiceNo) { return QStringLiteral("Sale ") + invoiceNo; }
    QCoro::Task<std::optional<Sell>> createCreditNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                      QString userId, QString userName,
                                                      std::optional<QString> noteId = std::nullopt);
    QCoro::Task<std::optional<Sell>> createDebitNote(std::vector<SellItem> lines, QString originalSaleId, QString note,
                                                     QString userId, QString userName,
                                                     std::optional<QString> noteId = std::nullopt);
    QStringList validateCreditNote(const Sell& original, const std::vector<SellItem>& lines);
    // What a sale may still give back (returns and credit notes together), in cents: its total
    // and its debit notes less every earlier return and credit note; its VAT likewise.
    struct GiveBack {
        qint64 amount = 0;
        qint64 vat = 0;
    };
    GiveBack remainingToGiveBack(const Sell& sale);
    // What each sold unit still holds, net and VAT, after the sale's earlier returns and notes.
    QHash<QString, GiveBack> lineRoomLeft(const Sell& original);
    QStringList validateDebitNote(const Sell& original, const std::vector<SellItem>& lines);
    // Posting rules of a stored return or note (id and number set).
    SalePosting buildReturnAccountingEntry(const Sell& saleReturn, const Sell& original, const SaleItemUnitCache& cache,
                                           const QHash<QString, double>& madeCosts = {});
    SalePosting buildNoteAccountingEntry(const Sell& note, const Sell& original);

    // Table orders held open until paid (sales_open_orders.cpp). Only rows whose status is
    // "open" are ever replaced or deleted here.
    std::optional<Sell> upsertOpenSale(Sell order);
    // The same on the sales writer's thread when it works on one, in turn with the groups handed
    // to it; what a waiter device or terminal sends comes this way.
    QCoro::Task<std::optional<Sell>> storeOpenSale(Sell order);
    std::vector<Sell> findOpenSales();
    qint64 countOpenSales() { return countOpenSales(_db); }
    static qint64 countOpenSales(SqliteDatabase& db);
    std::optional<Sell> findOpenSaleForTable(const QString& tableId);
    int deleteOpenSale(const QString& orderId);
    // Pays an open order: the sale is created and the order deleted in one transaction.
    QCoro::Task<std::optional<Sell>> payOpenSale(Sell sale, QString openOrderId);

    // Seams: production at the moment of sale and the e-invoice report of a stored sale.
    void setProductionHooks(std::shared_ptr<SaleProductionHooks> hooks);
    void setSaleReporter(std::shared_ptr<SaleReporter> reporter);
    SaleReporter& saleReporter() const { return *_reporter; }

    // Every sale (this register's, a terminal's, a waiter's) is stored by one writer: the sales
    // handed to it while it waits for its turn or writes are stored together in its next
    // transaction, each in a savepoint of its own, and each answered once that transaction is on
    // disk. The writer works on a thread of its own over its own connection, so the window's
    // thread only hands it the sales and takes back what became of them; a shop that makes items
    // at the moment of sale has its sales written on the window's thread (production reads the
    // program's caches). This counts the transactions it has committed.
    qint64 saleGroupsWritten() const { return _groupsWritten; }
    // The pages those transactions wrote to the database's log, whichever connection wrote them.
    qint64 salePagesWritten() const { return _pagesWritten; }
    // Other rows that follow the sales (their e-invoices), written from another thread over the
    // writer's own connection, between two groups: a second connection would wait for the
    // writer's lock and empty its page cache with each commit. Nothing when the sales are written
    // on the window's thread.
    std::shared_ptr<WritingLine> writerLine();

    ~SalesHelper();

private:
    struct QueuedSale;
    struct WriterTurn;
    struct StoredSale {
        Sell sale;
        std::optional<JournalEntry> entry;
        std::vector<MessageData> refusals;  // when set, nothing was written
        bool conflict = false;
    };
    // The sale road; a table order the sale pays (paidOrderId) is deleted in the sale's own
    // transaction, whatever the sale waited for before it.
    QCoro::Task<std::optional<Sell>> storeSaleAndFinish(Sell sale, std::optional<QString> paidOrderId);
    QCoro::Task<SaleOutcome> queueSale(Sell sale, std::optional<QString> paidOrderId);
    // The sale's balance moves join `groupMoves`, which the writer writes once for its group.
    StoredSale storeSale(const SaleWriteSide& side, Sell sale, const std::optional<QString>& paidOrderId,
                         const FifoLock::Guard& counters, LedgerBalances& groupMoves);
    static void writeMoves(const SaleWriteSide& side, LedgerBalances& moves);
    // The program's connection, its change queue, the cached chart and device: the window's side.
    SaleWriteSide mainSide() const;
    std::vector<MessageData> validateSale(const SaleWriteSide& side, const Sell& sale) const;
    QStringList checkStockAvailability(const SaleWriteSide& side, const std::vector<SellItem>& lines,
                                       const SaleItemUnitCache& cache, const QString& sellerId);
    // `cents`: the sale's cents as its money was fixed, when they are at hand.
    SalePosting buildSaleAccountingEntry(const SaleWriteSide& side, const Sell& sale, const SaleItemUnitCache& cache,
                                         const SaleCents* cents = nullptr);
    std::vector<JournalEntryLine> buildCOGSLines(const SaleWriteSide& side, const Sell& sale, bool reversed,
                                                 const SaleItemUnitCache* cache, const QHash<QString, double>& madeCosts);
    // Whether this group can go to the writer's thread.
    bool writesOffTheLoop() const;
    // What the writer's thread works with, taken on the window's thread.
    std::shared_ptr<WriterTurn> writerTurn();
    DatabaseReaders& writer();
    // The writer: the next turn of the event loop stores what has been queued by then.
    void scheduleWriter();
    QCoro::Task<void> writeQueuedSales();
    // Returns whether the group's transaction committed. Each sale stored goes to `signing`
    // when given, and what it made is written before the commit.
    bool writeGroup(const SaleWriteSide& side, std::vector<std::shared_ptr<QueuedSale>>& group,
                    const FifoLock::Guard& counters, SaleGroupSigning* signing);
    void finishGroup(std::vector<std::shared_ptr<QueuedSale>>& group);
    // A return or note as it is about to be written: its row, its lines (quantities positive,
    // as in memory) and how they are stored.
    struct AfterSaleDocument {
        Sell document;
        std::vector<SellItem> lines;
        int lineSign = 1;        // stored quantity = lineSign × quantity
        int stockDirection = 0;  // +1 back into stock, 0 no stock change
        QString note;            // stored in every line's extras
        QString movementReference, movementNotes;
    };
    struct PreparedDocument {
        QStringList refusals;  // when set, nothing is written
        AfterSaleDocument doc;
    };
    struct PostedDocument {
        std::optional<Sell> stored;
        std::optional<JournalEntry> entry;
    };
    // Reads the original sale and prepares the document inside one write transaction, then
    // stores it with its number, lines, stock, fees, entry and queue row.
    PostedDocument storeAfterSaleDocument(const std::function<PreparedDocument(const Sell&)>& prepare,
                                          const QString& originalSaleId, const QString& tag);
    QCoro::Task<std::optional<Sell>> finishAfterSaleDocument(PostedDocument posted);
    std::optional<Sell> storedDocument(const std::optional<QString>& id);
    void refuse(const QString& message) const;
    std::vector<SellItem> remainingLines(const Sell& original);
    QHash<QString, double> returnedByItem(const Sell& original, const SaleItemUnitCache& cache);
    AfterSaleDocument buildReturn(const Sell& original, std::vector<SellItem> lines, bool fullReturn, const QString& note,
                                  const QString& userId, const QString& userName, const std::optional<QString>& returnId,
                                  const GiveBack& left);
    AfterSaleDocument buildNote(const Sell& original, std::vector<SellItem> lines, bool credit, const QString& note,
                                const QString& userId, const QString& userName, const std::optional<QString>& noteId);
    QCoro::Task<std::optional<Sell>> createNote(bool credit, std::vector<SellItem> lines, QString originalSaleId,
                                                QString note, QString userId, QString userName,
                                                std::optional<QString> noteId);
    // The till (sale paid at the counter) or the sale's customer (125 when it names none).
    QString paymentTypeOf(const Sell& original) const;
    std::optional<JournalEntryLine> counterpartLine(const Sell& original, qint64 cents, bool debit,
                                                    QStringList& missing) const;
    std::optional<JournalEntry> postDocumentEntry(const Sell& document, SalePosting posting) {
        return postDocumentEntry(mainSide(), document, std::move(posting), nullptr);
    }
    // Given `deferred`, the entry's balance moves join it instead of being written.
    std::optional<JournalEntry> postDocumentEntry(const SaleWriteSide& side, const Sell& document, SalePosting posting,
                                                  LedgerBalances* deferred);
    static void deleteOpenOrderRows(SqliteDatabase& db, const QString& orderId);
    static std::optional<Sell> upsertOpenSaleOn(SqliteDatabase& db, Sell order);
    // A number clash takes the next number: under the sale's held counters when given.
    void insertSaleRow(Sell& sale) { insertSaleRow(mainSide(), sale, nullptr); }
    void insertSaleRow(const SaleWriteSide& side, Sell& sale, const FifoLock::Guard* counters);
    void storeLine(const SaleWriteSide& side, const Sell& sale, const SellItem& line, const SaleItemUnitCache& cache);
    std::optional<JournalEntry> postSaleEntry(const SaleWriteSide& side, const Sell& sale, const SaleItemUnitCache& cache,
                                              LedgerBalances* deferred, const SaleCents* cents = nullptr);
    void reportPostingFailure(const SaleWriteSide& side, const Sell& sale, const QString& reason, const QStringList& missing);
    void reportSaleLogged(const Sell& sale);
    // The report alone, once the e-invoice was made (the writer makes its sales' together).
    void scheduleReport(const Sell& sale);
    // After the commit: one stock-changed call per distinct item of the sale.
    void notifyStockChanged(const Sell& sale);
    Sell readSale(const Json& row) { return readSaleOn(_db, row); }
    static Sell readSaleOn(SqliteDatabase& db, const Json& row);
    static std::optional<Sell> findSaleOn(SqliteDatabase& db, const QString& id);

    SqliteDatabase& _db;
    DatabaseService& _service;
    ItemHelper& _items;
    StockMovementHelper& _stock;
    FeeHelper& _fees;
    std::shared_ptr<SaleProductionHooks> _production;
    std::shared_ptr<SaleReporter> _reporter;
    std::vector<std::shared_ptr<QueuedSale>> _queued;
    bool _writerScheduled = false;
    qint64 _groupsWritten = 0;
    // Committed groups whose sales are not yet handed to the reporter to be signed.
    int _groupsToSignAfter = 0;
    qint64 _pagesWritten = 0;
    // The chart as the writer's thread reads it: a copy, taken again when the chart's shape changed.
    std::shared_ptr<const AccountCache> _writerChart;
    quint64 _writerChartShape = 0;
    // Gone with the helper: a writer turn scheduled before never runs on a closed database.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    // The writer's thread and its connection, opened with the first group it takes; gone first,
    // once the group it writes is done.
    std::unique_ptr<DatabaseReaders> _writer;
    // Onto the writer's thread from others; closed before the writer goes.
    std::shared_ptr<WritingLine> _writerLine;
};

}  // namespace korvi
