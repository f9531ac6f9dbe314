// The upload pass over the change queue and its periodic tick.
#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/bond_helper.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/ledger/cost_center_helper.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/purchases/purchase_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/catalog/stocktake_helper.h"
#include "korvi_shared/production/work_order_helper.h"
#include "korvi_shared/catalog/unit_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/sync/sync_answers.h"
#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "korvi_shared/utils/app_log.h"

#include <QUrl>
#include <QCoro/QCoroFuture>
#include <QtDebug>

#include <map>

namespace korvi {

namespace {

// How a table's record is read and put into its cloud forms (create, update).
struct Lookup {
    // Gives an empty optional when the record no longer exists, which uploadRow takes as a reason
    // to drop the queue row.
    std::function<std::optional<Json>(DatabaseService&, const QString&, bool create)> build;
};

// Joins a finder with two member functions that write the record. Tables with a single cloud form
// pass the same function twice. The captures are copies because the returned closure lives on in
// the static table below.
template <typename T, typename Find>
Lookup lookup(Find find, Json (T::*createForm)() const, Json (T::*updateForm)() const) {
    return {[find, createForm, updateForm](DatabaseService& s, const QString& id, bool create) -> std::optional<Json> {
        const std::optional<T> record = find(s, id);
        if (!record) return std::nullopt;
        return ((*record).*(create ? createForm : updateForm))();
    }};
}

// Items never carry their stock quantity to the cloud.
Json itemCreateForm(const Item& item) {
    Json m = item.toServerCreate();
    m.erase("qty");
    return m;
}

// Built once, on first use, and keyed by the table name stored in the queue. A table missing here
// is never read: uploadRow keeps its create and update rows in the queue, while its deletes still
// go out, since they need only the id.
const std::map<QString, Lookup>& lookups() {
    static const std::map<QString, Lookup> table = {
        {"items", {[](DatabaseService& s, const QString& id, bool) -> std::optional<Json> {
             // The create flag is ignored, so an update sends the same form as a creation and
             // leaves the quantity out as well.
             const auto item = s.itemHelper->findItemById(id);
             if (!item) return std::nullopt;
             return itemCreateForm(*item);
         }}},
        {"sales", {[](DatabaseService& s, const QString& id, bool) -> std::optional<Json> {
             const auto sale = s.salesHelper->findSale(id);
             if (!sale) return std::nullopt;
             Json form = sale->toServerCreate();
             // The stored e-invoice, if there is one, travels inside the sale's form instead of
             // having a queue row of its own here.
             if (const auto einvoice = s.zatcaInvoices().find(id))
                 form[ZatcaEInvoiceStore::kCloudKey] = ZatcaEInvoiceStore::cloudForm(*einvoice);
             return form;
         }}},
        {"purchases", lookup<Buy>([](DatabaseService& s, const QString& id) { return s.purchaseHelper->findPurchase(id); },
                                  &Buy::toServerCreate, &Buy::toServerUpdate)},
        {"users", lookup<User>([](DatabaseService& s, const QString& id) { return s.userHelper->findUser(id); },
                               &User::toServerUpdate, &User::toServerUpdate)},
        {"categories", lookup<Category>([](DatabaseService& s, const QString& id) { return s.categoryHelper->findCategory(id); },
                                        &Category::toServerUpdate, &Category::toServerUpdate)},
        {"fee_definitions", lookup<FeeDefinition>([](DatabaseService& s, const QString& id) { return s.feeHelper->findFee(id); },
                                                  &FeeDefinition::toServerCreate, &FeeDefinition::toServerCreate)},
        {"cost_centers", lookup<CostCenter>([](DatabaseService& s, const QString& id) { return s.costCenterHelper->findCostCenter(id); },
                                            &CostCenter::toServerCreate, &CostCenter::toServerCreate)},
        {"restaurant_tables", lookup<RestaurantTable>([](DatabaseService& s, const QString& id) { return s.restaurantTableHelper->findTable(id); },
                                                      &RestaurantTable::toServerCreate, &RestaurantTable::toServerCreate)},
        {"units", lookup<Unit>([](DatabaseService& s, const QString& id) { return s.unitHelper->findUnit(id); },
                               &Unit::toServerUpdate, &Unit::toServerUpdate)},
        {"accounts", lookup<Account>([](DatabaseService& s, const QString& id) { return s.accountHelper->findAccount(id); },
                                     &Account::toServerCreate, &Account::toServerUpdate)},
        {"financial_periods",
         lookup<FinancialPeriod>([](DatabaseService& s, const QString& id) { return s.financialPeriodHelper->getFinancialPeriodById(id); },
                                 &FinancialPeriod::toServerCreate, &FinancialPeriod::toServerCreate)},
        {"sessions", lookup<Session>([](DatabaseService& s, const QString& id) { return s.sessionHelper->findSession(id); },
                                     &Session::toServerUpdate, &Session::toServerUpdate)},
        {"bonds", lookup<Bond>([](DatabaseService& s, const QString& id) { return s.bondHelper->findBond(id); },
                               &Bond::toServerUpdate, &Bond::toServerUpdate)},
        {"journal_entries",
         lookup<JournalEntry>([](DatabaseService& s, const QString& id) { return s.journalEntryHelper->findJournalEntryWithLines(id); },
                              &JournalEntry::toServerCreate, &JournalEntry::toServerCreate)},
        {"stocktakes", lookup<Stocktake>([](DatabaseService& s, const QString& id) { return s.stocktakeHelper->findStocktake(id); },
                                         &Stocktake::toServerCreate, &Stocktake::toServerCreate)},
        {"boms", lookup<BOM>([](DatabaseService& s, const QString& id) { return s.bomHelper->findBom(id); },
                             &BOM::toServerCreate, &BOM::toServerCreate)},
        {"work_orders", lookup<WorkOrder>([](DatabaseService& s, const QString& id) { return s.workOrderHelper->findWorkOrder(id); },
                                          &WorkOrder::toServerCreate, &WorkOrder::toServerCreate)},
        {"fixed_assets", lookup<FixedAsset>([](DatabaseService& s, const QString& id) { return s.fixedAssetHelper->findFixedAsset(id); },
                                            &FixedAsset::toServerCreate, &FixedAsset::toServerCreate)},
        {"depreciation_runs",
         lookup<DepreciationRun>(
             [](DatabaseService& s, const QString& id) -> std::optional<DepreciationRun> {
                 const auto row = s.database().queryOne("SELECT * FROM depreciation_runs WHERE id = ?", Json::array({id.toStdString()}));
                 if (!row) return std::nullopt;
                 return DepreciationRun::fromMap(*row);
             },
             &DepreciationRun::toServerCreate, &DepreciationRun::toServerCreate)},
        {"stock_movements",
         lookup<StockMovement>([](DatabaseService& s, const QString& id) { return s.stockMovementHelper->findStockMovement(id); },
                               &StockMovement::toServerUpdate, &StockMovement::toServerUpdate)},
    };
    return table;
}

// The tables whose syncStatus the pass may set: SQL is only ever built from these names.
bool isSyncedTable(const QString& tableName) {
    if (tableName == QLatin1String("devices")) return true;
    for (const char* t : SyncService::queuedTables()) {
        if (tableName == QLatin1String(t)) return true;
    }
    return false;
}

// Answers after which a row counts as done. A duplicate means the cloud already holds the record,
// and "not found" leaves nothing to delete; for an update, uploadRow has tried to send the whole
// record before this is asked. DUPLICATE_INVOICE_NO is not among them, so such a sale stays
// queued.
bool isAccepted(const SyncResponse& r) {
    return r.success || r.code == QLatin1String("DUPLICATE_RECORD") || r.code == QLatin1String("RECORD_NOT_FOUND");
}

}  // namespace

namespace {

// Records that may hold the whole catalog (a stocktake has a line per item): read on a connection
// of their own and written out there a row at a time, so the window's thread never builds them
// and no tree of the whole record is ever made.
using BigLookup = std::function<std::optional<QByteArray>(SqliteDatabase&, const QString& id, bool create)>;

// Writes the sheet as JSON text by cutting its form at the empty lines array and streaming the
// rows into the gap. It runs on whichever connection it is given, so it must use db and nothing of
// the service.
std::optional<QByteArray> stocktakeForm(SqliteDatabase& db, const QString& id) {
    const Json key = Json::array({id.toStdString()});
    const auto row = db.queryOne("SELECT * FROM stocktakes WHERE id = ? LIMIT 1", key);
    if (!row) return std::nullopt;
    // The record's own members as its cloud form writes them, its lines put in their place.
    const std::string head = Stocktake::fromMap(*row).toServerCreate().dump();
    // The cut falls between the two brackets. The pattern has 10 characters, so the head ends 9
    // after its start, at "[", and the tail begins with "]". Text typed by a user cannot match,
    // because quotes inside a JSON string are written with a backslash.
    const std::string noLines = "\"lines\":[]";
    const std::size_t at = head.find(noLines);
    // Without the empty array there is no place for the lines. Throwing keeps a sheet without its
    // lines from being sent as if it were complete.
    if (at == std::string::npos) throw std::logic_error("a stocktake's cloud form without its lines");
    QByteArray out = QByteArray::fromStdString(head.substr(0, at + noLines.size() - 1));
    SqliteStatement lines(db, "SELECT * FROM stocktake_lines WHERE stocktakeId = ? ORDER BY itemName ASC");
    lines.bindAll(key);
    bool first = true;
    while (lines.step()) {
        if (!first) out += ',';
        first = false;
        out += QByteArray::fromStdString(StocktakeLine::fromMap(lines.row()).toServerSubdoc().dump());
    }
    out += QByteArray::fromStdString(head.substr(at + noLines.size() - 1));
    return out;
}

// Tables listed here take the text path in uploadRow ahead of lookups(). They need an entry in
// lookups() too, because hasLookup() is asked first and would hold their rows back.
const std::map<QString, BigLookup>& bigLookups() {
    static const std::map<QString, BigLookup> table = {
        {"stocktakes", [](SqliteDatabase& db, const QString& id, bool) { return stocktakeForm(db, id); }}};
    return table;
}

}  // namespace

// The two optionals answer different questions. An empty outer one means the table is not a big
// one and the caller should use lookups(); an empty inner one means the record is gone; otherwise
// it holds the finished JSON text. Parameters are taken by value because they must outlive the
// wait.
QCoro::Task<std::optional<std::optional<QByteArray>>> SyncService::readBigRecord(QString tableName, QString recordId, bool create) {
    const auto it = bigLookups().find(tableName);
    if (it == bigLookups().end()) co_return std::nullopt;
    const BigLookup lookup = it->second;
    std::function<std::optional<QByteArray>(SqliteDatabase&)> read = [lookup, recordId, create](SqliteDatabase& db) {
        return lookup(db, recordId, create);
    };
    const QString path = _db.path();
    if (path.isEmpty() || path.startsWith(QLatin1String(":memory:")) || path.startsWith(QLatin1String("file::memory:")))
        co_return std::optional<std::optional<QByteArray>>(read(_db));  // no file another connection could open
    // Created on first need and then shared with readQueueOrder() and sendBigRecord().
    if (!_queueReader) _queueReader = std::make_unique<DatabaseReaders>(path, 1);
    QFuture<std::optional<QByteArray>> reading = _queueReader->run<std::optional<QByteArray>>(std::move(read));
    const std::optional<QByteArray> written = co_await reading;
    co_return std::optional<std::optional<QByteArray>>(written);
}

QCoro::Task<SyncResponse> SyncService::sendBigRecord(QByteArray method, QString at, QByteArray body) {
    // Expires together with the service. After a wait this must be tested before any member is
    // touched, which is why it stands first in the condition below.
    const std::weak_ptr<int> alive = _alive;
    QCoro::Task<CloudReply> sending = send(std::move(method), std::move(at), std::optional<QByteArray>(std::move(body)));
    CloudReply reply = co_await sending;
    // With a database in memory no reader was ever made, so the answer is parsed right here. The
    // same happens when the service has gone during the request, as responseOf needs only the
    // reply.
    if (alive.expired() || !_queueReader) co_return responseOf(reply);
    // The cloud answers with the record it stored: as big as what was sent, read on the queue's thread.
    // Named, not temporaries inside the co_await: GCC 12 mishandles those.
    std::function<SyncResponse(SqliteDatabase&)> job = [reply = std::move(reply)](SqliteDatabase&) { return responseOf(reply); };
    QFuture<SyncResponse> answer = _queueReader->runWriting<SyncResponse>(std::move(job));
    co_return co_await answer;
}

bool SyncService::hasLookup(const QString& tableName) { return lookups().count(tableName) > 0; }

// Holds back a draft stocktake that changed less than kCountPauseMs ago. Its row stays queued
// untouched and a later pass asks again, so a sheet being edited goes out once it has been quiet
// for that long. A missing sheet, another status or an unreadable date does not hold the row.
bool SyncService::beingCounted(const QString& tableName, const QString& recordId) {
    if (tableName != QLatin1String("stocktakes")) return false;
    const auto rows = _db.cached("SELECT status, lastModified FROM stocktakes WHERE id = ? LIMIT 1").all(Json::array({recordId.toStdString()}));
    if (rows.empty() || rows[0]["status"] != "draft" || !rows[0]["lastModified"].is_string()) return false;
    const std::optional<DateTime> changed = DateTime::parse(qstr(rows[0]["lastModified"]));
    if (!changed) return false;
    const qint64 quietMs = DateTime::now().epochMillis() - changed->epochMillis();
    // A clock set back since the last count does not hold the sheet.
    return quietMs >= 0 && quietMs < kCountPauseMs;
}

// An empty result can mean an unknown table or a missing record. uploadRow rules out the first
// with hasLookup(), so there it can only mean that the record is gone.
std::optional<Json> SyncService::getCreatedData(const QString& tableName, const QString& recordId) {
    const auto it = lookups().find(tableName);
    if (it == lookups().end()) return std::nullopt;
    return it->second.build(_service, recordId, true);
}

std::optional<Json> SyncService::getUpdatedData(const QString& tableName, const QString& recordId) {
    const auto it = lookups().find(tableName);
    if (it == lookups().end()) return std::nullopt;
    return it->second.build(_service, recordId, false);
}

// Rows with an earlier failed try are counted in both numbers: 5 queued rows of which 2 have a
// retryCount above 0 give 5 pending and 2 failed. SUM over an empty queue is NULL, which the
// COALESCE turns into 0 so that reading it as a number does not throw.
void SyncService::refreshPendingSyncCount() {
    try {
        const auto row = _db.queryOne("SELECT COUNT(*) AS pending, "
                                      "COALESCE(SUM(CASE WHEN retryCount > 0 THEN 1 ELSE 0 END), 0) AS failed "
                                      "FROM sync_queue");
        if (!row) return;
        pendingSyncCount = (*row)["pending"].get<qint64>();
        failedSyncCount = (*row)["failed"].get<qint64>();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[sync] queue count unreadable:" << e.what();  // the old counts stay
    }
}

// Settles one answered row. The record is marked as synced only if the answer was accepted and
// finishUpload() does not report it as still queued; otherwise a change not yet sent would look as
// if the cloud had it.
void SyncService::updateQueue(const SyncResponse& response, qint64 queueRowId, const QString& tableName,
                              const QString& recordId) {
    const bool accepted = isAccepted(response);
    // The row and its record's mark change together (a savepoint inside a batch's transaction).
    _db.transaction([&] {
        const bool stillQueued = finishUpload(queueRowId, accepted);
        // The table name becomes part of the SQL text, where it cannot be bound as a parameter, so
        // it must pass isSyncedTable() first.
        if (accepted && !stillQueued && isSyncedTable(tableName)) {
            _db.cached("UPDATE " + quoteIdentifier(tableName.toStdString()) + " SET syncStatus = 1 WHERE id = ?")
                .run(Json::array({recordId.toStdString()}));
            // What travelled inside the record was sent with it.
            for (const NestedTable& nested : nestedTables()) {
                // Child rows have no answer of their own. Those of this parent still at 0 are
                // marked along with it.
                if (tableName != QLatin1String(nested.parent)) continue;
                _db.cached("UPDATE " + quoteIdentifier(nested.table) + " SET syncStatus = 1 WHERE " +
                           quoteIdentifier(nested.parentColumn) + " = ? AND syncStatus = 0")
                    .run(Json::array({recordId.toStdString()}));
            }
        }
    });
}

// Writes all gathered answers in one transaction, so either all of them count or none does.
void SyncService::writeAnswers(UploadBatch& batch) {
    if (batch.answers.empty()) return;
    std::vector<UploadBatch::Answer> answers;
    // The batch is emptied before the write. If the write fails, syncAllTables calls this again
    // from its handler and must find nothing left, or the same answers would be tried twice.
    answers.swap(batch.answers);
    try {
        _db.transaction([&] {
            for (const auto& a : answers) updateQueue(a.response, a.queueRowId, a.tableName, a.recordId);
        });
    } catch (...) {
        // Nothing of the batch was written: its rows are no longer on their way, and go again.
        for (const auto& a : answers) _inFlight.remove(a.queueRowId);
        throw;
    }
}

// Takes only the ids, oldest first, with the id deciding between rows of the same createdAt.
// uploadRow reads each row afresh when its turn comes, so this list may grow stale during the
// pass; rows queued after it was read wait for the next one.
QCoro::Task<std::vector<qint64>> SyncService::readQueueOrder() {
    const auto read = [](SqliteDatabase& db) {
        std::vector<qint64> ids;
        SqliteStatement stmt(db, "SELECT id FROM sync_queue ORDER BY createdAt, id");
        while (stmt.step()) ids.push_back(stmt.column(0).get<qint64>());
        return ids;
    };
    const QString path = _db.path();
    if (path.isEmpty() || path.startsWith(QLatin1String(":memory:")) || path.startsWith(QLatin1String("file::memory:"))) {
        co_return read(_db);  // no file another connection could open
    }
    if (!_queueReader) _queueReader = std::make_unique<DatabaseReaders>(path, 1);
    co_return co_await _queueReader->run<std::vector<qint64>>(read);
}

namespace {

// A number the tax gateway has seen belongs to that document for good.
bool reportedToGateway(DatabaseService& service, const QString& saleId) {
    // Either sign is enough: a final status on the sale, or an e-invoice with at least one
    // attempt. The second covers a try whose outcome was never noted on the sale, since the number
    // may have arrived all the same.
    const auto row = service.database().queryOne("SELECT zatcaStatus FROM sales WHERE id = ?", Json::array({saleId.toStdString()}));
    if (row && (*row)["zatcaStatus"].is_string()) {
        const QString status = qstr((*row)["zatcaStatus"]);
        if (status == QLatin1String("PASS") || status == QLatin1String("WARNING") || status == QLatin1String("ERROR")) return true;
    }
    const auto einvoice = service.zatcaInvoices().find(saleId);
    return einvoice && einvoice->attempts > 0;
}

}  // namespace

// Gives a sale a fresh number after the cloud refused its old one, then sends it once more. If
// that cannot be done it returns the same refusal, which isAccepted() turns down, so the row stays
// queued and later rows of this sale wait in the current pass.
QCoro::Task<SyncResponse> SyncService::renumberSale(Json payload, QString saleId) {
    try {
        const QString oldNo = payload.contains("invoiceNo") && payload["invoiceNo"].is_string() ? qstr(payload["invoiceNo"]) : QString();
        if (reportedToGateway(_service, saleId)) {
            // Renumbering would make the books and the tax record name different documents; the
            // row stays refused until someone settles which sale keeps the number.
            qWarning().noquote() << "[sync.dupSaleReported] sale=" + saleId + " invoiceNo=" + oldNo +
                                        " was reported to the tax gateway under this number; not renumbered";
            co_return SyncResponse{false, QStringLiteral("DUPLICATE_INVOICE_NO")};
        }
        // Reserved before the sale is touched, so a failed reservation leaves the old number in
        // place. Once the UPDATE has run, the sale keeps its new number even if sending fails, and
        // the next pass reads that number from the database.
        const QString newNo = co_await _service.reserveNextSellNo();
        _db.execute("UPDATE sales SET invoiceNo = ? WHERE id = ?", Json::array({newNo.toStdString(), saleId.toStdString()}));
        // Its e-invoice was signed with the old number and never sent: it is signed again.
        _service.zatcaInvoices().dropUnsentFrom(saleId);
        // The old number may already be on a printed receipt.
        appLogError(QStringLiteral("sync.dupSaleRenumbered"),
                    QStringLiteral("sale=%1 old=%2 new=%3").arg(saleId, oldNo, newNo));
        qDebug().noquote() << "[sync.dupSaleRetry] Reserved new invoiceNo=" + newNo + " for sale=" + saleId +
                                  " after DUPLICATE_INVOICE_NO";
        payload["invoiceNo"] = newNo.toStdString();
        co_return co_await serverCreate(QStringLiteral("sales"), std::move(payload));
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("sync.dupSaleRetry.failed"), QString::fromUtf8(e.what()));
        co_return SyncResponse{false, QStringLiteral("DUPLICATE_INVOICE_NO")};
    }
}

