#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/sales/sale_road_steps.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/installation_fence.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_shared/ledger/account_cache.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QSet>
#include <QTimer>
#include <sqlite3.h>

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace korvi {
namespace {

QString salesTitle() { return logicText("sales", QStringLiteral("Sales")); }

double realOr(const Json& value, double fallback) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double v = qstr(value).trimmed().toDouble(&ok);
        if (ok && std::isfinite(v)) return v;
    }
    return fallback;
}

}  // namespace

QString sale_road::takeNumberNow(QCoro::Task<QString> reservation) {
    if (!reservation.isReady()) throw std::logic_error("the document counter is busy");
    return awaitBlocking(std::move(reservation));
}

double SaleItemUnitCache::factorOf(const QString& itemId, const QString& soldUnitId) const {
    const auto primary = primaryUnitByItem.constFind(itemId);
    if (primary != primaryUnitByItem.constEnd() && *primary == soldUnitId) return 1;
    return factorByUnit.value(soldUnitId, 1.0);
}

SalesHelper::SalesHelper(SqliteDatabase& db, DatabaseService& service, ItemHelper& items, StockMovementHelper& stock,
                         FeeHelper& fees)
    : _db(db), _service(service), _items(items), _stock(stock), _fees(fees),
      _production(std::make_shared<NoSaleProduction>()), _reporter(std::make_shared<DeviceSaleReporter>(service)) {}

SalesHelper::SalesHelper(SqliteDatabase& db, DatabaseService& service)
    : SalesHelper(db, service, service.itemHelper.get(), service.stockMovementHelper.get(), service.feeHelper.get()) {}

void SalesHelper::setProductionHooks(std::shared_ptr<SaleProductionHooks> hooks) {
    _production = hooks ? std::move(hooks) : std::make_shared<NoSaleProduction>();
}

void SalesHelper::setSaleReporter(std::shared_ptr<SaleReporter> reporter) {
    _reporter = reporter ? std::move(reporter) : std::make_shared<DeviceSaleReporter>(_service);
}

// ---- validation ---------------------------------------------------------------------------

SaleWriteSide SalesHelper::mainSide() const {
    return SaleWriteSide{_db,
                         _service.syncService().queueWriter(),
                         _service.accounts,
                         _service.device,
                         _service.countersOver(_db, _service.device),
                         *_production,
                         [this](const QString& sellerId) { return maySellIntoMinus(sellerId); },
                         [](std::function<void()> notice) { notice(); }};
}

std::vector<MessageData> SalesHelper::validateSale(const Sell& sale) const { return validateSale(mainSide(), sale); }

std::vector<MessageData> SalesHelper::validateSale(const SaleWriteSide& side, const Sell& sale) const {
    std::vector<MessageData> messages;
    const QString title = salesTitle();
    if (sale.items.empty()) messages.push_back({title, logicText("atLeastOneItem", QStringLiteral("At least one item is required"))});
    if (sale.total < 0) messages.push_back({title, logicText("negativeSales", QStringLiteral("Negative sales amount"))});
    if (sale.cash < 0 || sale.ePayment < 0) {
        messages.push_back({title, logicText("negativeDeposit", QStringLiteral("Negative payment amount"))});
    }
    if (sale.user.isEmpty()) {
        messages.push_back({title, logicText("saleUserRequired", QStringLiteral("A sale needs the user who made it"))});
    }
    const bool cardPart = sale.type == QLatin1String("E-Payment") || (sale.type == QLatin1String("Dual") && sale.ePayment > 0);
    const QString ePaymentNo = QString::fromLatin1(system_accounts::kEPayment);
    if (cardPart && !side.chart.findByNo(ePaymentNo)) {
        messages.push_back({title, logicText("ePaymentAccountMissing",
                                             QStringLiteral("Add the e-payment account %1 to the chart of accounts before taking card payments")
                                                 .arg(ePaymentNo),
                                             {ePaymentNo})});
    }
    if (sale.type == QLatin1String("Dual") &&
        std::abs(money::toCents(sale.cash) + money::toCents(sale.ePayment) - money::toCents(sale.total)) > 1) {
        const QString paid = formatCurrency(sale.cash + sale.ePayment), total = formatCurrency(sale.total);
        messages.push_back({title, logicText("dualPaymentMismatch",
                                             QStringLiteral("Cash and card together (%1) must equal the sale total (%2)").arg(paid, total),
                                             {paid, total})});
    }
    if (sale.type == QLatin1String("Delayed") && sale.customer) {
        // The stored row, not the cache: another sale may have been charged to the customer since.
        const auto rows = side.db.cached("SELECT name, balance, creditLimit FROM accounts WHERE id = ? LIMIT 1")
                              .all(Json::array({sale.customer->toStdString()}));
        const Json* customer = rows.empty() ? nullptr : &rows.front();
        const double limit = customer ? realOr((*customer)["creditLimit"], 0) : 0;
        const double balance = customer ? realOr((*customer)["balance"], 0) : 0;
        // The balance a customer would owe after this sale must stay within the limit.
        if (customer && limit > 0 && balance + sale.total > limit) {
            messages.push_back({logicText("customerCreditLimitExceeded", QStringLiteral("Credit Limit Exceeded")),
                                logicText("customerCreditLimitExceededDetails", QStringLiteral("Customer has reached their credit limit"),
                                          {helpers::textForm((*customer)["name"]), formatCurrency(std::abs(balance)),
                                           formatCurrency(limit), formatCurrency(sale.total)})});
        }
    }
    for (const SellItem& line : sale.items) {
        const QString name = line.displayName();
        if (!(line.qty > 0)) {
            messages.push_back({title, logicText("itemQtyError", QStringLiteral("Invalid quantity for ") + name, {name})});
        }
        if (line.price < 0) {
            messages.push_back({title, logicText("itemPriceError", QStringLiteral("Invalid price for ") + name, {name})});
        }
    }
    return messages;
}

