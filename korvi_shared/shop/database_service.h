#pragma once
// The process-wide facade over the local database: it owns the database handle, the table
// services, the change listener and the sync service, and keeps the caches that selling and
// posting read on every document (device, user, shift, logo, printers, chart of accounts).
//
// Everything runs on the one event loop. Database calls are synchronous; the document counters
// are reserved under one FIFO lock and offered as tasks (synchronous callers: awaitBlocking).
#include "korvi_shared/device/device.h"
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/document_counters.h"
#include "korvi_shared/device/startup_repairs.h"
#include "korvi_shared/zatca/zatca_sale_dispatch.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvi {

// The table services of the facade, made in this order at start-up with the shared handle and
// the facade (or whichever of the two the service's constructor takes). Adding a service is one
// line here.
#define KORVI_TABLE_SERVICES(X) \
    X(AccountHelper, accountHelper) \
    X(BondHelper, bondHelper) \
    X(JournalEntryHelper, journalEntryHelper) \
    X(UserHelper, userHelper) \
    X(ItemHelper, itemHelper) \
    X(FeeHelper, feeHelper) \
    X(StockMovementHelper, stockMovementHelper) \
    X(UnitHelper, unitHelper) \
    X(SalesHelper, salesHelper) \
    X(SessionHelper, sessionHelper) \
    X(DeviceHelper, deviceHelper) \
    X(PosPrinterHelper, posPrinterHelper) \
    X(FinancialPeriodHelper, financialPeriodHelper) \
    X(FixedAssetHelper, fixedAssetHelper) \
    X(DepreciationRunHelper, depreciationRunHelper) \
    X(CostCenterHelper, costCenterHelper) \
    X(RestaurantTableHelper, restaurantTableHelper) \
    X(StockAlertHelper, stockAlertHelper) \
    X(PurchaseHelper, purchaseHelper) \
    X(CategoryHelper, categoryHelper) \
    X(PosTerminalHelper, posTerminalHelper) \
    X(PricePreviewHelper, pricePreviewHelper) \
    X(StocktakeHelper, stocktakeHelper) \
    X(BomHelper, bomHelper) \
    X(ProductionHelper, productionHelper) \
    X(ManufacturingHelper, manufacturingHelper) \
    X(WorkOrderHelper, workOrderHelper)

#define KORVI_DECLARE_TABLE_SERVICE_CLASS(Type, field) class Type;
KORVI_TABLE_SERVICES(KORVI_DECLARE_TABLE_SERVICE_CLASS)
#undef KORVI_DECLARE_TABLE_SERVICE_CLASS

class AlertCenter;
class DatabaseReaders;
class DatabaseListener;
struct PosCatalog;
struct StockRebuildResult;
class DatabaseModel;
class LocalShared;
class SqliteDatabase;
class SyncService;

// A table service held by the facade: made once at start-up. Reading one before start-up is a
// programming error and throws std::logic_error.
template <typename T>
class TableService {
public:
    TableService() = default;
    TableService(const TableService&) = delete;
    TableService& operator=(const TableService&) = delete;

    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    T& get() const {
        if (!_service) throw std::logic_error("table service used before the database service was opened");
        return *_service;
    }
    bool isReady() const { return bool(_service); }

    // Made by the facade only, once.
    void reset(std::shared_ptr<T> service) { _service = std::move(service); }

private:
    std::shared_ptr<T> _service;
};

class DatabaseService {
public:
    // The process-wide instance; the first call opens korvi.db and prepares everything, every
    // call stores `shared`. Throws when the database cannot be opened or migrated.
    static DatabaseService& getInstance(LocalShared& shared);

    // A facade of its own over korvi.db in the application-support folder; open() prepares it.
    // The process uses getInstance; tests make their own.
    explicit DatabaseService(LocalShared& shared);
    ~DatabaseService();
    DatabaseService(const DatabaseService&) = delete;
    DatabaseService& operator=(const DatabaseService&) = delete;

    // Opens the database and runs the start-up order once; a second call does nothing.
    void open();
    bool isOpen() const { return _db != nullptr; }

    // The shared handle; throws std::logic_error before open().
    SqliteDatabase& database() const;
    DatabaseListener& databaseListener() const;
    SyncService& syncService() const;
    DatabaseModel& databaseModel() const;
    LocalShared& shared() const { return *_shared; }