// Sends one queue row. NotSent covers rows dropped, held back or already gone; Answered includes
// refusals; Unreachable tells the caller to back off. With a batch the answer is only stored for
// writeAnswers(); without one it is written before this returns.
QCoro::Task<SyncService::Upload> SyncService::uploadRow(qint64 queueRowId, QSet<QString>& failedRecords, UploadBatch* batch) {
    // Read again: a change made since the pass began may have folded the row away or into a DELETE.
    const auto current = _db.cached("SELECT tableName, recordId, operation FROM sync_queue WHERE id = ?")
                             .all(Json::array({queueRowId}));
    if (current.empty()) co_return Upload::NotSent;
    const QString tableName = qstr(current[0]["tableName"]);
    const QString recordId = qstr(current[0]["recordId"]);
    const QString operation = qstr(current[0]["operation"]);
    // The line break keeps table and id apart: "ab" with "c" and "a" with "bc" would otherwise
    // give the same key.
    const QString key = tableName + '\n' + recordId;
    // A later row of a record whose earlier row failed waits, so a refused delete is never
    // overtaken by the record's re-creation.
    if (failedRecords.contains(key)) co_return Upload::NotSent;
    // Discarded without a request. The table has no lookup, so the next check would otherwise keep
    // its create and update rows in the queue for good.
    if (tableName == QLatin1String("devices")) {
        _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({queueRowId}));
        co_return Upload::NotSent;
    }
    // A delete passes this check and the next, because it sends only the id and reads no record.
    if (operation != kDelete && !hasLookup(tableName)) co_return Upload::NotSent;  // kept until its table can be read
    if (operation != kDelete && beingCounted(tableName, recordId)) co_return Upload::NotSent;
    // In flight before it is read: a big record is read off the window's thread, and a change
    // made meanwhile must queue a row of its own rather than fold into what was read before it.
    markInFlight(queueRowId);
    std::optional<Json> payload;
    std::optional<std::optional<QByteArray>> big;  // a record read and written out off the window's thread
    if (operation != kDelete) {
        const std::weak_ptr<int> alive = _alive;
        try {
            QCoro::Task<std::optional<std::optional<QByteArray>>> reading = readBigRecord(tableName, recordId, operation == kCreate);
            big = co_await reading;
            // The service went away during the read, so nothing of it may be touched, not even to
            // clear the in-flight mark.
            if (alive.expired()) co_return Upload::NotSent;
            if (!big) payload = operation == kCreate ? getCreatedData(tableName, recordId) : getUpdatedData(tableName, recordId);
        } catch (...) {
            // Nothing was sent, so the row is released without counting as a failed try, and a
            // later pass can take it up again.
            if (!alive.expired()) _inFlight.remove(queueRowId);
            throw;
        }
        // Asks the same thing of both forms: was the record missing? A big table sets the outer
        // optional, so its inner one decides; for other tables the payload does. The row then
        // goes, since there is nothing left to send, and later rows of the record may still run.
        if (big ? !*big : !payload) {
            qDebug().noquote() << "[sync] dropped" << operation << "of" << tableName << recordId << ": the record is gone";
            _inFlight.remove(queueRowId);
            _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({queueRowId}));
            co_return Upload::NotSent;
        }
    }
    SyncResponse response;
    try {
        if (operation == kCreate && big) {
            QCoro::Task<SyncResponse> sending = sendBigRecord("POST", "/" + tableName, **big);
            response = co_await sending;
        } else if (operation == kCreate) {
            response = co_await serverCreate(tableName, *payload);
            // Only the creation of a sale can end in a new number. The answer to the second try
            // replaces the first and is what gets recorded.
            if (tableName == QLatin1String("sales") && response.code == QLatin1String("DUPLICATE_INVOICE_NO")) {
                response = co_await renumberSale(*payload, recordId);
            }
        } else if (operation == kUpdate) {
            if (big) {
                // Encoded so that an id stays a single path segment: "a/b" becomes "a%2Fb".
                const QString at = "/" + tableName + "/" + QString::fromLatin1(QUrl::toPercentEncoding(recordId));
                QCoro::Task<SyncResponse> sending = sendBigRecord("PUT", at, **big);
                response = co_await sending;
            } else {
                response = co_await serverUpdate(tableName, *payload, recordId);
            }
            // The cloud never got the record (its creation was lost on the way): it goes whole.
            if (response.code == QLatin1String("RECORD_NOT_FOUND")) {
                if (big) {
                    // Read again with the create flag set, as the text at hand was made for an
                    // update. The row is still in flight, so a change made in the meantime queues
                    // separately.
                    QCoro::Task<std::optional<std::optional<QByteArray>>> rereading = readBigRecord(tableName, recordId, true);
                    const auto whole = co_await rereading;
                    // If the record has vanished by now, the answer stays RECORD_NOT_FOUND. That
                    // counts as accepted, so the row is not tried forever.
                    if (whole && *whole) {
                        QCoro::Task<SyncResponse> sending = sendBigRecord("POST", "/" + tableName, **whole);
                        response = co_await sending;
                    }
                } else if (const std::optional<Json> whole = getCreatedData(tableName, recordId)) {
                    response = co_await serverCreate(tableName, *whole);
                }
            }
        } else {
            response = co_await serverDelete(tableName, recordId);
        }
    } catch (...) {
        // No answer will reach updateQueue() for this row, so it is settled as not accepted before
        // the error goes on to the caller.
        finishUpload(queueRowId, false);
        throw;
    }
    if (!isAccepted(response)) failedRecords.insert(key);
    // Worked out, like the check above, before the response is moved into the batch.
    const Upload outcome = response.unreachable ? Upload::Unreachable : Upload::Answered;
    if (batch) {
        // The batch's age counts from its first answer; syncAllTables compares it with
        // kUploadBatchMs.
        if (batch->answers.empty()) batch->firstAtMs = timers().nowMs();
        batch->answers.push_back({std::move(response), queueRowId, tableName, recordId});
    } else {
        updateQueue(response, queueRowId, tableName, recordId);
    }
    co_return outcome;
}