std::optional<QString> SalesHelper::getPrimaryUnitId(const QString& itemId) {
    const auto rows = _db.cached("SELECT unit FROM items WHERE id = ? LIMIT 1").all(Json::array({itemId.toStdString()}));
    if (rows.empty()) return std::nullopt;
    const Json& unit = rows.front()["unit"];
    return unit.is_string() ? qstr(unit) : helpers::textForm(unit);
}

double SalesHelper::getUnitConversionFactor(const QString& itemUnitId) {
    const auto rows = _db.cached("SELECT qty FROM item_units WHERE id = ? LIMIT 1").all(Json::array({itemUnitId.toStdString()}));
    if (rows.empty()) return 1;
    return realOr(rows.front()["qty"], 1);
}

QStringList SalesHelper::checkStockAvailability(const std::vector<SellItem>& lines, const QString& sellerId) {
    return checkStockAvailability(lines, preloadItemUnitData(lines), sellerId);
}

bool SalesHelper::maySellIntoMinus(const QString& sellerId) const { return maySellIntoMinusOn(_db, _service.user, sellerId); }

bool SalesHelper::maySellIntoMinusOn(SqliteDatabase& db, const std::optional<User>& current, const QString& sellerId) {
    const QString right = QStringLiteral("sellIntoMinus");
    if (sellerId.isEmpty() || (current && current->id == sellerId)) return userHas(current ? &*current : nullptr, right);
    const auto seller = UserHelper::findUserWithoutPasswordOn(db, sellerId);
    return userHas(seller ? &*seller : nullptr, right);
}

QStringList SalesHelper::checkStockAvailability(const std::vector<SellItem>& lines, const SaleItemUnitCache& cache,
                                                const QString& sellerId) {
    return checkStockAvailability(mainSide(), lines, cache, sellerId);
}

QStringList SalesHelper::checkStockAvailability(const SaleWriteSide& side, const std::vector<SellItem>& lines,
                                                const SaleItemUnitCache& cache, const QString& sellerId) {
    struct Need {
        const SellItem* firstLine = nullptr;
        double firstFactor = 1;
        double required = 0;  // primary units over every line of the item
        double available = 0;
    };
    std::vector<QString> order;
    QHash<QString, Need> needs;
    for (const SellItem& line : lines) {
        if (side.production.isAutoModeProductionLine(line)) continue;
        const auto stock = cache.stockByItem.constFind(line.item);
        // Only what the sale takes out of stock is checked (an item without a primary unit or a
        // service is not).
        if (stock == cache.stockByItem.constEnd() || !cache.keepsStock(line.item)) continue;
        const double factor = cache.factorOf(line.item, line.unit);
        auto it = needs.find(line.item);
        if (it == needs.end()) {
            it = needs.insert(line.item, Need{&line, factor, 0, *stock});
            order.push_back(line.item);
        }
        it->required += line.qty * factor;
    }

    QStringList messages;
    // The seller's rights are read only when some item is short.
    std::optional<bool> mayGoNegative;
    for (const QString& itemId : order) {
        const Need& need = needs[itemId];
        if (need.available >= need.required) continue;
        if (!mayGoNegative) mayGoNegative = side.maySellIntoMinus(sellerId);
        if (*mayGoNegative) break;
        const SellItem& line = *need.firstLine;
        const double factor = need.firstFactor != 0 ? need.firstFactor : 1;
        const QString available = money::toFixed(need.available / factor, 2), required = money::toFixed(need.required / factor, 2);
        messages << logicText("saleInsufficientStock",
                              QStringLiteral("Insufficient stock for %1.\nAvailable: %2 %3\nRequired: %4 %3")
                                  .arg(line.name, available, line.unitName, required),
                              {line.name, available, line.unitName, required});
    }
    messages << side.production.checkMaterialAvailability(lines);
    return messages;
}

