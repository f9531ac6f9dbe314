// The maintenance side of the catalog: items and their units written, with the audit movement of
// every quantity typed into the item form, the display order and the cloud's pushes.
#include "korvi_shared/catalog/item_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/sqlite_database.h"

#include <cmath>

namespace korvi {
namespace {

// Local creates and edits stamp a copy with syncStatus 0 and the current time, write it, read the
// row back and hand the stored version to the listener and the caller. Stock is not written from
// an item's own qty field: createItem and updateItem turn it into a delta that the stock movement
// helper applies in the same transaction, next to its audit movement. Deletes first look for
// documents and bills that use the row, then mark it with syncStatus -1 and remove it in one
// transaction. Changes pushed by the cloud take a separate path, with no stamp, use check or audit
// movement, and end in a single UI notice.
constexpr double kQtyTolerance = 0.0001;

Json idArg(const QString& id) { return Json::array({id.toStdString()}); }

// Runs inside the caller's transaction, just before the DELETE of the same row. A table name
// cannot be bound as a parameter, so it is joined into the SQL text and must stay a fixed name
// from this code; the id is bound.
void markDeleting(SqliteDatabase& db, const char* table, const QString& id) {
    db.cached(std::string("UPDATE ") + table + " SET syncStatus = -1, lastModified = ? WHERE id=?")
        .run(Json::array({DateTime::now().toIso(), id.toStdString()}));
}

}  // namespace

bool ItemHelper::itemExists(const QString& name) {
    return !_db.cached("SELECT 1 FROM items WHERE name = ? LIMIT 1").all(idArg(name)).empty();
}

bool ItemHelper::serialNoExists(const QString& serialNo) {
    return !_db.cached("SELECT 1 FROM item_units WHERE serialNo = ? LIMIT 1").all(idArg(serialNo)).empty();
}

std::optional<Item> ItemHelper::createItem(const Item& item) {
    auto& listener = _service.databaseListener();
    // Tested before the transaction opens, so a refused name leaves nothing to roll back.
    if (itemExists(item.name)) {
        listener.notifyValidationError(QStringLiteral("items"), item.id.value_or(QStringLiteral("new")),
                                       QStringLiteral("Item name already exists"));
        return std::nullopt;
    }
    Item stamped = item;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    // Units are not a column of items; they are stored through createItemUnit.
    row.erase("units");
    // The id comes from the row to be inserted, because item.id may be unset; the delta, the audit
    // movement and the read below all need the stored one.
    const QString id = qstr(row["id"]);
    // A service holds no stock.
    const double opening = std::isfinite(item.qty) && item.type != QLatin1String("service") ? item.qty : 0;
    // The row starts at 0 because the delta below brings in the opening stock. With an opening of
    // 5 the stock goes 0 + 5 = 5; storing 5 here as well would end at 10.
    row["qty"] = 0;
    _db.transaction([&] {
        _db.insertRow("items", row);
        // Leaves only the lambda: the inserted row is still committed, without a movement. A NaN
        // or infinite quantity was turned into 0 above and ends here too.
        if (opening == 0) return;
        _service.stockMovementHelper->applyItemStockDeltaInTxn(id, opening);
        writeQtyAudit(id, opening, "Initial stock on item creation", "createItem");
    });

    // Read again so that the listener and the caller get the quantity after the delta, not the 0
    // that was inserted.
    const auto rows = _db.cached("SELECT * FROM items WHERE id=? LIMIT 1").all(idArg(id));
    if (rows.empty()) return std::nullopt;
    Item stored = Item::fromMap(rows.front());
    DatabaseListener::fire(listener.onItemCreated, stored);
    afterItemWrite(stored);
    return stored;
}

std::optional<Item> ItemHelper::updateItem(const Item& item, std::optional<double> qtyLoadedInForm) {
    const QString id = item.id.value_or(QString());
    Item stamped = item;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    row.erase("units");
    // The form's quantity may be out of date by now, so it must not overwrite the stored one; only
    // the difference is applied below.
    row.erase("qty");
    row.erase("id");
    double change = 0;
    // The form opened at 10, the user typed 12 and 3 were sold meanwhile, leaving 7: the change is
    // 12 - 10 = 2 and the stock becomes 9, not 12. With either number missing or not finite the
    // change stays 0.
    if (qtyLoadedInForm && std::isfinite(item.qty) && std::isfinite(*qtyLoadedInForm)) change = item.qty - *qtyLoadedInForm;
    // Subtracting doubles can leave a tiny remainder, which must not produce a movement: a change
    // of 0.00005 is ignored, one of 0.001 is booked.
    const bool qtyChanged = std::abs(change) > kQtyTolerance;

    bool found = false;
    _db.transaction([&] {
        // The count of updated rows doubles as the existence test, so no stock is moved and no
        // audit written for an item that is gone.
        found = helpers::updateRow(_db, "items", row, "id = ?", idArg(id)) > 0;
        if (!found || !qtyChanged) return;
        _service.stockMovementHelper->applyItemStockDeltaInTxn(id, change);
        writeQtyAudit(id, change, "Qty edit from item form", "updateItem");
    });
    if (!found) return std::nullopt;

    // The row written above had no qty, so the current stock has to come from the database.
    const auto rows = _db.cached("SELECT * FROM items WHERE id=? LIMIT 1").all(idArg(id));
    if (rows.empty()) return std::nullopt;
    Item stored = Item::fromMap(rows.front());
    DatabaseListener::fire(_service.databaseListener().onItemUpdated, stored);
    // Fired in addition to the update notice, and only when the stock moved; a changed name or
    // price alone does not trigger it.
    if (qtyChanged) DatabaseListener::fire(_service.databaseListener().onItemStockChanged, id);
    afterItemWrite(stored);
    return stored;
}

// Inside the item's transaction, so stock on hand and the ledger of movements never part.
void ItemHelper::writeQtyAudit(const QString& itemId, double change, const char* notes, const char* failureTag) {
    try {
        StockMovement movement;
        movement.itemUnit = itemId;
        // The sign goes into the type and the quantity is kept positive: a change of -3 becomes
        // OUT with 3. Callers pass a change other than 0, since 0 would be booked as OUT.
        movement.type = change > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
        movement.quantity = std::abs(change);
        movement.notes = QString::fromLatin1(notes);
        movement.user = _service.user ? _service.user->name : QStringLiteral("system");
        movement.createdAt = DateTime::now();
        _service.stockMovementHelper->createStockMovementInTxn(movement);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[item_helper] %1 audit-trail movement failed: %2")
                            .arg(QString::fromLatin1(failureTag), QString::fromUtf8(e.what())));
    }
}