// Sends the creation of one sale at once, outside a pass, and tells whether it has left the queue.
// False means not settled yet: the installation was replaced, a recovery is open, the cloud is
// being left alone, the row is on its way already, or it was refused.
QCoro::Task<bool> SyncService::claimSaleNumber(QString saleId) {
    if (installationReplaced()) co_return false;
    // Without a cloud address there is no one to confirm the number, so the caller is not held up.
    if (!_baseUrl) co_return true;
    const auto row = _db.queryOne("SELECT id FROM sync_queue WHERE tableName = 'sales' AND recordId = ? AND operation = ?"
                                  " ORDER BY id LIMIT 1",
                                  Json::array({saleId.toStdString(), kCreate.toStdString()}));
    if (!row) co_return true;  // the cloud has taken it already
    const qint64 queueRowId = (*row)["id"].get<qint64>();
    // A row in flight is being sent by a pass; sending it here as well would create the sale
    // twice.
    if (isInFlight(queueRowId) || syncBackoffRemainingMs() > 0 || recoveryUnfinished()) co_return false;
    QSet<QString> failed;
    // Called without a batch, so the answer is already in the database when the query below looks
    // for the row.
    const Upload outcome = co_await uploadRow(queueRowId, failed);
    if (outcome == Upload::Unreachable) cloudUnreachable();
    else if (outcome == Upload::Answered) cloudReached();
    co_return !_db.queryOne("SELECT 1 FROM sync_queue WHERE id = ?", Json::array({queueRowId})).has_value();
}