    void initSync();
    // Reloads the cached device and logo; with a device it opens the push socket and runs
    // applicationStarted, without one it opens the recovery socket.
    void initDevice();
    // Reloads the account and printer caches and pulls the e-invoice credentials.
    void applicationStarted();
    void beginAutoSync();
    // Row counts of the twelve tables the recovery screen shows, in that order.
    std::vector<std::pair<QString, qint64>> getDatabaseStats() const;
    void showAlert(const MessageData& data, bool isError) const;
    // At login (with a user) opens a shift when none is current; at logout (nothing) only
    // clears the user.
    void setUser(const std::optional<User>& user);
    void setSession(const std::optional<Session>& session) { this->session = session; }
    // Whether any item is produced in-house; true while unknown.
    bool hasAnyProductionItem();
    void invalidateProductionItemCache() { productionItemCache.reset(); }

    // Document counters (device/document_counters.h): 9-digit zero-padded numbers; after
    // 999999999 comes 000000001. Each reservation reads the device row's counter, stores the next
    // number and refreshes only the cached device's counter, all under one FIFO lock, so two
    // documents in flight never take the same number. Fails with "Device not initialized" when no
    // device is loaded.
    QCoro::Task<QString> reserveNextSellNo();
    QCoro::Task<QString> reserveNextBuyNo();
    QCoro::Task<QString> reserveNextBondNo();
    QCoro::Task<QString> reserveNextJournalEntryNo();
    // For a writer that numbers its document inside its own transaction: co_await it before the
    // transaction to wait its turn for the counters; while the guard lives, takeHeldSellNo takes
    // the next sale number without waiting (in the caller's transaction when one is open).
    FifoLock::Awaiter holdCounters() { return _counterLock.acquire(); }
    QString takeHeldSellNo(const FifoLock::Guard& held);
    // The same counters, kept on the device row of another connection and cached in `device`
    // (a writer thread's copy), taking their turn on this facade's lock.
    DocumentCounters countersOver(SqliteDatabase& db, std::optional<Device>& device);
    // The number the next purchase, voucher or journal entry would take, from the cached device;
    // nothing is stored. A counter that is not a decimal number throws std::invalid_argument.
    QString getCurrentBuyNo() const;
    QString getCurrentBondNo() const;
    QString getCurrentJournalEntryNo() const;
    // Advance a counter past the number its getter gives (for writers that numbered a document
    // with the getter, and for the retry after a number clash).
    QCoro::Task<void> increaseBuy();
    QCoro::Task<void> increaseBond();
    QCoro::Task<void> increaseJournalEntry();
    // Takes back a reserved purchase, voucher or journal-entry number that was not used, when the
    // counter still stands on it (no later number was taken meanwhile); returns whether it did.
    bool giveBackBuyNo(const QString& number);
    bool giveBackBondNo(const QString& number);
    bool giveBackJournalEntryNo(const QString& number);
    // The cached device takes the counters as stored, after a writer that numbers documents on
    // the device row itself (the voucher conversion) has moved them.
    void reloadCachedCounters();

    // E-invoice dispatch of a stored sale, return or note (zatca/zatca_sale_dispatch.h): reports it
    // through the installed gateway client, stores the outcome on the document and logs every
    // failure ("zatca.reportSale"); never throws. Does nothing on a device without certificate and
    // key, or while the same document is being reported.
    QCoro::Task<void> reportSaleToZatca(Sell sale);
    // The same report asked for by hand: its outcome, logged under `logTag` when not "PASS";
    // nothing when no report was made (no credentials, no client, the document already being
    // reported, or a failure, which is logged).
    QCoro::Task<std::optional<ZatcaReportResult>> reportStoredSale(Sell sale, QString logTag);
    // Whether a report of the document runs now.
    bool isZatcaReportRunning(const QString& saleId) const { return _zatca.isReportRunning(saleId); }
    // Scheme and host of the gateway the reports go to.
    QString zatcaGatewayHost() const { return _zatca.gatewayHost(); }
    void setZatcaReportingFactory(ZatcaReportingFactory factory) { _zatca.setReportingFactory(std::move(factory)); }
    // Reports through the tax gateway at `host` (scheme and host; empty for the default one).
    void useZatcaGateway(const QString& host);
    // The device's e-invoices, one per document (made on first use).
    ZatcaEInvoiceStore& zatcaInvoices();
    // Makes the document's e-invoice now, on a device with credentials; a failure is logged and
    // left to the report, which tries again.
    void prepareZatcaInvoice(const Sell& sale);
    // The same for the sales of one commit, signed in their order on a thread of its own (the
    // signature is most of a sale's time on the loop); the future is finished once they are
    // stored. A failure is logged and left to the report, as above.
    QFuture<void> prepareZatcaInvoices(const std::vector<Sell>& sales);