namespace {

// Reads the row of `id` through a cached look-up by key, if there is one.
template <typename Fn>
void readRowById(SqliteStatement& byId, const QString& id, Fn&& read) {
    byId.bind(1, Json(id.toStdString()));
    const bool found = byId.step();
    if (found) read(byId);
    byId.reset();
}

}  // namespace

SaleItemUnitCache SalesHelper::preloadItemUnitData(SqliteDatabase& db, const std::vector<SellItem>& lines) {
    SaleItemUnitCache cache;
    // Each item and unit looked up by its key, once when it exists (the hashes tell which were
    // found; one that is missing is asked again, to the same answer): a list of ids in one query
    // built a temporary index of its own on every sale, which cost more than the look-ups.
    SqliteStatement& items = db.cached("SELECT id, unit, qty, type FROM items WHERE id = ?");
    for (const SellItem& line : lines) {
        if (cache.stockByItem.contains(line.item)) continue;
        readRowById(items, line.item, [&cache](const SqliteStatement& row) {
            const QString id = qstr(row.column(0));
            const QString unit = helpers::textForm(row.column(1));
            if (!unit.isEmpty()) cache.primaryUnitByItem.insert(id, unit);
            if (helpers::textForm(row.column(3)) == QLatin1String("service")) cache.serviceItems.insert(id);
            cache.stockByItem.insert(id, realOr(row.column(2), 0));
        });
    }
    SqliteStatement& units = db.cached("SELECT id, qty, purchasePrice FROM item_units WHERE id = ?");
    const auto readUnit = [&cache, &units](const QString& unitId) {
        if (cache.factorByUnit.contains(unitId)) return;
        readRowById(units, unitId, [&cache](const SqliteStatement& row) {
            const QString id = qstr(row.column(0));
            cache.factorByUnit.insert(id, realOr(row.column(1), 1));
            cache.purchasePriceByUnit.insert(id, realOr(row.column(2), 0));
        });
    };
    for (const SellItem& line : lines) readUnit(line.unit);
    for (const QString& primary : std::as_const(cache.primaryUnitByItem)) readUnit(primary);
    return cache;
}

// ---- creation -----------------------------------------------------------------------------

QCoro::Task<std::optional<Sell>> SalesHelper::createSale(Sell sale) {
    return storeSaleAndFinish(std::move(sale), std::nullopt);
}

// A sale handed to the writer and what became of it.
struct SalesHelper::QueuedSale {
    Sell sale;
    std::optional<QString> paidOrderId;
    // Set by the writer: the sale as stored (or as found stored already), its entry, why it was
    // refused, or the failure that rolled it back.
    std::optional<Sell> stored;
    bool written = false;  // stored by this writer's transaction (not found stored already)
    std::optional<JournalEntry> entry;
    std::vector<MessageData> refusals;
    bool conflict = false;
    std::exception_ptr failure;
    QPromise<void> answered;
};

// What the writer's thread works with: copies taken on the window's thread when the group is
// handed over, and what it hands back.
struct SalesHelper::WriterTurn {
    std::optional<Device> device;
    std::shared_ptr<const AccountCache> chart;
    QSet<qint64> inFlight;  // the queue rows going up when the group was handed over
    std::optional<QString> locale;
    std::optional<User> user;  // the user on this screen
    // The e-invoices made inside the group, where the reporter can.
    std::shared_ptr<SaleGroupSigning> signing;
    // Handed back.
    bool committed = false;
    int pagesWritten = 0;
    std::vector<SyncQueueWriter::Fold> folds;
    std::vector<std::function<void()>> notices;
};

SalesHelper::~SalesHelper() {
    // A group on the writer's thread is finished first; its callers hear of it on the loop. Jobs
    // of other threads still waiting fail unrun.
    if (_writerLine) _writerLine->close();
    _writer.reset();
    // Sales still queued when the database closes were never written: their callers hear so.
    for (const auto& queued : _queued) {
        queued->failure = std::make_exception_ptr(std::runtime_error("the database closed before the sale was stored"));
        queued->answered.finish();
    }
}