// Shared last step of createItem and updateItem, run after their transaction has ended and the
// listener has been told. The item passed in must be the stored one, as its id and primary unit
// are used here.
void ItemHelper::afterItemWrite(const Item& item) {
    _service.invalidateProductionItemCache();
    resetPrimaryUnitConversionFactor(item);
    // A produced item can be sold at once: it gets an empty automatic bill when it has none. The
    // item is already stored, so a failure here is reported and the bill made at the next save.
    if (!item.isProductionItem) return;
    try {
        _service.bomHelper->ensureActiveBomForProductionItem(item);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[item_helper] bill of materials for %1 not made: %2")
                            .arg(item.id.value_or(QString()), QString::fromUtf8(e.what())));
    }
}

// Brings the item's primary unit back to a conversion factor of 1, whatever was stored for it. The
// test on qty leaves a row that already holds 1 alone, so it gets no new timestamp or syncStatus
// with each save of the item. Matching on the item as well keeps a unit of another item from being
// changed.
void ItemHelper::resetPrimaryUnitConversionFactor(const Item& item) {
    if (item.unit.isEmpty() || !item.id) return;
    _db.cached("UPDATE item_units SET qty = 1, syncStatus = 0, lastModified = ? WHERE item = ? AND id = ? AND qty != 1")
        .run(Json::array({DateTime::now().toIso(), item.id->toStdString(), item.unit.toStdString()}));
}

