#include "korvi_shared/services/helpers/sales_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/sale_cents.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_listener.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/fee_helper.h"
#include "korvi_shared/services/helpers/item_helper.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/sale_road_steps.h"
#include "korvi_shared/services/helpers/stock_movement_helper.h"
#include "korvi_shared/services/helpers/user_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_service.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/utils/permissions.h"

#include <QSet>
#include <QTimer>

#include <cmath>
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

Json idArray(const QStringList& ids) {
    Json a = Json::array();
    for (const QString& id : ids) a.push_back(id.toStdString());
    return a;
}

std::string placeholders(qsizetype n) {
    std::string s;
    for (qsizetype i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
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

std::vector<MessageData> SalesHelper::validateSale(const Sell& sale) const {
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
    if (cardPart && !_service.accounts.findByNo(ePaymentNo)) {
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
        const auto rows = _db.cached("SELECT name, balance, creditLimit FROM accounts WHERE id = ? LIMIT 1")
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

bool SalesHelper::maySellIntoMinus(const QString& sellerId) {
    const QString right = QStringLiteral("sellIntoMinus");
    const auto& current = _service.user;
    if (sellerId.isEmpty() || (current && current->id == sellerId)) return userHas(current ? &*current : nullptr, right);
    const auto seller = _service.userHelper->findUser(sellerId);
    return userHas(seller ? &*seller : nullptr, right);
}

QStringList SalesHelper::checkStockAvailability(const std::vector<SellItem>& lines, const SaleItemUnitCache& cache,
                                                const QString& sellerId) {
    struct Need {
        const SellItem* firstLine = nullptr;
        double firstFactor = 1;
        double required = 0;  // primary units over every line of the item
        double available = 0;
    };
    std::vector<QString> order;
    QHash<QString, Need> needs;
    for (const SellItem& line : lines) {
        if (_production->isAutoModeProductionLine(line)) continue;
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
    const bool mayGoNegative = maySellIntoMinus(sellerId);
    for (const QString& itemId : order) {
        const Need& need = needs[itemId];
        if (need.available >= need.required || mayGoNegative) continue;
        const SellItem& line = *need.firstLine;
        const double factor = need.firstFactor != 0 ? need.firstFactor : 1;
        const QString available = money::toFixed(need.available / factor, 2), required = money::toFixed(need.required / factor, 2);
        messages << logicText("saleInsufficientStock",
                              QStringLiteral("Insufficient stock for %1.\nAvailable: %2 %3\nRequired: %4 %3")
                                  .arg(line.name, available, line.unitName, required),
                              {line.name, available, line.unitName, required});
    }
    messages << _production->checkMaterialAvailability(lines);
    return messages;
}

SaleItemUnitCache SalesHelper::preloadItemUnitData(const std::vector<SellItem>& lines) {
    SaleItemUnitCache cache;
    QStringList itemIds, unitIds;
    for (const SellItem& line : lines) {
        if (!itemIds.contains(line.item)) itemIds << line.item;
        if (!unitIds.contains(line.unit)) unitIds << line.unit;
    }
    if (!itemIds.isEmpty()) {
        const std::string sql = "SELECT id, unit, qty, type FROM items WHERE id IN (" + placeholders(itemIds.size()) + ")";
        for (const Json& row : helpers::inListRows(_db, sql, itemIds.size(), idArray(itemIds))) {
            const QString id = qstr(row["id"]);
            const QString unit = helpers::textForm(row["unit"]);
            if (!unit.isEmpty()) cache.primaryUnitByItem.insert(id, unit);
            if (helpers::textForm(row["type"]) == QLatin1String("service")) cache.serviceItems.insert(id);
            cache.stockByItem.insert(id, realOr(row["qty"], 0));
        }
    }
    for (const QString& primary : cache.primaryUnitByItem) {
        if (!unitIds.contains(primary)) unitIds << primary;
    }
    if (!unitIds.isEmpty()) {
        const std::string sql = "SELECT id, qty, purchasePrice FROM item_units WHERE id IN (" + placeholders(unitIds.size()) + ")";
        for (const Json& row : helpers::inListRows(_db, sql, unitIds.size(), idArray(unitIds))) {
            const QString id = qstr(row["id"]);
            cache.factorByUnit.insert(id, realOr(row["qty"], 1));
            cache.purchasePriceByUnit.insert(id, realOr(row["purchasePrice"], 0));
        }
    }
    return cache;
}

// ---- creation -----------------------------------------------------------------------------

QCoro::Task<std::optional<Sell>> SalesHelper::createSale(Sell sale) {
    return storeSaleAndFinish(std::move(sale), std::nullopt);
}

QCoro::Task<std::optional<Sell>> SalesHelper::storeSaleAndFinish(Sell sale, std::optional<QString> paidOrderId) {
    // Another writer may be numbering a document: the sale waits its turn and keeps the counters
    // until its transaction is over, so the number never has to be waited for inside it.
    FifoLock::Guard counters = co_await _service.holdCounters();
    // A terminal that retries after a time-out sends the same sale again: it gets the stored one.
    if (sale.id && !sale.id->isEmpty()) {
        if (auto stored = findSale(*sale.id)) co_return stored;
    }
    if (!_service.device) {
        const auto invalid = validateSale(sale);
        if (!invalid.empty()) {
            for (const MessageData& m : invalid) AlertStack::instance().showAlert(m, true);
            co_return std::nullopt;
        }
        _service.showAlert({salesTitle(), QStringLiteral("Failed to reserve invoice number: Device not initialized")}, true);
        co_return std::nullopt;
    }

    StoredSale stored;
    try {
        stored = storeSale(std::move(sale), paidOrderId, counters);
    } catch (const NumberReservationError& e) {
        _service.showAlert({salesTitle(), QStringLiteral("Failed to reserve invoice number: ") + QString::fromUtf8(e.what())}, true);
        co_return std::nullopt;
    }
    // What follows the commit may number documents of its own.
    counters.release();
    if (!stored.refusals.empty()) {
        for (const MessageData& m : stored.refusals) AlertStack::instance().showAlert(m, true);
        co_return std::nullopt;
    }

    if (stored.entry) {
        // The books are committed (and queued with them); the caches follow.
        try {
            _service.journalEntryHelper->applyJournalEntryPostCommit(*stored.entry);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("createSale.accountingEntries"),
                        QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1 type=%2)").arg(stored.sale.invoiceNo, stored.sale.type));
        }
    }
    DatabaseListener::fire(_service.databaseListener().onSaleCreated, stored.sale);
    notifyStockChanged(stored.sale);
    reportSaleLogged(stored.sale);
    co_return stored.sale;
}

// Everything the sale writes, in one transaction, and the checks that decide whether it may be
// written: they run under the write lock against the stored rows, so a second process on the
// same database cannot sell the same stock or credit in between. The sale counter the
// transaction advances is restored in the cached device when it rolls back; the journal entry
// touches the caches only after the commit.
SalesHelper::StoredSale SalesHelper::storeSale(Sell sale, const std::optional<QString>& paidOrderId,
                                               const FifoLock::Guard& counters) {
    const QString cachedSellNo = _service.device->currentSell;
    StoredSale stored;
    try {
        SqliteTransaction txn(_db);
        stored.refusals = validateSale(sale);
        if (!stored.refusals.empty()) return stored;
        // Whoever built the sale (this register, a terminal, a waiter device), its money is fixed
        // here in cents from its lines and fees, after its own figures were checked.
        fixSaleMoney(sale);
        const SaleItemUnitCache cache = preloadItemUnitData(sale.items);
        for (const QString& m : checkStockAvailability(sale.items, cache, sale.user)) stored.refusals.push_back({salesTitle(), m});
        if (!stored.refusals.empty()) return stored;
        try {
            sale.invoiceNo = _service.takeHeldSellNo(counters);
        } catch (const std::exception& e) {
            throw NumberReservationError(e.what());
        }
        insertSaleRow(sale, &counters);
        const QString context = QStringLiteral(" (invoiceNo=%1").arg(sale.invoiceNo);
        for (const SellItem& line : sale.items) storeLine(sale, line, cache);
        sale_road::storageStep(QStringLiteral("createSale.productionDecrement"), context + QStringLiteral(")"),
                    [&] { _production->decrementMaterialsForSale(sale.items); });
        if (!sale.fees.empty()) {
            sale_road::storageStep(QStringLiteral("createSale.sellFeesInsert"), context + QStringLiteral(" feeCount=%1)").arg(sale.fees.size()),
                        [&] { _fees.insertSellFees(*sale.id, sale.fees); });
        }
        stored.entry = postSaleEntry(sale, cache);
        // A table order paid by this sale goes with it: never both, never neither.
        if (paidOrderId) deleteOpenOrderRows(*paidOrderId);
        _service.syncService().markForSyncInTxn(QStringLiteral("sales"), *sale.id, SyncService::kCreate);
        txn.commit();
    } catch (...) {
        if (_service.device) _service.device->currentSell = cachedSellNo;
        throw;
    }
    stored.sale = std::move(sale);
    return stored;
}

void SalesHelper::insertSaleRow(Sell& sale, const FifoLock::Guard* counters) {
    if (!sale.id || sale.id->isEmpty()) sale.id = BsonId::generate();
    sale.syncStatus = 0;
    sale.lastModified = DateTime::now();
    for (int retries = 0;; ++retries) {
        Json row = sale.toMap();
        row["invoiceNo"] = sale.invoiceNo.toStdString();
        try {
            _db.insertRow("sales", row);
            return;
        } catch (const SqliteError& e) {
            // Only a clash of the number itself takes a new one; any other failure is final.
            const bool numberClash = e.isUniqueViolation() && e.message().find("invoiceNo") != std::string::npos;
            if (!numberClash || retries >= kNumberRetries) throw;
            try {
                sale.invoiceNo = counters ? _service.takeHeldSellNo(*counters)
                                          : sale_road::takeNumberNow(_service.reserveNextSellNo());
            } catch (const std::exception&) {
                // keeps the previous number and tries again
            }
        }
    }
}

void SalesHelper::storeLine(const Sell& sale, const SellItem& line, const SaleItemUnitCache& cache) {
    const QString context = QStringLiteral(" (invoiceNo=%1 itemId=%2)").arg(sale.invoiceNo, line.item);
    sale_road::storageStep(QStringLiteral("createSale.salesItemsInsert"), context, [&] { _db.insertRow("sales_items", line.toMap(*sale.id)); });
    if (_production->isAutoModeProductionLine(line)) return;
    if (!cache.keepsStock(line.item)) return;  // a service, or an item that no longer exists

    const double factor = cache.factorOf(line.item, line.unit);
    const double primaryQty = line.qty * factor;
    sale_road::storageStep(QStringLiteral("createSale.qtyUpdate"), context, [&] { _stock.applyItemStockDeltaInTxn(line.item, -primaryQty); });
    databaseConsole(QStringLiteral("[items.qty] %1 for item=%2 invoiceNo=%3").arg(-primaryQty).arg(line.item, sale.invoiceNo));

    StockMovement movement;
    movement.itemUnit = line.item;
    movement.type = QStringLiteral("OUT");
    movement.quantity = primaryQty;
    movement.priceAtTransaction = factor != 0 ? line.price / factor : line.price;
    movement.reference = QStringLiteral("Sale ") + sale.invoiceNo;
    const QString customer = sale.customerName && !sale.customerName->isEmpty() ? *sale.customerName : QStringLiteral("Walk-in customer");
    movement.notes = QStringLiteral("Sale to %1 (%2)").arg(customer, line.unitName);
    movement.user = sale.user;
    movement.createdAt = sale.createdAt;
    sale_road::storageStep(QStringLiteral("createSale.stockMovement"), context, [&] { _stock.createStockMovementInTxn(movement); });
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
    std::shared_ptr<SaleReporter> reporter = _reporter;
    try {
        reporter->prepareSale(sale);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("createSale.prepareZatcaInvoice"),
                    QString::fromUtf8(e.what()) + QStringLiteral(" (invoiceNo=%1)").arg(sale.invoiceNo));
    }
    // After the sale has been handed back: the report never holds up the register. Nothing is
    // reported once the service that made the sale has closed meanwhile.
    QTimer::singleShot(0, [weak = std::weak_ptr<SaleReporter>(reporter), sale]() {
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