QCoro::Task<std::optional<Sell>> SalesHelper::storeSaleAndFinish(Sell sale, std::optional<QString> paidOrderId) {
    SaleOutcome outcome = co_await queueSale(std::move(sale), std::move(paidOrderId));
    for (const MessageData& m : outcome.refusals) AlertStack::instance().showAlert(m, true);
    co_return std::move(outcome.stored);
}

QCoro::Task<SalesHelper::SaleOutcome> SalesHelper::storeReceivedSale(Sell sale, std::optional<QString> paidOrderId) {
    if (paidOrderId) {
        if (sale.id && *sale.id == *paidOrderId) sale.id.reset();
        sale.status = QStringLiteral("closed");
    }
    co_return co_await queueSale(std::move(sale), std::move(paidOrderId));
}

QCoro::Task<SalesHelper::SaleOutcome> SalesHelper::queueSale(Sell sale, std::optional<QString> paidOrderId) {
    // Its numbers are the shop's no longer: another installation sells under them now.
    if (_service.syncService().installationReplaced())
        co_return SaleOutcome{std::nullopt, {MessageData{InstallationFence::title(), InstallationFence::saleRefused()}}, false};
    auto queued = std::make_shared<QueuedSale>();
    queued->sale = std::move(sale);
    queued->paidOrderId = std::move(paidOrderId);
    queued->answered.start();
    QFuture<void> answer = queued->answered.future();
    _queued.push_back(queued);
    scheduleWriter();
    const std::weak_ptr<int> alive = _alive;
    co_await answer;
    if (queued->failure) std::rethrow_exception(queued->failure);
    // Its e-invoice was made by the writer before the sale was handed back; the report goes out
    // afterwards. A helper gone since the commit (the database closed) has nothing to send it with.
    if (queued->written && !alive.expired()) scheduleReport(*queued->stored);
    co_return SaleOutcome{std::move(queued->stored), std::move(queued->refusals), queued->conflict};
}

void SalesHelper::scheduleWriter() {
    if (_writerScheduled) return;
    _writerScheduled = true;
    // One turn of the event loop first: the sales whose requests are read meanwhile join this group.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<int>(_alive)] {
        if (alive.expired()) return;
        writeQueuedSales();
    });
}

namespace {
// Pages the connection has written to the log since this was last asked.
int pagesWrittenSinceLastAsked(SqliteDatabase& db) {
    int current = 0;
    int highest = 0;
    sqlite3_db_status(db.handle(), SQLITE_DBSTATUS_CACHE_WRITE, &current, &highest, 1);
    return current;
}
}  // namespace

bool SalesHelper::writesOffTheLoop() const { return !_production->mayMakeAtSale(); }

DatabaseReaders& SalesHelper::writer() {
    // The writer touches the catalogue's and the ledger's pages sale after sale: they stay in its
    // cache as they did on the window's connection.
    if (!_writer) {
        _writer = std::make_unique<DatabaseReaders>(_db.path(), 1, DatabaseModel::kPageCacheKiB);
        _writerLine = std::make_shared<WritingLine>(*_writer);
    }
    return *_writer;
}

std::shared_ptr<WritingLine> SalesHelper::writerLine() {
    if (!writesOffTheLoop()) return nullptr;
    writer();
    return _writerLine;
}

std::shared_ptr<SalesHelper::WriterTurn> SalesHelper::writerTurn() {
    auto turn = std::make_shared<WriterTurn>();
    turn->device = _service.device;
    // The chart is read for its shape only (balances move by increments), so one copy serves
    // until an account is added, removed or moved.
    if (!_writerChart || _writerChartShape != _service.accounts.shapeRevision()) {
        _writerChart = std::make_shared<const AccountCache>(_service.accounts);
        _writerChartShape = _service.accounts.shapeRevision();
    }
    turn->chart = _writerChart;
    if (const QSet<qint64>* inFlight = _service.syncService().inFlightRows()) turn->inFlight = *inFlight;
    turn->locale = navigatorKey().localeCode();
    turn->user = _service.user;
    // A group whose sales wait to be signed after its commit goes first: the chain keeps the
    // order of the commits.
    if (_groupsToSignAfter == 0) turn->signing = _reporter->groupSigning();
    return turn;
}

