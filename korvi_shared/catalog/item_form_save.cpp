// The item form's save as one transaction, and the catalog screens' reads that need SQL of their
// own: the stock value, the product using an item as a material and the label-scale lists.
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/catalog/item_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "korvi_shared/utils/money.h"

#include <QSet>

#include <cmath>

namespace korvi {
namespace {

// Unwinds the save's transaction when a writer refuses after the checks passed (a race).
struct SaveRefused {
    ItemSaveRefusal refusal;
};

Json oneArg(const QString& value) { return Json::array({value.toStdString()}); }

double numberOr0(const Json& value) { return value.is_number() ? value.get<double>() : 0; }

// The stock the form puts on hand: all of it for a new item, what the user changed for a stored
// one (the same change the item's update applies).
double stockTypedInForm(const ItemFormSave& save, bool creating) {
    const double qty = std::isfinite(save.item.qty) ? save.item.qty : 0;
    if (creating) return qty;
    if (!save.qtyLoadedInForm || !std::isfinite(*save.qtyLoadedInForm)) return 0;
    return qty - *save.qtyLoadedInForm;
}

// The cost of one primary unit as the form stores it: the primary row's purchase price.
double primaryUnitCost(const ItemFormSave& save) {
    for (const ItemUnit& u : save.units)
        if (u.id && *u.id == save.item.unit) return std::isfinite(u.purchasePrice) ? u.purchasePrice : 0;
    return 0;
}

// Moves `cents` of value into inventory (124) from `counterNo` (or its posting account when it is a
// group; out of inventory when negative), inside the save's transaction; none when there is nothing to move or the chart lacks either account.
std::optional<JournalEntry> postValueInTxn(DatabaseService& service, SqliteTransaction& txn, const Item& item, qint64 cents,
                                           const char* counterNo, const QString& type, const QString& note) {
    if (cents == 0) return std::nullopt;
    const Account* inventory = service.accounts.findByNo(QString::fromLatin1(system_accounts::kInventory));
    const Account* counter = postingAccountIn(service.accounts, QString::fromLatin1(counterNo));
    if (!inventory || !inventory->id || !counter || !counter->id) {
        databaseConsole(QStringLiteral("[item_helper] stock of %1 not valued: account 124 or %2 is missing")
                            .arg(item.name, QString::fromLatin1(counterNo)));
        return std::nullopt;
    }
    JournalEntryHelper& journal = *service.journalEntryHelper;
    JournalEntry entry;
    entry.serialNo = journal.nextSerialNoInTxn();
    entry.date = entry.createdAt = DateTime::now();
    entry.type = type;
    entry.sourceType = QStringLiteral("Item");
    entry.sourceId = item.id;
    entry.user = service.user && service.user->id ? *service.user->id : QStringLiteral("system");
    entry.userName = service.user ? service.user->name : QStringLiteral("system");
    entry.note = note;
    const double amount = money::fromCents(std::abs(cents));
    const Account& debit = cents > 0 ? *inventory : *counter;
    const Account& credit = cents > 0 ? *counter : *inventory;
    entry.lines = {JournalEntryLine::makeDebit(*debit.id, debit.name, debit.accountNo, amount),
                   JournalEntryLine::makeCredit(*credit.id, credit.name, credit.accountNo, amount)};
    return journal.createJournalEntryInTxn(entry, txn);
}

// Stock typed into the form carries its value at cost into inventory (124) against the
// partners' current account (32, or its posting account), as the ledger's opening inventory does, so that inventory
// follows the stock on hand when it is sold. A decrease takes the value back out.
std::optional<JournalEntry> postStockAtCostInTxn(DatabaseService& service, SqliteTransaction& txn, const Item& item,
                                                 bool creating, double change, double unitCost) {
    const QString name = item.displayName();
    return postValueInTxn(service, txn, item, money::toCents(change * unitCost), system_accounts::kPartnersCurrent,
                          QStringLiteral("opening"),
                          creating ? logicText("openingStockAtCostNote", QStringLiteral("Opening stock of %1 at cost").arg(name), {name})
                                   : logicText("stockChangedAtCostNote",
                                               QStringLiteral("Stock of %1 changed in the item form, at cost").arg(name), {name}));
}

// A new cost typed while stock is on hand revalues that stock, against the account a stocktake
// posts its differences to.
std::optional<JournalEntry> postRevaluationInTxn(DatabaseService& service, SqliteTransaction& txn, const Item& item,
                                                 double held, double oldCost, double newCost) {
    return postValueInTxn(service, txn, item, money::toCents(held * newCost) - money::toCents(held * oldCost),
                          system_accounts::kInventoryAdjustment, QStringLiteral("adjustment"),
                          logicText("costChangedNote", QStringLiteral("Cost of %1 changed in the item form").arg(item.displayName()),
                                    {item.displayName()}));
}

// A unit's PLU as a number when it is all digits, else 0.
constexpr const char* kPluNumber =
    "CASE WHEN pluCode GLOB '[0-9]*' AND pluCode NOT GLOB '*[^0-9]*' AND length(pluCode) <= 9"
    " THEN CAST(pluCode AS INTEGER) ELSE 0 END";

// Items of type "item" matching the scale screen's search (every item when the text is empty).
// `inOrder`: for a page, which walks the name index in order rather than the type index.
std::string scaleWhere(const QString& search, Json& args, bool inOrder = false) {
    args.push_back("item");
    const std::string type = inOrder ? "+items.type = ?" : "items.type = ?";
    if (search.isEmpty()) return type;
    const std::string like = helpers::likeContains(search.toLower());
    for (int i = 0; i < 4; ++i) args.push_back(like);
    return type + " AND (lower(items.name) LIKE ? ESCAPE '\\' OR lower(COALESCE(items.nameEn, '')) LIKE ? ESCAPE '\\'"
           " OR items.id IN (SELECT item FROM item_units WHERE lower(name) LIKE ? ESCAPE '\\'"
           " OR COALESCE(pluCode, '') LIKE ? ESCAPE '\\'))";
}

std::vector<ScaleUnitRow> scaleRows(SqliteDatabase& db, const std::string& sql, const Json& args) {
    std::vector<ScaleUnitRow> rows;
    for (Json row : db.cached(sql).all(args)) {
        ScaleUnitRow r;
        r.itemName = row["_itemName"].is_string() ? qstr(row["_itemName"]) : QString();
        if (row["_itemNameEn"].is_string()) r.itemNameEn = qstr(row["_itemNameEn"]);
        row.erase("_itemName");
        row.erase("_itemNameEn");
        r.unit = ItemUnit::fromMap(row);
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace

ItemFormSaveResult ItemHelper::saveItemForm(const ItemFormSave& given) {
    auto& listener = _service.databaseListener();
    const bool creating = !given.item.id || given.item.id->isEmpty();
    ItemFormSave save = given;
    if (save.item.type == QLatin1String("service")) {
        // A service holds no stock, whatever quantity came with it: what a stored one held leaves.
        save.item.qty = 0;
        if (!creating) {
            const auto rows = _db.cached("SELECT qty FROM items WHERE id = ? LIMIT 1").all(oneArg(*save.item.id));
            save.qtyLoadedInForm = rows.empty() ? 0.0 : numberOr0(rows.front()["qty"]);
        }
    }
    auto refuse = [&](ItemSaveRefusal::Kind kind, const QString& detail, const QString& message) {
        listener.notifyValidationError(QStringLiteral("items"), save.item.id.value_or(QStringLiteral("new")), message);
        return ItemFormSaveResult{std::nullopt, ItemSaveRefusal{kind, detail}};
    };

    if (creating && itemExists(save.item.name))
        return refuse(ItemSaveRefusal::Kind::NameTaken, save.item.name, QStringLiteral("Item name already exists"));

    // The form's own rows may swap or reuse barcodes among themselves; any other holder refuses.
    QSet<QString> formIds;
    for (const ItemUnit& u : save.units) formIds.insert(u.id.value_or(QString()));
    for (const QString& id : save.removedUnitIds) formIds.insert(id);
    QSet<QString> seen;
    for (const ItemUnit& u : save.units) {
        const QString code = u.serialNo.trimmed();
        if (code.isEmpty()) continue;
        if (seen.contains(code))
            return refuse(ItemSaveRefusal::Kind::BarcodeTwice, code, QStringLiteral("Serial number given twice: ") + code);
        seen.insert(code);
        for (const Json& row : _db.cached("SELECT id FROM item_units WHERE serialNo = ?").all(oneArg(code))) {
            if (!formIds.contains(qstr(row["id"])))
                return refuse(ItemSaveRefusal::Kind::BarcodeTaken, code, QStringLiteral("Serial number already exists: ") + code);
        }
    }
    for (const QString& id : save.removedUnitIds) {
        for (const char* sql : {"SELECT 1 FROM sales_items WHERE unit = ? LIMIT 1", "SELECT 1 FROM purchases_items WHERE unit = ? LIMIT 1",
                                "SELECT 1 FROM bom_items WHERE unitId = ? LIMIT 1"}) {
            if (_db.cached(sql).all(oneArg(id)).empty()) continue;
            const auto stored = findItemUnit(id);
            return refuse(ItemSaveRefusal::Kind::UnitInUse, stored ? stored->name : id, QStringLiteral("Unit is in use"));
        }
    }

    try {
        std::optional<Item> stored;
        std::optional<JournalEntry> valued, revalued;
        {
            SqliteTransaction txn(_db);
            // What the stock held and cost before the form's changes.
            double heldBefore = 0, costBefore = 0;
            if (!creating) {
                const auto rows = _db.cached("SELECT items.qty AS qty, item_units.purchasePrice AS cost FROM items LEFT JOIN"
                                             " item_units ON item_units.id = items.unit AND item_units.item = items.id"
                                             " WHERE items.id = ? LIMIT 1")
                                      .all(oneArg(*save.item.id));
                if (!rows.empty()) {
                    heldBefore = numberOr0(rows.front()["qty"]);
                    costBefore = numberOr0(rows.front()["cost"]);
                }
            }
            stored = creating ? createItem(save.item) : updateItem(save.item, save.qtyLoadedInForm);
            if (!stored) throw SaveRefused{{creating ? ItemSaveRefusal::Kind::NameTaken : ItemSaveRefusal::Kind::ItemGone, save.item.name}};
            const QString itemId = stored->id.value_or(QString());
            for (const QString& id : save.removedUnitIds) {
                if (!findItemUnit(id)) continue;
                if (deleteItemUnit(id) == 0) throw SaveRefused{{ItemSaveRefusal::Kind::UnitInUse, id}};
            }
            for (ItemUnit unit : save.units) {
                unit.item = itemId;
                unit.serialNo = unit.serialNo.trimmed();
                if (const auto before = unit.id ? findItemUnit(*unit.id) : std::nullopt) {
                    unit.isScaleItem = before->isScaleItem;
                    unit.pluCode = before->pluCode;
                    if (!updateItemUnit(unit)) throw SaveRefused{{ItemSaveRefusal::Kind::ItemGone, unit.name}};
                } else if (!createItemUnit(unit)) {
                    throw SaveRefused{{ItemSaveRefusal::Kind::BarcodeTaken, unit.serialNo}};
                }
            }
            const double newCost = primaryUnitCost(save);
            if (!creating && save.item.type != QLatin1String("service") && std::abs(heldBefore) > 0.0001 &&
                newCost != costBefore)
                revalued = postRevaluationInTxn(_service, txn, *stored, heldBefore, costBefore, newCost);
            const double change = stockTypedInForm(save, creating);
            // Stock that leaves as the item becomes a service leaves at the cost it was held at.
            const bool becameService = !creating && save.item.type == QLatin1String("service");
            if (std::abs(change) > 0.0001)
                valued = postStockAtCostInTxn(_service, txn, *stored, creating, change, becameService ? costBefore : newCost);
            txn.commit();
        }
        if (revalued) _service.journalEntryHelper->applyJournalEntryPostCommit(*revalued);
        if (valued) _service.journalEntryHelper->applyJournalEntryPostCommit(*valued);
        return {findItemById(stored->id.value_or(QString())), std::nullopt};
    } catch (const SaveRefused& refused) {
        return {std::nullopt, refused.refusal};
    }
}

double ItemHelper::totalStockValue(SqliteDatabase& db) {
    // Nearly every row is a stock item: one pass over the table ("+" keeps the type index out)
    // beats an index walk that fetches each row again.
    const Json value = db.queryValue(
        "SELECT COALESCE(SUM(items.qty * item_units.purchasePrice), 0) FROM items"
        " JOIN item_units ON item_units.id = items.unit AND item_units.item = items.id WHERE +items.type = ?",
        Json::array({"item"}));
    return value.is_number() ? value.get<double>() : 0.0;
}

std::optional<QString> ItemHelper::productUsingAsMaterial(const QString& itemId) {
    const auto rows = _db.cached(
                             "SELECT items.name AS name FROM bom_items JOIN boms ON boms.id = bom_items.bomId"
                             " JOIN items ON items.id = boms.itemId WHERE bom_items.itemId = ? AND boms.itemId != ? LIMIT 1")
                          .all(Json::array({itemId.toStdString(), itemId.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return rows.front()["name"].is_string() ? qstr(rows.front()["name"]) : QString();
}

std::vector<ScaleUnitRow> ItemHelper::scaleUnitRows(const QString& search, int itemLimit, int itemOffset) {
    Json args = Json::array();
    const std::string where = scaleWhere(search, args, true);
    args.push_back(itemLimit);
    args.push_back(std::max(0, itemOffset));
    // The page's items first, from the (name, type, id) index alone; then their units.
    return scaleRows(_db,
                     "SELECT item_units.*, items.name AS _itemName, items.nameEn AS _itemNameEn FROM items"
                     " JOIN item_units ON item_units.item = items.id WHERE items.id IN (SELECT items.id FROM items WHERE " +
                         where + " ORDER BY items.name, items.id LIMIT ? OFFSET ?) ORDER BY items.name, items.id, item_units.rowid",
                     args);
}

qint64 ItemHelper::scaleItemCount(const QString& search) {
    Json args = Json::array();
    const std::string where = scaleWhere(search, args);
    return _db.queryValue("SELECT COUNT(*) FROM items WHERE " + where, args).get<qint64>();
}

qint64 ItemHelper::scaleUnitCount() {
    return _db.queryValue("SELECT COUNT(*) FROM item_units JOIN items ON items.id = item_units.item"
                          " WHERE item_units.isScaleItem = 1 AND items.type = ?",
                          Json::array({"item"}))
        .get<qint64>();
}

std::optional<int> ItemHelper::nextPluCode() {
    const std::string codes = std::string("SELECT ") + kPluNumber + " AS c FROM item_units WHERE pluCode IS NOT NULL";
    const Json highest = _db.queryValue("SELECT COALESCE(MAX(c), 0) FROM (" + codes + ") WHERE c BETWEEN 1 AND 99999");
    const qint64 top = highest.is_number_integer() ? highest.get<qint64>() : 0;
    if (top < 99999) return int(top + 1);
    // Every code up to 99999 may not be used: the lowest gap, 1 included.
    const Json gap = _db.queryValue("SELECT MIN(n) FROM (SELECT 1 AS n UNION ALL SELECT c + 1 FROM (" + codes +
                                    ") WHERE c BETWEEN 1 AND 99998) WHERE n NOT IN (" + codes + ")");
    if (!gap.is_number_integer()) return std::nullopt;
    return int(gap.get<qint64>());
}

bool ItemHelper::pluCodeTaken(int code, const QString& exceptUnitId) {
    return !_db.cached(std::string("SELECT 1 FROM item_units WHERE pluCode IS NOT NULL AND ") + kPluNumber +
                       " = ? AND id != ? LIMIT 1")
                .all(Json::array({code, exceptUnitId.toStdString()}))
                .empty();
}

std::vector<ScaleUnitRow> ItemHelper::scaleExportRows() {
    return scaleRows(_db,
                     "SELECT item_units.*, items.name AS _itemName, items.nameEn AS _itemNameEn FROM items"
                     " JOIN item_units ON item_units.item = items.id WHERE items.type = ? AND item_units.isScaleItem = 1"
                     " AND COALESCE(item_units.pluCode, '') != '' ORDER BY items.name, items.id, item_units.rowid",
                     Json::array({"item"}));
}

}  // namespace korvi
