#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/zatca/certificate_util.h"

#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/production/production_helper.h"
#include "korvi_shared/production/manufacturing_helper.h"
#include "korvi_shared/production/work_order_helper.h"
#include "korvi_shared/ledger/cost_center_helper.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/document_counters.h"
#include "korvi_shared/device/startup_repair_run.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/device/pos_printer_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/sales/price_preview_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/database/migrations/startup_repairs.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCryptographicHash>
#include <QFile>

#include <type_traits>

#include <openssl/asn1.h>
#include <openssl/x509.h>

namespace korvi {

DatabaseService& DatabaseService::getInstance(LocalShared& shared) {
    static std::unique_ptr<DatabaseService> instance;
    if (!instance) instance = std::make_unique<DatabaseService>(shared);
    instance->_shared = &shared;
    // The start-up repairs follow after the first frame, on a worker (StartupMaintenance).
    if (!instance->isOpen()) instance->open();
    return *instance;
}

DatabaseService::DatabaseService(LocalShared& shared)
    : _shared(&shared),
      _zatca({[this]() -> SqliteDatabase& { return database(); }, device, [this]() -> SalesHelper& { return *salesHelper; },
              [this]() -> SyncService& { return syncService(); },
              [this](const QString& table, const QString& id, const QString& operation) { queue(table, id, operation); }}) {}

DatabaseService::~DatabaseService() = default;

SqliteDatabase& DatabaseService::database() const {
    if (!_db) throw std::logic_error("the database is not open yet");
    return *_db;
}

DatabaseListener& DatabaseService::databaseListener() const {
    if (!_listener) throw std::logic_error("the change listener is used before the database service was opened");
    return *_listener;
}

SyncService& DatabaseService::syncService() const {
    if (!_syncService) throw std::logic_error("the sync service is used before the database service was opened");
    return *_syncService;
}

DatabaseModel& DatabaseService::databaseModel() const {
    if (!_model) throw std::logic_error("the database model is used before the database service was opened");
    return *_model;
}

void DatabaseService::open() {
    if (_db) return;
    auto model = std::make_unique<DatabaseModel>(*_shared, TableDefinitions::getAllTables(*_shared),
                                                 QStringLiteral("korvi.db"));
    model->setLegacyVoucherConversion([](SqliteDatabase& db) { return BondToJournalEntryMigration(db).runOnWholeShop(); });
    model->init();
    _model = std::move(model);
    _db = _model->database();
    initializeHelpers();
    installSaleDispatch();
    // The facade owns the production service for its whole life; the sale road only borrows it.
    salesHelper->setProductionHooks(std::shared_ptr<SaleProductionHooks>(&productionHelper.get(), [](SaleProductionHooks*) {}));
    initSync();
    requeueUnsynced();
    _listener = std::make_unique<DatabaseListener>();
    session = sessionHelper->openedSessions();
    setupListeners();
    initDevice();
}

namespace {

template <typename T>
std::shared_ptr<T> makeTableService(SqliteDatabase& db, DatabaseService& service) {
    if constexpr (std::is_constructible_v<T, SqliteDatabase&, DatabaseService&>) {
        return std::make_shared<T>(db, service);
    } else if constexpr (std::is_constructible_v<T, SqliteDatabase&>) {
        return std::make_shared<T>(db);
    } else {
        return std::make_shared<T>(service);
    }
}

}  // namespace

void DatabaseService::initializeHelpers() {
#define KORVI_MAKE_TABLE_SERVICE(Type, field) field.reset(makeTableService<Type>(*_db, *this));
    KORVI_TABLE_SERVICES(KORVI_MAKE_TABLE_SERVICE)
#undef KORVI_MAKE_TABLE_SERVICE
}

void DatabaseService::initSync() { _syncService = std::make_unique<SyncService>(database(), *this); }

void DatabaseService::requeueUnsynced() {
    // The start goes on without it: the rows stay unsynchronised and the next start tries again.
    try {
        const qint64 queued = syncService().queueUnsyncedRows();
        if (queued > 0) databaseConsole(QStringLiteral("[database] %1 unsent row(s) queued for the cloud").arg(queued));
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] could not queue unsent rows: ") + QString::fromUtf8(e.what()));
    }
}

void DatabaseService::queue(const QString& table, const QString& id, const QString& operation) {
    // The table service's write is done; a failure to queue must not undo or fail it.
    try {
        syncService().markForSync(table, id, operation);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] could not queue %1 %2 of %3: %4")
                            .arg(operation, table, id, QString::fromUtf8(e.what())));
    }
}