// ---- deletes ------------------------------------------------------------------------------

bool ItemHelper::itemInUse(const QString& itemId) {
    static const char* const kUses[] = {
        "SELECT 1 FROM sales_items WHERE item = ? LIMIT 1",
        "SELECT 1 FROM purchases_items WHERE item = ? LIMIT 1",
        "SELECT 1 FROM boms WHERE itemId = ? LIMIT 1",
        "SELECT 1 FROM bom_items WHERE itemId = ? LIMIT 1",
    };
    // Each query stops at its first row, and the loop at the first table that has one, as only the
    // existence of a use matters.
    for (const char* sql : kUses) {
        if (!_db.cached(sql).all(idArg(itemId)).empty()) return true;
    }
    return false;
}

qint64 ItemHelper::deleteItem(const Item& item) {
    const QString id = item.id.value_or(QString());
    // Tested before anything is marked or deleted, so a refusal needs no rollback.
    if (itemInUse(id)) {
        _service.databaseListener().notifyValidationError(QStringLiteral("items"), id, QStringLiteral("Item is in use"));
        _service.showAlert({logicText("items", QStringLiteral("Items")),
                            logicText("itemInUseCannotDelete",
                                      QStringLiteral("This item is used by sales, purchases, other items or bills of "
                                                     "materials and cannot be deleted"))},
                           true);
        return 0;
    }
    qint64 deleted = 0;
    _db.transaction([&] {
        // Must come before the item's own DELETE: it ends by looking the item up to send a stock
        // notice, and would find nothing once the row is gone. It opens a transaction of its own
        // inside this one.
        deleteItemUnitsByItem(id);
        markDeleting(_db, "items", id);
        deleted = _db.execute("DELETE FROM items WHERE id = ?", idArg(id));
    });
    DatabaseListener::fire(_service.databaseListener().onItemDeleted, id);
    return deleted;
}

qint64 ItemHelper::deleteItemUnitsByItem(const QString& itemId) {
    qint64 count = 0;
    double factors = 0;
    _db.transaction([&] {
        // The units are read and marked one by one while they still exist; the single DELETE after
        // the loop removes them together.
        for (const ItemUnit& unit : unitsOf(_db, itemId)) {
            markDeleting(_db, "item_units", unit.id.value_or(QString()));
            factors += unit.qty;
        }
        count = _db.execute("DELETE FROM item_units WHERE item = ?", idArg(itemId));
    });
    // The sum of the conversion factors tells whether units with a factor were removed. An item
    // without units gives 0 and sends no notice.
    if (factors > 0) notifyStockChangedOf(itemId);
    return count;
}

// Reads the item afresh with its units, so call it after the write it reports. The listener then
// gets both the stock event and the update event; an item that no longer exists sends neither.
void ItemHelper::notifyStockChangedOf(const QString& itemId) {
    if (auto item = findItemById(itemId)) _service.databaseListener().notifyStockChanged(*item);
}

// ---- units --------------------------------------------------------------------------------

std::optional<ItemUnit> ItemHelper::createItemUnit(const ItemUnit& unit) {
    // An empty barcode means the unit has none; only a real code must be unique.
    if (!unit.serialNo.trimmed().isEmpty() && serialNoExists(unit.serialNo)) {
        _service.databaseListener().notifyValidationError(QStringLiteral("item_units"), unit.id.value_or(QStringLiteral("new")),
                                                          QStringLiteral("Serial number already exists"));
        return std::nullopt;
    }
    ItemUnit stamped = unit;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    _db.insertRow("item_units", row);
    // Looked up by the id in the inserted row, since unit.id may be unset for a new unit.
    auto stored = findItemUnit(qstr(row["id"]));
    if (!stored) return std::nullopt;
    notifyStockChangedOf(stored->item);
    return stored;
}