QCoro::Task<void> SalesHelper::writeQueuedSales() {
    const std::weak_ptr<int> alive = _alive;
    // Another writer may be numbering a document: the group waits its turn and keeps the counters
    // until its transaction is over, so no number is ever waited for inside it.
    FifoLock::Guard counters = co_await _service.holdCounters();
    if (alive.expired()) co_return;
    _writerScheduled = false;
    std::vector<std::shared_ptr<QueuedSale>> group = std::exchange(_queued, {});
    if (group.empty()) co_return;
    bool signedInGroup = false;
    if (writesOffTheLoop()) {
        const std::shared_ptr<WriterTurn> turn = writerTurn();
        auto* groupOnThread = &group;
        const FifoLock::Guard* held = &counters;
        // The loop waits for the group on the writer's thread and goes on serving meanwhile; the
        // group and the counters stay with this call until the job is done.
        QFuture<void> job = writer().runWriting<void>([this, turn, groupOnThread, held](SqliteDatabase& db) {
            const WorkerLocale locale(turn->locale);
            SyncQueueWriter queue(db, &turn->inFlight);
            queue.recordFolds(&turn->folds);
            NoSaleProduction noProduction;
            const SaleWriteSide side{db,
                                     queue,
                                     *turn->chart,
                                     turn->device,
                                     _service.countersOver(db, turn->device),
                                     noProduction,
                                     [turn, &db](const QString& sellerId) { return maySellIntoMinusOn(db, turn->user, sellerId); },
                                     [turn](std::function<void()> notice) { turn->notices.push_back(std::move(notice)); }};
            pagesWrittenSinceLastAsked(db);
            // The chain is let go on this thread, whatever happens to the group.
            const std::unique_ptr<SaleGroupSigning, void (*)(SaleGroupSigning*)> ending(
                turn->signing.get(), [](SaleGroupSigning* s) { s->end(); });
            SaleGroupSigning* signing = turn->signing && turn->signing->begin(db) ? turn->signing.get() : nullptr;
            turn->committed = writeGroup(side, *groupOnThread, *held, signing);
            turn->pagesWritten = pagesWrittenSinceLastAsked(db);
        });
        try {
            co_await job;
        } catch (...) {
            // The job never ran (the writer is closing, or its connection could not be opened).
            const std::exception_ptr failure = std::current_exception();
            for (const auto& queued : group) {
                if (!queued->stored && !queued->failure && queued->refusals.empty()) queued->failure = failure;
            }
        }
        if (turn->signing) {
            signedInGroup = turn->committed && turn->signing->stored();
            turn->signing->finished(turn->committed);
        }
        if (alive.expired()) {
            // The database closed meanwhile: its lock went with it. What was stored is answered.
            counters.abandon();
            for (const auto& queued : group) queued->answered.finish();
            co_return;
        }
        _pagesWritten += turn->pagesWritten;
        if (turn->committed) {
            ++_groupsWritten;
            // The cached counters take what the group numbered.
            if (_service.device && turn->device && _service.device->id == turn->device->id)
                _service.device->currentSell = turn->device->currentSell;
            _service.syncService().requeueFolded(turn->folds);
        }
        for (const auto& notice : turn->notices) notice();
    } else {
        pagesWrittenSinceLastAsked(_db);  // what the connection wrote before the group is not counted
        if (writeGroup(mainSide(), group, counters, nullptr)) ++_groupsWritten;
        _pagesWritten += pagesWrittenSinceLastAsked(_db);
    }
    // Each sale's e-invoice is made before it is handed back: in the group where it could be,
    // else now, off the loop, so that the next group is written meanwhile.
    std::vector<Sell> written;
    for (const auto& queued : group) {
        if (queued->written && !signedInGroup) written.push_back(*queued->stored);
    }
    // Until they are handed to the reporter, the next group is not signed before them.
    if (!written.empty()) ++_groupsToSignAfter;
    // What follows the commit may number documents of its own.
    counters.release();
    if (!_queued.empty() && writesOffTheLoop()) {
        // Sales wait for the next group: it goes to the writer's thread first, and this group is
        // handed back while that one is written.
        auto nextTurn = std::make_shared<QPromise<void>>();
        nextTurn->start();
        const QFuture<void> handedOver = nextTurn->future();
        QTimer::singleShot(0, [nextTurn] { nextTurn->finish(); });
        co_await handedOver;
        if (alive.expired()) {
            for (const auto& queued : group) queued->answered.finish();
            co_return;
        }
    }
    if (!written.empty()) {
        const std::shared_ptr<SaleReporter> reporter = _reporter;
        --_groupsToSignAfter;  // handed over below, before any other group is taken
        try {
            co_await reporter->prepareSales(written);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("createSale.prepareZatcaInvoice"), QString::fromUtf8(e.what()));
        } catch (...) {
            appLogError(QStringLiteral("createSale.prepareZatcaInvoice"), QStringLiteral("unknown failure"));
        }
        if (alive.expired()) {
            // The sales are stored; their callers hear so, without this helper.
            for (const auto& queued : group) queued->answered.finish();
            co_return;
        }
    }
    finishGroup(group);
}

