/*
 * Lists and deletes the items of one special category. start() finds the category for the current
 * kind and then calls loadData(), which does nothing until a category is held, so the kind has to
 * be set first. Both ways of deleting meet in removeUnlessUsed(): a service goes there at once
 * with a use count of 0, an add-on only after a worker has counted its sale lines. deleteItem()
 * returns no result itself; the outcome arrives through deleteFinished on either route.
 */
#include "korvi_pos/screens/catalog/category_items_list_state.h"

#include "korvi_pos/screens/catalog/products_list_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/catalog/category_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/utils/app_log.h"

#include <QFutureWatcher>

namespace korvi {

void CategoryItemsListState::setKind(const QString& kind) {
    // Text other than "services" falls back to "adds", so the two-way tests on _kind cover every
    // value. A category already loaded stays in place until start() runs again.
    _kind = kind == QLatin1String("services") ? kind : QStringLiteral("adds");
    Q_EMIT changed();
}

void CategoryItemsListState::start() {
    DatabaseService* db = database();
    if (!db) return;
    try {
        _category = _kind == QLatin1String("services") ? db->categoryHelper->getServiceCategory() : db->categoryHelper->getAddsCategory();
    } catch (const std::exception& e) {
        appLogError(_kind, QStringLiteral("reading the category failed: %1").arg(QString::fromUtf8(e.what())));
        _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
        Q_EMIT changed();
        return;
    }
    loadData();
}

void CategoryItemsListState::loadData() {
    DatabaseService* db = database();
    if (!db || !_category) return;
    readPage(_kind, [&] {
        const std::string category = categoryId().toStdString();
        Json filter = Json::object();
        if (_search.isEmpty()) {
            filter["category = ?"] = Json::array({category});
        } else {
            // One pattern is bound three times, once for each LIKE. The doubled backslash in the
            // literal reaches SQL as a single one.
            const std::string like = containsPattern(_search);
            filter["category = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\')"] =
                Json::array({category, like, like, like});
        }
        const auto items = db->itemHelper->findItems(filter, {kPageSize, offset(), _order});
        // The count takes the same filter without the page limits: with 30 matches a full page has
        // 12 rows while the total is 30.
        _total = db->itemHelper->countItems(filter);
        // Cleared only after both queries have returned, so one that throws leaves the earlier
        // rows in place.
        _rows.clear();
        for (const Item& item : items) _rows.append(ProductsListState::rowOf(item));
    });
}

qint64 CategoryItemsListState::addOnUseCount(SqliteDatabase& db, const QString& addOnId) {
    // extras holds the add-on ids joined by commas.
    return db.queryValue("SELECT COUNT(*) FROM sales_items WHERE extras <> '' AND instr(',' || extras || ',', ?) > 0",
                         Json::array({("," + addOnId + ",").toStdString()}))
        .get<qint64>();
}

void CategoryItemsListState::deleteItem(const QString& itemId) {
    DatabaseService* db = database();
    if (!db) {
        Q_EMIT deleteFinished(false);
        return;
    }
    if (_kind == QLatin1String("services")) {
        Q_EMIT deleteFinished(removeUnlessUsed(itemId, 0));
        return;
    }
    const QString path = db->database().path();
    auto* watcher = new QFutureWatcher<qint64>(this);
    connect(watcher, &QFutureWatcher<qint64>::finished, this, [this, watcher, itemId] {
        watcher->deleteLater();
        qint64 uses = 0;
        try {
            // result() rethrows what the job threw. A failed count therefore ends without a
            // deletion instead of passing for zero uses.
            uses = watcher->result();
        } catch (const std::exception& e) {
            appLogError(_kind, QStringLiteral("the in-use check of %1 failed: %2").arg(itemId, QString::fromUtf8(e.what())));
            Q_EMIT deleteFinished(false);
            return;
        }
        Q_EMIT deleteFinished(removeUnlessUsed(itemId, uses));
    });
    // The future is set after the connection is made, so a job that ends quickly still reaches the
    // handler. The job gets copies of the path and the id and does not touch this object.
    watcher->setFuture(runOnOwnConnection<qint64>(path, [itemId](SqliteDatabase& worker) { return addOnUseCount(worker, itemId); }));
}

bool CategoryItemsListState::removeUnlessUsed(const QString& itemId, qint64 uses) {
    DatabaseService* db = database();
    if (!db) return false;
    if (uses > 0) {
        const QString n = QString::number(uses);
        const QString text = logicText("addOnInUse", QStringLiteral("This add-on is on %1 sale lines and cannot be deleted").arg(n), {n});
        AlertStack::instance().showAlert({logicText("adds", QStringLiteral("Adds")), text}, true);
        return false;
    }
    bool deleted = false;
    try {
        // An item that is no longer found, or a delete that affects no row, gives false just as an
        // exception does.
        if (const auto item = db->itemHelper->findItemById(itemId)) deleted = db->itemHelper->deleteItem(*item) > 0;
    } catch (const std::exception& e) {
        appLogError(_kind, QStringLiteral("deleting %1 failed: %2").arg(itemId, QString::fromUtf8(e.what())));
    }
    return deleted;
}

}  // namespace korvi