std::optional<ItemUnit> ItemHelper::updateItemUnit(const ItemUnit& unit) {
    const QString id = unit.id.value_or(QString());
    // Has to be read before the update, or the old conversion factor is lost and the comparison
    // has nothing to compare with.
    const auto before = findItemUnit(id);
    // A factor going from 12 to 24 gives 12 and leads to a stock notice; an edit of the price
    // alone gives 0 and does not. When no row is stored the value goes unused, because the method
    // returns before the notice.
    const double change = before ? unit.qty - before->qty : unit.qty;
    ItemUnit stamped = unit;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    // The id selects the row in the WHERE clause and is not itself a column to change.
    row.erase("id");
    helpers::updateRow(_db, "item_units", row, "id=?", idArg(id));
    auto stored = findItemUnit(id);
    if (!stored) return std::nullopt;
    if (change != 0) notifyStockChangedOf(stored->item);
    return stored;
}

qint64 ItemHelper::deleteItemUnit(const QString& unitId) {
    static const char* const kUses[] = {
        "SELECT 1 FROM sales_items WHERE unit = ? LIMIT 1",
        "SELECT 1 FROM purchases_items WHERE unit = ? LIMIT 1",
        "SELECT 1 FROM bom_items WHERE unitId = ? LIMIT 1",
    };
    for (const char* sql : kUses) {
        // No row means this table does not use the unit, so the next one is tried; the first hit
        // refuses the delete.
        if (_db.cached(sql).all(idArg(unitId)).empty()) continue;
        _service.databaseListener().notifyValidationError(QStringLiteral("item_units"), unitId, QStringLiteral("Unit is in use"));
        _service.showAlert({logicText("items", QStringLiteral("Items")),
                            logicText("unitInUseCannotDelete", QStringLiteral("This unit is used by items and cannot be deleted"))},
                           true);
        return 0;
    }
    // Fetched before the delete because the notice afterwards needs the id of the unit's item. For
    // an unknown unit id there is no notice.
    const auto unit = findItemUnit(unitId);
    qint64 deleted = 0;
    _db.transaction([&] {
        markDeleting(_db, "item_units", unitId);
        deleted = _db.execute("DELETE FROM item_units WHERE id = ?", idArg(unitId));
    });
    if (unit) notifyStockChangedOf(unit->item);
    return deleted;
}

// ---- order and cloud ----------------------------------------------------------------------

void ItemHelper::updateItemOrder(std::vector<Item> items) {
    std::vector<QString> ids;
    ids.reserve(items.size());
    // An item without an id still takes up its place as an empty string, so the items after it
    // keep their positions: the third entry stays at index 2.
    for (const Item& item : items) ids.push_back(item.id.value_or(QString()));
    updateItemOrder(ids);
}

// `stored` runs parallel to `ids`, one position for each id in the same order. With ids A, B, C
// stored at 0, 2, 1, A is in place and only B and C are written and announced.
void ItemHelper::updateItemOrder(const std::vector<QString>& ids, const std::vector<qint64>* stored) {
    const std::string now = DateTime::now().toIso();
    _db.transaction([&] {
        for (std::size_t i : helpers::storeDisplayOrder(_db, "items", ids, now, stored)) {
            // The notice carries just the id and the new position, with the other fields at their
            // defaults, so a listener must not take it for the complete item.
            Item moved;
            moved.id = ids[i];
            moved.reorderIndex = qint64(i);
            DatabaseListener::fire(_service.databaseListener().onItemUpdated, moved);
        }
    });
}

ItemHelper::ItemOrder ItemHelper::findItemOrder(const QString& categoryId) {
    ItemOrder order;
    for (const Json& row : _db.cached("SELECT id, reorderIndex FROM items WHERE category = ? ORDER BY reorderIndex ASC, name ASC")
                               .all(idArg(categoryId))) {
        order.ids.push_back(qstr(row["id"]));
        // A position that is not a number becomes -1, which no list index equals, so such a row
        // cannot pass for one already in place.
        order.positions.push_back(row["reorderIndex"].is_number() ? row["reorderIndex"].get<qint64>() : -1);
    }
    return order;
}