// Walks the queue once, row by row, gathering answers and writing them in groups. A refused row
// does not stop the pass, while an unreachable cloud ends it and sets the wait before the next.
QCoro::Task<void> SyncService::syncAllTables() {
    // Without a cloud address nothing is sent, and nothing counts as failed.
    if (_isSyncing || !_baseUrl || recoveryUnfinished() || installationReplaced()) co_return;
    // Set before the first wait, so that a second call arriving while the order is being read
    // turns back at the check above.
    _isSyncing = true;
    const std::weak_ptr<int> alive = _alive;
    // The order of a big queue is read off the window's thread; the rows themselves one by one.
    std::vector<qint64> order;
    try {
        order = co_await readQueueOrder();
    } catch (...) {
        // FlagScope does not exist yet at this point, so the flag is lowered by hand; left up, it
        // would block every later pass.
        if (!alive.expired()) _isSyncing = false;
        throw;
    }
    if (alive.expired()) co_return;
    const FlagScope syncing(_isSyncing);
    QSet<QString> failedRecords;
    UploadBatch batch;
    try {
        for (const qint64 id : order) {
            const Upload outcome = co_await uploadRow(id, failedRecords, &batch);
            if (outcome == Upload::Unreachable) {
                // Includes the answer of the row that failed, so its failed try is recorded before
                // the pass ends.
                writeAnswers(batch);
                // Every later row would only fail the same way.
                cloudUnreachable();
                co_return;
            }
            if (outcome == Upload::Answered) cloudReached();
            // Written when enough rows have gathered or the oldest answer has waited long enough.
            // The test for an empty batch matters because firstAtMs is set only with a first
            // answer. Time is checked between rows, so one slow request can stretch the limit.
            if (int(batch.answers.size()) >= kUploadBatchRows || (!batch.answers.empty() && timers().nowMs() - batch.firstAtMs >= kUploadBatchMs))
                writeAnswers(batch);
        }
        writeAnswers(batch);
    } catch (...) {
        // What was answered before the error is kept.
        try {
            // If the first error came from writeAnswers() itself, the batch is already empty and
            // this does nothing. A new error here is only logged, so that the throw below passes
            // on the first one.
            writeAnswers(batch);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[sync] answers not written:" << e.what();
        }
        throw;
    }
}