void DatabaseService::setupListeners() {
    auto& l = databaseListener();
    const QString C = SyncService::kCreate, U = SyncService::kUpdate;
    auto idOf = [](const auto& record) { return record.id.value_or(QString()); };
    auto queueAs = [this, idOf](QString table, QString operation) {
        return [this, idOf, table, operation](const auto& record) { queue(table, idOf(record), operation); };
    };
    auto queueId = [this](QString table) {
        return [this, table](const QString& id) { queue(table, id, SyncService::kDelete); };
    };

    l.onAccountUpdated = queueAs(QStringLiteral("accounts"), U);
    l.onAccountCreated = queueAs(QStringLiteral("accounts"), C);
    l.onUserUpdated = queueAs(QStringLiteral("users"), U);
    l.onUserCreated = queueAs(QStringLiteral("users"), C);
    l.onFeeDefinitionUpdated = queueAs(QStringLiteral("fee_definitions"), U);
    l.onFeeDefinitionCreated = queueAs(QStringLiteral("fee_definitions"), C);
    l.onRestaurantTableUpdated = queueAs(QStringLiteral("restaurant_tables"), U);
    l.onRestaurantTableCreated = queueAs(QStringLiteral("restaurant_tables"), C);
    // A sale, a purchase and a journal entry are queued inside their own transaction by the
    // writer; here the screens follow. Queueing again would add a second row once the first is
    // already being sent.
    l.onSaleCreated = [this](const Sell&) { databaseListener().notifyUIUpdate(QStringLiteral("sales")); };
    l.onPurchaseCreated = [this](const Buy&) { databaseListener().notifyUIUpdate(QStringLiteral("purchases")); };
    l.onSessionUpdated = queueAs(QStringLiteral("sessions"), U);
    l.onSessionCreated = queueAs(QStringLiteral("sessions"), C);
    l.onDeviceUpdated = [this, idOf](const Device& changed) {
        initDevice();
        // The cloud's own device information is not sent back to it.
        if (!applyingDeviceInfo) queue(QStringLiteral("devices"), idOf(changed), SyncService::kUpdate);
    };
    l.onAccountDeleted = queueId(QStringLiteral("accounts"));
    l.onUserDeleted = queueId(QStringLiteral("users"));
    l.onItemDeleted = [this](const QString& id) {
        queue(QStringLiteral("items"), id, SyncService::kDelete);
        databaseListener().notifyUIUpdate(QStringLiteral("items"));
    };
    l.onCategoryDeleted = queueId(QStringLiteral("categories"));
    l.onCategoryCreated = queueAs(QStringLiteral("categories"), C);
    l.onCategoryUpdated = queueAs(QStringLiteral("categories"), U);
    l.onUnitCreated = queueAs(QStringLiteral("units"), C);
    l.onUnitUpdated = queueAs(QStringLiteral("units"), U);
    l.onStockMovementCreated = [this](const StockMovement&) { databaseListener().notifyUIUpdate(QStringLiteral("stock_movements")); };
    auto refreshItems = [this, idOf](QString operation) {
        return [this, idOf, operation](const Item& item) {
            queue(QStringLiteral("items"), idOf(item), operation);
            databaseListener().notifyUIUpdate(QStringLiteral("items"));
        };
    };
    l.onItemCreated = refreshItems(C);
    l.onItemUpdated = refreshItems(U);
    l.onFeeDefinitionDeleted = queueId(QStringLiteral("fee_definitions"));
    l.onRestaurantTableDeleted = queueId(QStringLiteral("restaurant_tables"));

    // The books.
    auto refreshEntries = [this](const JournalEntry&) { databaseListener().notifyUIUpdate(QStringLiteral("journal_entries")); };
    l.onJournalEntryCreated = refreshEntries;
    l.onJournalEntryUpdated = refreshEntries;
    l.onFinancialPeriodCreated = queueAs(QStringLiteral("financial_periods"), C);
    l.onFinancialPeriodUpdated = queueAs(QStringLiteral("financial_periods"), U);

    // Stock on hand changed: the low-stock check (an installed alert centre takes this slot over).
    l.onItemStockChanged = [this](const QString& itemId) { stockAlertHelper->checkItemStockLevel(itemId); };
}

void DatabaseService::initDevice() {
    device = deviceHelper->getDevice();
    if (!device) {
        syncService().initializeRecoverySocket();
        return;
    }
    // An address an earlier version kept as one text goes into its fields once.
    if (deviceHelper->splitOneTextSellerAddress()) device = deviceHelper->getDevice();
    loadLogo();
    syncService().initializeSyncSocket();
    applicationStarted();
}