// One transaction for the whole group; each sale in a savepoint of its own, so that a sale
// refused (stock, credit limit, its number) or failing to store leaves the others of its group
// stored. The sale counter is restored in the cached device when the transaction rolls back.
bool SalesHelper::writeGroup(const SaleWriteSide& side, std::vector<std::shared_ptr<QueuedSale>>& group,
                             const FifoLock::Guard& counters, SaleGroupSigning* signing) {
    const QString cachedSellNo = side.device ? side.device->currentSell : QString();
    try {
        SqliteTransaction txn(side.db);
        // What the group's entries move on each account, written once before the commit.
        LedgerBalances moves(side.chart);
        for (const auto& queued : group) {
            Sell& sale = queued->sale;
            try {
                // A terminal that retries after a time-out sends the same sale again: it gets the
                // stored one (stored before, or earlier in this group).
                if (sale.id && !sale.id->isEmpty()) {
                    if (auto stored = findSaleOn(side.db, *sale.id)) {
                        queued->stored = std::move(stored);
                        continue;
                    }
                }
                if (!side.device) {
                    queued->refusals = validateSale(side, sale);
                    if (queued->refusals.empty())
                        queued->refusals.push_back({salesTitle(), QStringLiteral("Failed to reserve invoice number: Device not initialized")});
                    continue;
                }
                StoredSale stored = storeSale(side, std::move(sale), queued->paidOrderId, counters, moves);
                if (!stored.refusals.empty()) {
                    queued->refusals = std::move(stored.refusals);
                    queued->conflict = stored.conflict;
                    continue;
                }
                queued->stored = std::move(stored.sale);
                queued->entry = std::move(stored.entry);
                queued->written = true;
                if (signing) signing->add(side.db, *queued->stored);
            } catch (const NumberReservationError& e) {
                queued->refusals = {{salesTitle(), QStringLiteral("Failed to reserve invoice number: ") + QString::fromUtf8(e.what())}};
            } catch (...) {
                queued->failure = std::current_exception();
            }
        }
        // The last sales' e-invoices are made while the group's balances are written.
        if (signing) signing->allAdded();
        writeMoves(side, moves);
        // The group's e-invoices; when they cannot be written, its sales are signed after the commit.
        if (signing) signing->store(side.db);
        txn.commit();
        return true;
    } catch (...) {
        // Nothing of the group is stored: each sale that was written hears why.
        if (side.device) side.device->currentSell = cachedSellNo;
        const std::exception_ptr failure = std::current_exception();
        for (const auto& queued : group) {
            if (!queued->written && queued->stored) continue;  // found stored before this transaction
            queued->written = false;
            queued->stored.reset();
            queued->entry.reset();
            if (!queued->failure && queued->refusals.empty()) queued->failure = failure;
        }
        return false;
    }
}