// The wait starts at kFirstBackoffMs and doubles with each failure in a row, so 1, 2, 4 times the
// first, until kLongestBackoffMs caps it.
void SyncService::cloudUnreachable() {
    _syncBackoffMs = _syncBackoffMs == 0 ? kFirstBackoffMs : std::min(_syncBackoffMs * 2, kLongestBackoffMs);
    _nextPassAtMs = timers().nowMs() + _syncBackoffMs;
    qInfo().noquote() << QStringLiteral("[sync] the cloud does not answer; next pass in %1 s").arg(_syncBackoffMs / 1000);
}

void SyncService::cloudReached() {
    // Called after each answered row, so this early return keeps the message below to one per
    // outage.
    if (_syncBackoffMs == 0) return;
    _syncBackoffMs = 0;
    _nextPassAtMs = 0;
    qInfo().noquote() << "[sync] the cloud answers again";
}

// With the next pass due at 90 000, a call at 60 000 gives 30 000 and one at 95 000 gives 0. The
// stored wait is kept after it has run out, so another failure doubles it instead of starting
// over.
qint64 SyncService::syncBackoffRemainingMs() {
    if (_syncBackoffMs == 0) return 0;
    return std::max<qint64>(0, _nextPassAtMs - timers().nowMs());
}

bool SyncService::recoveryUnfinished() { return RecoveryMark::unfinished(_db); }