void DatabaseService::loadLogo() {
    const QString path = device ? device->logo.value_or(QString()) : QString();
    if (path.isEmpty()) {
        logo.reset();
        return;
    }
    if (!QFile::exists(path)) return;  // keeps what was loaded before
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        databaseConsole(QStringLiteral("Error loading logo: ") + file.errorString());
        logo.reset();
        return;
    }
    logo = file.readAll();
}

namespace {

// The settings-store entry that remembers the last automatic credential pull: a digest of the
// linked device's uuid (the uuid itself is a credential), "@" and the time.
const QString kZatcaPullKey = QStringLiteral("zatca:lastPull");
constexpr int kRenewWithinDays = 30;
constexpr qint64 kNearExpiryPullEverySecs = 24 * 3600;

QString deviceDigest(const QString& uuid) {
    return QString::fromLatin1(QCryptographicHash::hash(uuid.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Days from now until the certificate's end of validity; nullopt when it cannot be read.
std::optional<int> daysOfValidityLeft(const QString& certificate) {
    // Base64 of the DER form, or that text once more in base64 (the gateway's security token).
    QByteArray der = QByteArray::fromBase64(QByteArray::fromStdString(CertificateUtil::cleanCertificatePem(certificate.toStdString())));
    std::unique_ptr<X509, decltype(&X509_free)> cert(nullptr, &X509_free);
    for (int round = 0; round < 2 && !cert; ++round) {
        const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
        cert.reset(d2i_X509(nullptr, &p, long(der.size())));
        if (!cert) der = QByteArray::fromBase64(der);
    }
    if (!cert) return std::nullopt;
    int days = 0, secs = 0;
    if (ASN1_TIME_diff(&days, &secs, nullptr, X509_get0_notAfter(cert.get())) != 1) return std::nullopt;
    return days;
}

// The credentials are asked for once after linking, and again (at most daily) when the
// certificate is about to run out; the cloud's commands ask for them on their own.
bool zatcaPullDue(const Device& device, const LocalShared& shared) {
    const std::optional<QString> last = shared.getString(kZatcaPullKey);
    if (!last || last->section(QLatin1Char('@'), 0, 0) != deviceDigest(device.uuid)) return true;
    if (!device.zatcaCertificate || device.zatcaCertificate->isEmpty()) return false;
    const std::optional<int> left = daysOfValidityLeft(*device.zatcaCertificate);
    if (!left || *left > kRenewWithinDays) return false;
    const std::optional<DateTime> at = DateTime::parse(last->section(QLatin1Char('@'), 1).toStdString());
    return !at || DateTime::now().epochMicros() - at->epochMicros() >= kNearExpiryPullEverySecs * 1000000LL;
}

}  // namespace

void DatabaseService::applicationStarted() {
    reloadAccountCache();
    auto available = posPrinterHelper->getAvailablePrinters();
    printers.clear();
    printers.insert(printers.end(), available.begin(), available.end());
    if (!device || !syncService().hasCloud() || !zatcaPullDue(*device, *_shared)) return;
    _shared->setString(kZatcaPullKey, deviceDigest(device->uuid) + QLatin1Char('@') + DateTime::now().toIsoQ());
    (void)syncService().pullAndApplyZatca();  // its answer is awaited on the event loop
}

void DatabaseService::beginAutoSync() { syncService().startAutoSync(); }

std::vector<std::pair<QString, qint64>> DatabaseService::getDatabaseStats() const {
    static const char* const kTables[] = {"users", "categories", "items", "item_units", "units", "accounts",
                                          "sessions", "sales", "purchases", "bonds", "financial_periods",
                                          "stock_movements"};
    std::vector<std::pair<QString, qint64>> stats;
    for (const char* table : kTables) {
        const Json count = database().queryValue(std::string("SELECT COUNT(*) as count FROM ") + table);
        stats.emplace_back(QString::fromUtf8(table), count.get<qint64>());
    }
    return stats;
}

void DatabaseService::showAlert(const MessageData& data, bool isError) const {
    AlertStack::instance().showAlert(data, isError);
}

void DatabaseService::setUser(const std::optional<User>& newUser) {
    user = newUser;
    if (session || !newUser) return;
    Session shift;
    shift.user = newUser->id.value_or(QString());
    shift.userName = newUser->name;
    shift.started = DateTime::now();
    session = sessionHelper->createSession(shift);
}

bool DatabaseService::hasAnyProductionItem() {
    if (productionItemCache) return *productionItemCache;
    if (!_db) return true;
    try {
        productionItemCache = _db->queryOne("SELECT 1 FROM items WHERE isProductionItem = 1 LIMIT 1").has_value();
    } catch (const std::exception&) {
        return true;  // unknown: callers must not skip production work on a guess
    }
    return *productionItemCache;
}

// Document counters: on the device row, numbered by the device's own code.
namespace {
DocumentCounters countersOf(DatabaseService& service, FifoLock& lock) {
    return {[&service]() -> SqliteDatabase& { return service.database(); }, service.device, lock};
}
}  // namespace

QCoro::Task<QString> DatabaseService::reserveNextSellNo() { return reserveDocumentNo(countersOf(*this, _counterLock), "currentSell", true); }
QCoro::Task<QString> DatabaseService::reserveNextBuyNo() { return reserveDocumentNo(countersOf(*this, _counterLock), "currentBuy", false); }
QCoro::Task<QString> DatabaseService::reserveNextBondNo() { return reserveDocumentNo(countersOf(*this, _counterLock), "currentBond", false); }
QCoro::Task<QString> DatabaseService::reserveNextJournalEntryNo() {
    return reserveDocumentNo(countersOf(*this, _counterLock), "currentJournalEntry", false);
}
DocumentCounters DatabaseService::countersOver(SqliteDatabase& db, std::optional<Device>& device) {
    return {[&db]() -> SqliteDatabase& { return db; }, device, _counterLock};
}
QString DatabaseService::takeHeldSellNo(const FifoLock::Guard& held) { return countersOf(*this, _counterLock).takeHeldSellNo(held); }
QString DatabaseService::getCurrentBuyNo() const { return nextFromCachedCounter(device, &Device::currentBuy); }
QString DatabaseService::getCurrentBondNo() const { return nextFromCachedCounter(device, &Device::currentBond); }
QString DatabaseService::getCurrentJournalEntryNo() const { return nextFromCachedCounter(device, &Device::currentJournalEntry); }
QCoro::Task<void> DatabaseService::increaseBuy() { co_await reserveNextBuyNo(); }
QCoro::Task<void> DatabaseService::increaseBond() { co_await reserveNextBondNo(); }
QCoro::Task<void> DatabaseService::increaseJournalEntry() { co_await reserveNextJournalEntryNo(); }
bool DatabaseService::giveBackBuyNo(const QString& number) { return countersOf(*this, _counterLock).giveBack("currentBuy", number); }
bool DatabaseService::giveBackBondNo(const QString& number) { return countersOf(*this, _counterLock).giveBack("currentBond", number); }
bool DatabaseService::giveBackJournalEntryNo(const QString& number) {
    return countersOf(*this, _counterLock).giveBack("currentJournalEntry", number);
}
void DatabaseService::reloadCachedCounters() { countersOf(*this, _counterLock).reloadCached(); }

// Start-up repairs over the program's connection (device/startup_repair_run.h), the caches
// brought up to date after them. The running program hands them to a worker thread instead
// (StartupMaintenance).
namespace {
QString repairUser(const DatabaseService& service) { return service.user ? service.user->name : QStringLiteral("system"); }
RepairResult onProgramConnection(DatabaseService& service, RepairResult (*repair)(RepairConnection&)) {
    return runRepairOn(service.database(), service.syncService().inFlightRows(), repairUser(service), repair);
}
}  // namespace

void DatabaseService::runStartupRepairs() {
    if (!_db || syncService().recoveryUnfinished()) return;
    _mirrorLegacyMigrationMarkers();
    buildMonthTotalsIfMissing(database());
    _postOpeningInventoryJournalEntryIfNeeded();
    runDueStartupRepairs(database(), *_shared, syncService().inFlightRows(), repairUser(*this));
    afterStartupRepairs();
}

void DatabaseService::finishStartupRepair(const GuardedRepair& repair, const RepairResult& result) {
    recordStartupRepairDone(*_shared, repair, result);
}

void DatabaseService::startupRepairFailed(const GuardedRepair& repair, const QString& error) { reportStartupRepairFailure(repair, error); }

void DatabaseService::afterStartupRepairs() {
    // The repairs wrote balances, stock and movements behind the caches and the open screens.
    reloadAccountCache();
    if (!_listener) return;
    for (const char* table : {"accounts", "items", "stock_movements"}) _listener->notifyUIUpdate(QString::fromUtf8(table));
}

void DatabaseService::_mirrorLegacyMigrationMarkers() {
    if (_db) mirrorLegacyMigrationMarkers(*_db, *_shared);
}

void DatabaseService::_postOpeningInventoryJournalEntryIfNeeded() {
    if (!_db) return;
    try {
        if (const auto value = openingInventoryValueDue(*_db)) postOpeningInventoryEntry(*value);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + QString::fromUtf8(e.what()));
    }
}

void DatabaseService::postOpeningInventoryEntry(double value) {
    try {
        if (!device || accounts.empty()) return;
        const Account* inventory = accounts.findByNo(QStringLiteral("124"));
        const Account* equity = postingAccountIn(accounts, QStringLiteral("32"));
        if (!inventory || !equity) return;
        // Asked again here: the value may have been worked out on another connection.
        if (database().queryValue("SELECT COUNT(*) AS c FROM journal_entries WHERE note LIKE '[perpetual-inventory-opening]%'")
                .get<qint64>() > 0) {
            return;
        }
        JournalEntry entry;
        entry.serialNo = getCurrentJournalEntryNo();
        entry.date = entry.createdAt = DateTime::now();
        entry.type = QStringLiteral("opening");
        entry.user = QStringLiteral("system");
        entry.userName = QStringLiteral("Perpetual Inventory Opening");
        entry.note = QStringLiteral("[perpetual-inventory-opening] Opening inventory at cost from upgrade migration");
        entry.lines = {JournalEntryLine::makeDebit(*inventory->id, inventory->name, inventory->accountNo, value),
                       JournalEntryLine::makeCredit(*equity->id, equity->name, equity->accountNo, value)};
        if (!journalEntryHelper->createJournalEntry(entry)) {
            databaseConsole(QStringLiteral("[database] perpetual-opening JE rejected (likely balance guard) — value=") +
                            QString::number(value) + QStringLiteral("; retry next boot"));
        } else {
            databaseConsole(QStringLiteral("[database] posted perpetual-inventory opening JE value=") + QString::number(value));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + QString::fromUtf8(e.what()));
    }
}

RepairResult DatabaseService::rebuildBalancesFromJEs() {
    const RepairResult result = onProgramConnection(*this, rebuildBalancesFromJournal);
    reloadAccountCache();
    return result;
}

RepairResult DatabaseService::runStockLedgerReconcile() {
    const RepairResult result = onProgramConnection(*this, reconcileStockLedger);
    if (result.count > 0 && _listener) _listener->notifyUIUpdate(QStringLiteral("stock_movements"));
    return result;
}

RepairResult DatabaseService::runPrimaryUnitConversionHeal() { return onProgramConnection(*this, healPrimaryUnitConversion); }
RepairResult DatabaseService::runAccountSyncBackfill() { return onProgramConnection(*this, backfillAccountSync); }
RepairResult DatabaseService::runBomSyncBackfill() { return onProgramConnection(*this, backfillBomSync); }
RepairResult DatabaseService::runCostCenterSyncBackfill() { return onProgramConnection(*this, backfillCostCenterSync); }
RepairResult DatabaseService::runWorkOrderSyncBackfill() { return onProgramConnection(*this, backfillWorkOrderSync); }
RepairResult DatabaseService::runImportedCatalogSyncBackfill() { return onProgramConnection(*this, backfillImportedCatalogSync); }

// E-invoice dispatch of the stored sales documents (zatca/zatca_sale_dispatch.h).
void DatabaseService::installSaleDispatch() {
    if (auto* reporter = dynamic_cast<DeviceSaleReporter*>(&salesHelper->saleReporter())) {
        reporter->setDispatch([this](Sell sale) { return reportSaleToZatca(std::move(sale)); });
        reporter->setPrepare([this](const Sell& sale) { prepareZatcaInvoice(sale); });
        reporter->setPrepareMany([this](const std::vector<Sell>& sales) { return prepareZatcaInvoices(sales); });
        reporter->setPrepareInGroup([this] { return _zatca.groupSigning(); });
    }
}

QCoro::Task<void> DatabaseService::reportSaleToZatca(Sell sale) { return _zatca.reportSale(std::move(sale)); }
QCoro::Task<std::optional<ZatcaReportResult>> DatabaseService::reportStoredSale(Sell sale, QString logTag) {
    return _zatca.reportStoredSale(std::move(sale), std::move(logTag));
}
void DatabaseService::useZatcaGateway(const QString& host) { _zatca.useGateway(host); }
ZatcaEInvoiceStore& DatabaseService::zatcaInvoices() { return _zatca.invoices(); }
void DatabaseService::prepareZatcaInvoice(const Sell& sale) { _zatca.prepareInvoice(sale); }
QFuture<void> DatabaseService::prepareZatcaInvoices(const std::vector<Sell>& sales) { return _zatca.prepareInvoices(sales); }

}  // namespace korvi