void SalesHelper::finishGroup(std::vector<std::shared_ptr<QueuedSale>>& group) {
    // The books are committed (and queued with them); the caches follow, read back once for the group.
    std::vector<JournalEntry> entries;
    for (const auto& queued : group) {
        if (queued->written && queued->entry) entries.push_back(*queued->entry);
    }
    try {
        _service.journalEntryHelper->applyJournalEntriesPostCommit(entries);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("createSale.accountingEntries"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (%1 entries of one commit)").arg(entries.size()));
    }
    for (const auto& queued : group) {
        if (queued->written) {
            const Sell& sale = *queued->stored;
            DatabaseListener::fire(_service.databaseListener().onSaleCreated, sale);
            notifyStockChanged(sale);
        }
        queued->answered.finish();
    }
}

// Everything the sale writes, in one transaction, and the checks that decide whether it may be
// written: they run under the write lock against the stored rows, so a second process on the
// same database cannot sell the same stock or credit in between. The sale counter the
// transaction advances is restored in the cached device when it rolls back; the journal entry
// touches the caches only after the commit.
void SalesHelper::writeMoves(const SaleWriteSide& side, LedgerBalances& moves) {
    moves.write(side.db, &side.queue);
    moves.clear();
}

SalesHelper::StoredSale SalesHelper::storeSale(const SaleWriteSide& side, Sell sale, const std::optional<QString>& paidOrderId,
                                               const FifoLock::Guard& counters, LedgerBalances& groupMoves) {
    // A customer's credit limit is checked against the stored balance: the moves of the group's
    // earlier sales are written first, outside this sale's savepoint, so that its refusal keeps them.
    if (sale.customer && !sale.customer->isEmpty()) writeMoves(side, groupMoves);
    const QString cachedSellNo = side.device->currentSell;
    StoredSale stored;
    try {
        SqliteTransaction txn(side.db);
        // Two bills for one table order can be on their way at once (two devices, or a resend):
        // the first pays it, the second finds it gone and is refused, never stored beside it.
        if (paidOrderId && side.db.cached("SELECT 1 FROM sales WHERE id = ? AND status = 'open' LIMIT 1")
                               .all(Json::array({paidOrderId->toStdString()}))
                               .empty()) {
            stored.refusals.push_back({salesTitle(), logicText("openOrderAlreadyPaid", QStringLiteral("This order has already been paid"))});
            stored.conflict = true;
            return stored;
        }
        stored.refusals = validateSale(side, sale);
        if (!stored.refusals.empty()) {
            stored.conflict = sale.type == QLatin1String("Delayed") &&
                              stored.refusals.front().title == logicText("customerCreditLimitExceeded", QStringLiteral("Credit Limit Exceeded"));
            return stored;
        }
        // Whoever built the sale (this register, a terminal, a waiter device), its money is fixed
        // here in cents from its lines and fees, after its own figures were checked.
        const std::optional<SaleCents> cents = fixSaleMoney(sale);
        const SaleItemUnitCache cache = preloadItemUnitData(side.db, sale.items);
        for (const QString& m : checkStockAvailability(side, sale.items, cache, sale.user)) stored.refusals.push_back({salesTitle(), m});
        stored.conflict = !stored.refusals.empty();
        if (stored.conflict) return stored;
        try {
            sale.invoiceNo = side.counters.takeHeldSellNo(counters);
        } catch (const std::exception& e) {
            throw NumberReservationError(e.what());
        }
        const bool madeId = !sale.id || sale.id->isEmpty();  // insertSaleRow gives it one
        insertSaleRow(side, sale, &counters);
        const QString context = QStringLiteral(" (invoiceNo=%1").arg(sale.invoiceNo);
        for (const SellItem& line : sale.items) storeLine(side, sale, line, cache);
        sale_road::storageStep(QStringLiteral("createSale.productionDecrement"), context + QStringLiteral(")"),
                    [&] { side.production.decrementMaterialsForSale(sale.items, movementReference(sale.invoiceNo)); });
        if (!sale.fees.empty()) {
            sale_road::storageStep(QStringLiteral("createSale.sellFeesInsert"), context + QStringLiteral(" feeCount=%1)").arg(sale.fees.size()),
                        [&] { FeeHelper::insertSellFeesOn(side.db, *sale.id, sale.fees); });
        }
        {
            // The entry's balance moves are held back: they join the group's once this sale's
            // savepoint is released, and are dropped with it if it rolls back.
            LedgerBalances own(side.chart);
            try {
                stored.entry = postSaleEntry(side, sale, cache, &own, cents ? &*cents : nullptr);
            } catch (const JournalEntryInvalid& refused) {
                // Nothing of the sale is stored: its savepoint rolls back, the cashier is told.
                side.device->currentSell = cachedSellNo;
                stored.refusals.push_back({salesTitle(), QString::fromUtf8(refused.what())});
                return stored;
            }
        }
        // A table order paid by this sale goes with it: never both, never neither.
        if (paidOrderId) deleteOpenOrderRows(side.db, *paidOrderId);
        if (madeId) side.queue.markNewInTxn(QStringLiteral("sales"), *sale.id);
        else side.queue.markInTxn(QStringLiteral("sales"), *sale.id, SyncService::kCreate);
        txn.commit();
        if (stored.entry) groupMoves.post(stored.entry->lines);
    } catch (...) {
        side.device->currentSell = cachedSellNo;
        throw;
    }
    stored.sale = std::move(sale);
    return stored;
}

void SalesHelper::insertSaleRow(const SaleWriteSide& side, Sell& sale, const FifoLock::Guard* counters) {
    if (!sale.id || sale.id->isEmpty()) sale.id = BsonId::generate();
    sale.syncStatus = 0;
    sale.lastModified = DateTime::now();
    for (int retries = 0;; ++retries) {
        Json row = sale.toMap();
        row["invoiceNo"] = sale.invoiceNo.toStdString();
        try {
            side.db.insertRow("sales", row);
            return;
        } catch (const SqliteError& e) {
            // Only a clash of the number itself takes a new one; any other failure is final.
            const bool numberClash = e.isUniqueViolation() && e.message().find("invoiceNo") != std::string::npos;
            if (!numberClash || retries >= kNumberRetries) throw;
            try {
                sale.invoiceNo = counters ? side.counters.takeHeldSellNo(*counters)
                                          : sale_road::takeNumberNow(_service.reserveNextSellNo());
            } catch (const std::exception&) {
                // keeps the previous number and tries again
            }
        }
    }
}

void SalesHelper::storeLine(const SaleWriteSide& side, const Sell& sale, const SellItem& line, const SaleItemUnitCache& cache) {
    const QString context = QStringLiteral(" (invoiceNo=%1 itemId=%2)").arg(sale.invoiceNo, line.item);
    sale_road::storageStep(QStringLiteral("createSale.salesItemsInsert"), context, [&] { side.db.insertRow("sales_items", line.toMap(*sale.id)); });
    if (side.production.isAutoModeProductionLine(line)) return;
    if (!cache.keepsStock(line.item)) return;  // a service, or an item that no longer exists

    const double factor = cache.factorOf(line.item, line.unit);
    const double primaryQty = line.qty * factor;
    sale_road::storageStep(QStringLiteral("createSale.qtyUpdate"), context,
                           [&] { StockMovementHelper::applyItemStockDeltaOn(side.db, line.item, -primaryQty); });

    StockMovement movement;
    movement.itemUnit = line.item;
    movement.type = QStringLiteral("OUT");
    movement.quantity = primaryQty;
    movement.priceAtTransaction = factor != 0 ? line.price / factor : line.price;
    movement.reference = movementReference(sale.invoiceNo);
    const QString customer = sale.customerName && !sale.customerName->isEmpty() ? *sale.customerName : QStringLiteral("Walk-in customer");
    movement.notes = QStringLiteral("Sale to %1 (%2)").arg(customer, line.unitName);
    movement.user = sale.user;
    movement.createdAt = sale.createdAt;
    sale_road::storageStep(QStringLiteral("createSale.stockMovement"), context, [&] {
        QString refused;
        if (StockMovementHelper::createStockMovementOn(side.db, side.queue, movement, refused)) return;
        // The sale goes on without it, as anywhere a movement is refused; the screens hear why.
        side.tell([&service = _service, refused] {
            service.databaseListener().notifyValidationError(QStringLiteral("stock_movements"), QStringLiteral("new"), refused);
        });
    });
}

// ---- e-invoice report ---------------------------------------------------------------------

void SalesHelper::notifyStockChanged(const Sell& sale) {
    const auto& slot = _service.databaseListener().onItemStockChanged;
    if (!slot) return;
    QSet<QString> seen;
    for (const SellItem& line : sale.items) {
        if (line.item.isEmpty() || seen.contains(line.item)) continue;
        seen.insert(line.item);
        DatabaseListener::fire(slot, line.item);
    }
}

void SalesHelper::reportSaleLogged(const Sell& sale) {
    try {
        _reporter->prepareSale(sale);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("createSale.prepareZatcaInvoice"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(sale.invoiceNo));
    }
    scheduleReport(sale);
}

void SalesHelper::scheduleReport(const Sell& sale) {
    // After the sale has been handed back: the report never holds up the register. Nothing is
    // reported once the service that made the sale has closed meanwhile.
    QTimer::singleShot(0, [weak = std::weak_ptr<SaleReporter>(_reporter), sale]() {
        std::shared_ptr<SaleReporter> reporter = weak.lock();
        if (!reporter) return;
        auto run = [](std::shared_ptr<SaleReporter> r, Sell s) -> QCoro::Task<void> {
            try {
                co_await r->reportSale(s);
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("createSale.reportSaleToZatca"),
                            QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(s.invoiceNo));
            }
        };
        run(reporter, sale);
    });
}

bool DeviceSaleReporter::hasCredentials() const {
    const auto& device = _service.device;
    return device && device->zatcaCertificate && !device->zatcaCertificate->isEmpty() && device->zatcaPrivateKey &&
           !device->zatcaPrivateKey->isEmpty();
}

QCoro::Task<void> DeviceSaleReporter::reportSale(Sell sale) {
    if (!hasCredentials() || !_dispatch) co_return;
    co_await _dispatch(std::move(sale));
}

}  // namespace korvi