// One round: refresh the counts, upload the queue, then claim documents created in the cloud. Each
// stage gives way as soon as the one before it has set a wait.
QCoro::Task<void> SyncService::tick() {
    if (installationReplaced()) {
        announceReplaced();
        co_return;
    }
    if (recoveryDepth > 0 || recoveryUnfinished()) co_return;
    try {
        // Done ahead of the wait check, so the counts stay current while the cloud is away.
        refreshPendingSyncCount();
        if (syncBackoffRemainingMs() > 0) co_return;
        co_await syncAllTables();
        if (syncBackoffRemainingMs() > 0) co_return;  // the pass found the cloud away: the claims would fail too
        // Documents created in the cloud come through the push socket once it is the sync path.
        if (!_service.device || !_service.device->socketSyncEnabled) {
            co_await claimPendingAccounts();
            // Asked again before each claim, because the one before may have found the cloud gone.
            if (syncBackoffRemainingMs() == 0) co_await claimPendingPurchases();
            if (syncBackoffRemainingMs() == 0) co_await claimPendingBonds();
            if (syncBackoffRemainingMs() == 0) co_await claimPendingJournalEntries();
        }
        // Not reached after an error or when the upload pass set a wait. Rows the cloud refused do
        // not hold it back, so this time does not mean that the queue is empty.
        lastSyncAt = DateTime::now();
    } catch (const std::exception& e) {
        // The error ends here because startAutoSync() discards the task and nobody else would see
        // it; the next tick tries again.
        qWarning().noquote() << "[sync] tick error: " + QString::fromUtf8(e.what());
    }
}

void SyncService::startAutoSync() {
    if (!_clock || _clock->isActive()) return;
    // Ticks keep coming while a long pass waits on the network; _isSyncing keeps them from
    // starting a second one.
    _clock->start(kTickIntervalMs, [this] { (void)tick(); });
}

// Prevents further ticks, but does not itself cancel a pass already under way.
void SyncService::stopAutoSync() {
    if (_clock) _clock->stop();
    closeSockets();
}

}  // namespace korvi