void ItemHelper::applyServerUpsert(const Json& server) {
    const Item pushed = Item::fromServer(server);
    // Without an id there is no row to match or create, so the push is dropped before the
    // transaction and without a UI notice.
    if (!pushed.id || pushed.id->isEmpty()) return;
    Json row = pushed.toMap();
    row.erase("units");
    _db.transaction([&] {
        const bool present = !_db.cached("SELECT id FROM items WHERE id = ? LIMIT 1").all(idArg(*pushed.id)).empty();
        if (!present) {
            // A new item takes the whole parsed row, including default values for fields the push
            // left out.
            _db.insertRow("items", row);
        } else {
            // Only what the change carries: a field it leaves out (the stock quantity, say) keeps
            // the device's value.
            Json changed = Json::object();
            // syncStatus and reorderIndex are not in this list, so an update leaves the device's
            // values for both.
            for (const char* column : {"name", "nameEn", "image", "type", "unit", "taxPerc", "price", "category", "categoryName",
                                       "lowStockThreshold", "qtyReminderEnabled", "expiryReminderEnabled", "lastModified", "qty"}) {
                // Presence is tested on the raw push, since the parsed row also has values for
                // fields that were never sent. A push with only a price therefore changes only the
                // price.
                if (server.contains(column)) changed[column] = row[column];
            }
            // Empty when the push carries nothing but units, for example; the item row then stays
            // as it is.
            if (!changed.empty()) helpers::updateRow(_db, "items", changed, "id = ?", idArg(*pushed.id));
            // A service (made one by this change or before it) holds no stock, whatever the change carried.
            _db.cached("UPDATE items SET qty = 0 WHERE id = ? AND type = 'service' AND qty IS NOT 0").run(idArg(*pushed.id));
        }
        // Adds or replaces the units that were sent. Stored units the push does not mention
        // remain.
        for (ItemUnit unit : pushed.units) {
            // The primary unit keeps a factor of 1 here as well, the rule
            // resetPrimaryUnitConversionFactor applies to local saves. The loop works on a copy,
            // so the parsed push stays unchanged.
            if (unit.id && *unit.id == pushed.unit && unit.qty != 1.0) unit.qty = 1.0;
            const Json unitRow = unit.toMap();
            // REPLACE removes a conflicting row and inserts a new one, so a unit is taken over
            // whole and not merged field by field like the item above.
            std::string sql = "INSERT OR REPLACE INTO item_units (";
            std::string values;
            Json args = Json::array();
            for (auto it = unitRow.begin(); it != unitRow.end(); ++it) {
                // args is empty only before the first column, which keeps the commas between
                // entries: two columns give two quoted names and "?, ?". Names, placeholders and
                // arguments grow together and must stay in the same order.
                if (!args.empty()) sql += ", ", values += ", ";
                sql += quoteIdentifier(it.key());
                values += "?";
                args.push_back(it.value());
            }
            _db.execute(sql + ") VALUES (" + values + ")", args);
        }
    });
    // Sent once after the transaction, however many units came with the item, so screens reload
    // committed rows.
    _service.databaseListener().notifyUIUpdate(QStringLiteral("items"));
}

// Unlike deleteItem, this neither checks for uses nor marks the rows with syncStatus -1, and it
// fires no onItemDeleted. For an id that is not stored both statements remove nothing, and the UI
// notice is still sent.
void ItemHelper::applyServerDelete(const QString& id) {
    _db.transaction([&] {
        _db.execute("DELETE FROM item_units WHERE item = ?", idArg(id));
        _db.execute("DELETE FROM items WHERE id = ?", idArg(id));
    });
    _service.databaseListener().notifyUIUpdate(QStringLiteral("items"));
}

}  // namespace korvi