    // Start-up repairs (device/startup_repair_run.h, startup_repairs.h). runStartupRepairs runs
    // them in their fixed order over the program's connection; each repair is one transaction, a
    // marker-guarded one is marked only after it committed, and a failure is printed, logged and
    // retried at the next start. The running program runs them on a worker thread instead
    // (StartupMaintenance), which hands each outcome back through finishStartupRepair or
    // startupRepairFailed and ends with afterStartupRepairs.
    using RepairResult = korvi::RepairResult;
    void runStartupRepairs();
    void finishStartupRepair(const GuardedRepair& repair, const RepairResult& result);
    void startupRepairFailed(const GuardedRepair& repair, const QString& error);
    void afterStartupRepairs();
    void _mirrorLegacyMigrationMarkers();
    void _postOpeningInventoryJournalEntryIfNeeded();
    // The opening inventory entry of `value`, unless one exists already.
    void postOpeningInventoryEntry(double value);
    RepairResult rebuildBalancesFromJEs();
    RepairResult runPrimaryUnitConversionHeal();
    RepairResult runStockLedgerReconcile();
    RepairResult runAccountSyncBackfill();
    RepairResult runBomSyncBackfill();
    RepairResult runCostCenterSyncBackfill();
    RepairResult runWorkOrderSyncBackfill();
    RepairResult runImportedCatalogSyncBackfill();

    // Bulk operations (database_service_bulk.cpp). The catalog replaces the terminal's copy in
    // one transaction; the stock rebuild sets items to their ledger quantity; the device
    // commands of the cloud write the device row (credentials protected) and reset the business
    // data after a backup copy of korvi.db, whose path resetBusinessData returns.
    void hydratePosCatalog(const PosCatalog& catalog);
    StockRebuildResult runStockRebuildFromLedger();
    // The same two on a worker thread over a connection of its own, so the screen never waits
    // on them; the account cache follows on the loop. Failures reach the awaiting caller.
    QCoro::Task<StockRebuildResult> runStockRebuildFromLedgerOnWorker();
    QCoro::Task<void> hydratePosCatalogOnWorker(PosCatalog catalog);
    void updateDeviceInfo(const Json& payload);
    QString resetBusinessData();
    // A consistent copy of the open database beside korvi.db; its path.
    QString backupDatabase() const;
    void reloadAccountCache();

    // Cached state.
    std::optional<Device> device;
    std::optional<Session> session;
    std::optional<User> user;
    std::optional<QByteArray> logo;
    std::vector<PosPrinter> printers;
    AccountCache accounts;
    std::optional<bool> productionItemCache;
    bool applyingDeviceInfo = false;

    // Long-lived services the start makes and keeps here for the screens and the listener.
    std::shared_ptr<AlertCenter> alertCenter;
    std::shared_ptr<QObject> zatcaRetryService;  // the e-invoice retry sweep, when started

    // Table services: accountHelper, userHelper, … as listed in KORVI_TABLE_SERVICES.
#define KORVI_DECLARE_TABLE_SERVICE_FIELD(Type, field) TableService<Type> field;
    KORVI_TABLE_SERVICES(KORVI_DECLARE_TABLE_SERVICE_FIELD)
#undef KORVI_DECLARE_TABLE_SERVICE_FIELD

private:
    void initializeHelpers();
    void installSaleDispatch();
    void setupListeners();
    void requeueUnsynced();
    void loadLogo();
    void queue(const QString& table, const QString& id, const QString& operation);

    LocalShared* _shared;
    std::unique_ptr<DatabaseModel> _model;
    SqliteDatabase* _db = nullptr;
    std::unique_ptr<SyncService> _syncService;
    std::unique_ptr<DatabaseListener> _listener;
    FifoLock _counterLock;
    ZatcaSaleDispatch _zatca;
};

}  // namespace korvi
