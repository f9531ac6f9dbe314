/*
 * Looks up items and their units in the SQLite database: by id, barcode, scale code, category or
 * filter, and by a ranked, paged text search. Rows become objects through Item::fromMap and
 * ItemUnit::fromMap, and since an item's row holds no units, these are read by a second query.
 * Only after that can ensurePrimaryUnit settle which unit is the primary one. Several reads take
 * the database as a parameter, so they can run on another one than the helper's own.
 */
#include "korvi_shared/catalog/item_helper.h"

#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/models/record_forms.h"

#include <QRegularExpression>

namespace korvi {
namespace {

// Takes one argument, the barcode. A subquery instead of a join keeps an item to one row even when
// several of its units match.
constexpr const char* kBarcodeOfItem = "items.id IN (SELECT item FROM item_units WHERE serialNo = ?)";

// True for ASCII digits only, so a space inside the text makes it an ordinary search; callers trim
// the ends first.
bool isCode(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// The row without the search's computed column, as a plain items row.
Item itemFromSearchRow(Json row) {
    row.erase("_rank");
    row.erase("_total");
    return Item::fromMap(row);
}

}  // namespace

ItemHelper::ItemHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// The order matters: ensurePrimaryUnit falls back on the first unit, which is thus the one with
// the lowest rowid on every read.
std::vector<ItemUnit> ItemHelper::unitsOf(SqliteDatabase& db, const QString& itemId) {
    std::vector<ItemUnit> units;
    for (const Json& row : db.cached("SELECT * FROM item_units WHERE item = ? ORDER BY rowid").all(Json::array({itemId.toStdString()}))) {
        units.push_back(ItemUnit::fromMap(row));
    }
    return units;
}

// Both queries go to the same database, `executor` when given, so that the item and its units come
// from one place.
std::optional<Item> ItemHelper::findItemById(const QString& id, SqliteDatabase* executor) {
    SqliteDatabase& db = executor ? *executor : _db;
    const auto rows = db.cached("SELECT * FROM items WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    Item item = Item::fromMap(rows.front());
    item.units = unitsOf(db, id);
    // Item::fromMap saw a row without units and left `unit` as stored, so it is settled here.
    ensurePrimaryUnit(item);
    return item;
}

// Makes resolveUnit's choice for units loaded after the row. It changes the object in memory, not
// the stored row. An item whose `unit` is "kg" and whose units are u1 (unitId "box") and u2
// (unitId "kg") ends with "u2"; with "litre" it would end with "u1".
void ItemHelper::ensurePrimaryUnit(Item& item) {
    if (item.units.empty()) return;
    if (!item.unit.isEmpty()) {
        for (const ItemUnit& u : item.units) {
            if (u.id && *u.id == item.unit) return;
        }
    }
    const ItemUnit* chosen = &item.units.front();
    for (const ItemUnit& u : item.units) {
        if (u.unitId == item.unit) {
            chosen = &u;
            break;
        }
    }
    // When the chosen unit has no id, `unit` keeps its old value.
    if (chosen->id && !chosen->id->isEmpty()) item.unit = *chosen->id;
}

// Nullopt means no such row; the item form's save relies on this to choose between updating a unit
// and creating it.
std::optional<ItemUnit> ItemHelper::findItemUnit(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM item_units WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return ItemUnit::fromMap(rows.front());
}

std::vector<ItemUnit> ItemHelper::findItemUnits(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<ItemUnit> units;
    for (const Json& row : _db.query(helpers::selectSql("item_units", clause), clause.args)) units.push_back(ItemUnit::fromMap(row));
    return units;
}

// Each match gets the first rank that fits. For "tea", a unit with that barcode gives 0, the name
// "tea" 1, "tea bags" 2, "green tea" 3, and an item found by its category name alone 4. Empty text
// gives no items and a total of 0.
std::vector<Item> ItemHelper::searchItemsRanked(SqliteDatabase& db, const QString& rawText, int offset, qint64* total) {
    const QString text = rawText.trimmed();
    if (total) *total = 0;
    if (text.isEmpty()) return {};
    const bool code = isCode(text);
    const std::string t = text.toStdString();
    const std::string prefix = helpers::likePrefix(text);
    const std::string contains = helpers::likeContains(text);

    // "+items.type": a text search reads every stock item, so one pass over the table in storage
    // order beats walking a type index that fetches each row again.
    std::string sql =
        "SELECT items.*, CASE"
        " WHEN items.id IN (SELECT item FROM item_units WHERE serialNo = ?) THEN 0"
        " WHEN items.name = ? OR items.nameEn = ? THEN 1"
        " WHEN items.name LIKE ? ESCAPE '\\' OR items.nameEn LIKE ? ESCAPE '\\' THEN 2"
        " WHEN items.name LIKE ? ESCAPE '\\' OR items.nameEn LIKE ? ESCAPE '\\' THEN 3"
        " ELSE 4 END AS _rank, COUNT(*) OVER () AS _total FROM items WHERE ";
    // The order follows the placeholders: seven for the CASE (barcode, two exact, two prefix, two
    // contains), then the item type that opens both WHERE forms. Each branch below appends its
    // own, so changing the SQL means changing this list too.
    Json args = Json::array({t, t, t, prefix, prefix, contains, contains, "item"});
    // Text made of digits alone is matched against barcodes only, not names, so these rows all
    // rank 0 and sort by name.
    if (code) {
        sql += std::string("+items.type = ? AND ") + kBarcodeOfItem;
        args.push_back(t);
    } else {
        sql += std::string("+items.type = ? AND (items.name LIKE ? ESCAPE '\\' OR items.nameEn LIKE ? ESCAPE '\\' OR "
                           "items.categoryName LIKE ? ESCAPE '\\' OR ") +
               kBarcodeOfItem + ")";
        args.insert(args.end(), {contains, contains, contains, t});
    }
    // A negative offset reads as 0.
    sql += " ORDER BY _rank ASC, items.name ASC LIMIT " + std::to_string(kSearchPageSize) + " OFFSET " +
           std::to_string(std::max(0, offset));

    std::vector<Item> items;
    const auto rows = db.cached(sql).all(args);
    // The matches are counted in the same pass; a page past the end has no row to carry it.
    if (total) *total = rows.empty() ? searchItemsCount(db, rawText) : rows.front()["_total"].get<qint64>();
    for (const Json& row : rows) {
        Item item = itemFromSearchRow(row);
        // One more query per item, bounded by the page size. A row without an id gets no units,
        // and ensurePrimaryUnit then returns at once.
        if (item.id) item.units = unitsOf(db, *item.id);
        ensurePrimaryUnit(item);
        items.push_back(std::move(item));
    }
    return items;
}

// Its conditions must stay equal to those of searchItemsRanked, which takes its total from here
// when a page comes back empty; otherwise the total would change from page to page.
qint64 ItemHelper::searchItemsCount(SqliteDatabase& db, const QString& rawText) {
    const QString text = rawText.trimmed();
    if (text.isEmpty()) return 0;
    const std::string t = text.toStdString();
    const std::string contains = helpers::likeContains(text);
    Json value;
    if (isCode(text)) {
        // COUNT without GROUP BY yields exactly one row, even with no match, so front() has
        // something to read.
        value = db.cached("SELECT COUNT(*) AS c FROM items WHERE type = ? AND id IN (SELECT item FROM item_units WHERE serialNo = ?)")
                    .all(Json::array({"item", t}))
                    .front()["c"];
    } else {
        value = db.cached("SELECT COUNT(*) AS c FROM items WHERE +type = ? AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? "
                           "ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\'"
                           " OR id IN (SELECT item FROM item_units WHERE serialNo = ?))")
                    .all(Json::array({"item", contains, contains, contains, t}))
                    .front()["c"];
    }
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

// Fills in the units after all item rows are read. `unit` stays as the row stores it, since
// ensurePrimaryUnit is not run here.
std::vector<Item> ItemHelper::findItems(SqliteDatabase& db, const Json& filter, const helpers::Paging& paging) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<Item> items;
    for (const Json& row : db.query(helpers::selectSql("items", clause, paging), clause.args)) items.push_back(Item::fromMap(row));
    for (Item& item : items) {
        if (item.id) item.units = unitsOf(db, *item.id);
    }
    return items;
}

// Given the same filter as findItems, counts the matches over all pages; an empty condition counts
// the whole table.
qint64 ItemHelper::countItems(SqliteDatabase& db, const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::string sql = "SELECT COUNT(*) FROM items";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    return db.queryValue(sql, clause.args).get<qint64>();
}

// The item comes back with the scanned unit alone in `units`, not its full set. If several units
// share the barcode, the one with the lowest rowid is taken. A unit whose item row is gone gives
// nullopt, like an unknown barcode.
std::optional<Item> ItemHelper::findItem(const QString& barcode) {
    const auto units = _db.cached("SELECT * FROM item_units WHERE serialNo = ? ORDER BY rowid LIMIT 1").all(Json::array({barcode.toStdString()}));
    if (units.empty()) return std::nullopt;
    ItemUnit unit = ItemUnit::fromMap(units.front());
    const auto rows = _db.cached("SELECT * FROM items WHERE id=? LIMIT 1").all(Json::array({unit.item.toStdString()}));
    if (rows.empty()) return std::nullopt;
    Item item = Item::fromMap(rows.front());
    item.units = {std::move(unit)};
    return item;
}

// A unit counts only while it is marked as a scale item; a matching code alone is not enough.
std::optional<std::pair<Item, ItemUnit>> ItemHelper::findItemByPluCode(const QString& pluCode) {
    const auto units = _db.cached("SELECT * FROM item_units WHERE pluCode = ? AND isScaleItem = 1 LIMIT 1")
                           .all(Json::array({pluCode.toStdString()}));
    if (units.empty()) return std::nullopt;
    ItemUnit unit = ItemUnit::fromMap(units.front());
    const auto rows = _db.cached("SELECT * FROM items WHERE id = ? LIMIT 1").all(Json::array({unit.item.toStdString()}));
    if (rows.empty()) return std::nullopt;
    Item item = Item::fromMap(rows.front());
    // Copied here because the pair needs the unit as well; it is moved only on the next line, its
    // last use.
    item.units = {unit};
    return std::make_pair(std::move(item), std::move(unit));
}

std::vector<Item> ItemHelper::getItemsByCategory(const QString& categoryId) {
    Json filter = Json::object();
    // The filter maps an SQL condition to the list of arguments for its placeholders.
    filter["category = ?"] = Json::array({categoryId.toStdString()});
    return findItems(filter);
}

// Covers items of type "add". Rows without a usable id are skipped, and a missing name becomes
// empty text.
QHash<QString, QString> ItemHelper::addNamesById() {
    QHash<QString, QString> names;
    for (const Json& row : _db.query("SELECT id, name, nameEn FROM items WHERE type = ?", Json::array({"add"}))) {
        const QString id = row["id"].is_string() ? qstr(row["id"]) : QString();
        if (id.isEmpty()) continue;
        const QString name = row["name"].is_string() ? qstr(row["name"]) : QString();
        const std::optional<QString> nameEn = row["nameEn"].is_string() ? std::optional(qstr(row["nameEn"])) : std::nullopt;
        names.insert(id, forms::localisedName(name, nameEn, forms::ArabicCodes::ArabicOnly, forms::EnglishName::NonEmpty));
    }
    return names;
}

}  // namespace korvi
