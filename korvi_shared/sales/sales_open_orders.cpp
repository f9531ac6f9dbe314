// Table orders held open until they are paid: a `sales` row with status "open", no number and
// never queued, whose lines and fees are replaced as a whole on every save.
#include "korvi_shared/sales/sales_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/sales/sale_cents.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/money.h"

#include <QCoro/QCoroFuture>

namespace korvi {
namespace {

constexpr qint64 kOpenOrderSyncStatus = -2;  // never sent to the cloud

}  // namespace

std::optional<Sell> SalesHelper::upsertOpenSale(Sell order) {
    auto stored = upsertOpenSaleOn(_db, std::move(order));
    // The screens counting held orders follow.
    if (stored) _service.databaseListener().notifyUIUpdate(QStringLiteral("sales"));
    return stored;
}

QCoro::Task<std::optional<Sell>> SalesHelper::storeOpenSale(Sell order) {
    if (!writesOffTheLoop()) co_return upsertOpenSale(std::move(order));
    const std::weak_ptr<int> alive = _alive;
    QFuture<std::optional<Sell>> job = writer().runWriting<std::optional<Sell>>(
        [order = std::move(order)](SqliteDatabase& db) { return upsertOpenSaleOn(db, order); });
    std::optional<Sell> stored = co_await job;
    if (stored && !alive.expired()) _service.databaseListener().notifyUIUpdate(QStringLiteral("sales"));
    co_return stored;
}

std::optional<Sell> SalesHelper::upsertOpenSaleOn(SqliteDatabase& db, Sell order) {
    if (!order.tableId || order.tableId->isEmpty()) return std::nullopt;
    if (!order.id || order.id->isEmpty()) order.id = BsonId::generate();
    order.status = QStringLiteral("open");
    order.syncStatus = kOpenOrderSyncStatus;
    order.lastModified = DateTime::now();
    order.invoiceNo.clear();
    // Whichever road saved it, the order's figures are those of its lines and fees in cents.
    std::vector<SellFee> fees = order.fees;
    settleDiscountFeeTax(fees, order.items);
    const SaleCents cents = saleCents(order.items, fees);
    order.tax = money::fromCents(cents.tax);
    order.discount = money::fromCents(cents.discount);
    order.total = money::fromCents(cents.total);
    Json row = order.toMap();
    row["invoiceNo"] = "";
    const Json id = Json::array({order.id->toStdString()});
    {
        SqliteTransaction txn(db);
        const auto existing = db.cached("SELECT status FROM sales WHERE id = ? LIMIT 1").all(id);
        if (existing.empty()) {
            db.insertRow("sales", row);
        } else if (helpers::textForm(existing.front()["status"]) == QLatin1String("open")) {
            helpers::updateRow(db, "sales", row, "id = ? AND status = 'open'", id);
        } else {
            // A stored sale keeps its number and its books: it is never turned back into an order.
            return std::nullopt;
        }
        db.execute("DELETE FROM sales_items WHERE invoiceId = ?", id);
        for (const SellItem& line : order.items) db.insertRow("sales_items", line.toMap(*order.id));
        FeeHelper::deleteSellFeesOn(db, *order.id);
        FeeHelper::insertSellFeesOn(db, *order.id, order.fees);
        txn.commit();
    }
    return findSaleOn(db, *order.id);
}

std::vector<Sell> SalesHelper::findOpenSales() {
    std::vector<Sell> orders;
    for (const Json& row : _db.cached("SELECT * FROM sales WHERE status = ? ORDER BY lastModified DESC").all(Json::array({"open"}))) {
        orders.push_back(readSale(row));
    }
    return orders;
}

qint64 SalesHelper::countOpenSales(SqliteDatabase& db) {
    return db.cached("SELECT COUNT(*) AS n FROM sales WHERE status = ?").all(Json::array({"open"})).front()["n"].get<qint64>();
}

std::optional<Sell> SalesHelper::findOpenSaleForTable(const QString& tableId) {
    const auto rows = _db.cached("SELECT * FROM sales WHERE status = ? AND tableId = ? ORDER BY lastModified DESC LIMIT 1")
                          .all(Json::array({"open", tableId.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return readSale(rows.front());
}

// Inside the caller's transaction; lines and fees go only with an open order.
void SalesHelper::deleteOpenOrderRows(SqliteDatabase& db, const QString& orderId) {
    const Json id = Json::array({orderId.toStdString()});
    if (db.cached("SELECT 1 FROM sales WHERE id = ? AND status = 'open' LIMIT 1").all(id).empty()) return;
    db.execute("DELETE FROM sales_items WHERE invoiceId = ?", id);
    FeeHelper::deleteSellFeesOn(db, orderId);
    db.execute("DELETE FROM sales WHERE id = ? AND status = 'open'", id);
}

int SalesHelper::deleteOpenSale(const QString& orderId) {
    SqliteTransaction txn(_db);
    const bool open = !_db.cached("SELECT 1 FROM sales WHERE id = ? AND status = 'open' LIMIT 1")
                           .all(Json::array({orderId.toStdString()}))
                           .empty();
    deleteOpenOrderRows(_db, orderId);
    txn.commit();
    if (open) _service.databaseListener().notifyUIUpdate(QStringLiteral("sales"));
    return open ? 1 : 0;
}

QCoro::Task<std::optional<Sell>> SalesHelper::payOpenSale(Sell sale, QString openOrderId) {
    // The sale is a new document of its own; the order it pays goes in the sale's transaction.
    if (sale.id && *sale.id == openOrderId) sale.id.reset();
    sale.status = QStringLiteral("closed");
    co_return co_await storeSaleAndFinish(std::move(sale), std::move(openOrderId));
}

}  // namespace korvi
