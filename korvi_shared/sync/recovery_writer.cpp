/*
 * Turns downloaded cloud records into local rows. writeRow picks a writer by table name; the
 * writer lets the record's own class read the cloud JSON, takes the row form back through rowOf,
 * and stores it with upsertCatalogRow, insertKeepingExisting or a delete followed by an insert.
 * Child lists such as lines and units are cut from the parent row and written to their own tables.
 * No transaction is opened here, so a parent and its children stay together only if the caller
 * holds one.
 */
#include "korvi_shared/sync/recovery_writer.h"

#include "korvi_shared/zatca/zatca_einvoice_store.h"

#include "korvi_shared/ledger/account.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/sales/session.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"

#include <cctype>
#include <functional>
#include <map>

namespace korvi {

namespace {

// A cheap filter before the real parse: "2024-03-01" passes by its length, its two dashes and its
// first digit. The size test comes first because it guards the fixed positions read after it.
bool looksLikeDate(const std::string& text) {
    return text.size() >= 10 && text[4] == '-' && text[7] == '-' && std::isdigit(static_cast<unsigned char>(text[0]));
}

// A date comes back in the text it was kept in: the cloud's own text, or for a time the wire
// carries in UTC, the local time this device writes (the day's reports compare local texts).
void keepDateTexts(Json& row, const Json& cloud) {
    // Child rows are passed without a cloud record, so cloud is null there and their dates stay as
    // the class wrote them.
    if (!cloud.is_object()) return;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!it.value().is_string()) continue;
        // Fields are matched by name, so one the reader renamed finds no partner and keeps its
        // text.
        const auto sent = cloud.find(it.key());
        if (sent == cloud.end() || !sent->is_string()) continue;
        const std::string& text = sent->get_ref<const std::string&>();
        if (!looksLikeDate(text)) continue;
        const std::optional<DateTime> kept = DateTime::parse(text);
        const std::optional<DateTime> written = DateTime::parse(it.value().get<std::string>());
        // Only the same instant may change its spelling. If either text does not parse, or the
        // reader put another time in the field, the row's value stays.
        if (!kept || !written || kept->epochMicros() != written->epochMicros()) continue;
        // At UTC+3, a cloud time of 09:00 UTC is stored as the local 12:00, while a cloud text
        // that is not in UTC is stored exactly as it was sent.
        it.value() = kept->isUtc() ? kept->toLocal().toIso() : text;
    }
}

// The row form without the nested lists some records carry, marked as coming from the cloud,
// its dates in the text form of `cloud` (the record it was read from).
Json rowOf(Json row, const Json& cloud = Json()) {
    // These lists have no column in the parent row; the writers that store them do so from the
    // parsed object, in separate tables.
    for (const char* nested : {"items", "lines", "materials", "fees", "units"}) row.erase(nested);
    // Set only where the row already has the field, because each key of the row becomes a column
    // of the insert and a table without that column would fail.
    if (row.contains("syncStatus")) row["syncStatus"] = 1;
    keepDateTexts(row, cloud);
    return row;
}

// The cloud object as a row reader expects it: `id` from "_id", synchronised.
Json withLocalId(const Json& cloud) {
    Json m = cloud;
    // Without "_id" an `id` the object already carries is left in place.
    if (cloud.contains("_id")) m["id"] = cloud["_id"];
    m["syncStatus"] = 1;
    return m;
}

// Missing, null and "" all count as blank; a number does not, not even 0.
bool isBlank(const Json& m, const char* key) {
    return !m.contains(key) || m[key].is_null() || (m[key].is_string() && m[key].get<std::string>().empty());
}

// Documents the cloud made without a number are brought in by the claim passes instead.
bool awaitsNumber(const Json& m, const char* numberKey) {
    // A pending status is enough even when a number is present, and a blank number is enough even
    // without a status.
    return (m.contains("serialStatus") && m["serialStatus"] == "pending") || isBlank(m, numberKey);
}

// A document already on the device stays as it is, its lines included.
bool exists(SqliteDatabase& db, const char* table, const QString& id) {
    // Has to be asked before the document's own insert; afterwards it would be true for every
    // document and the lines would be skipped.
    return db.queryOne("SELECT 1 FROM " + quoteIdentifier(table) + " WHERE id = ? LIMIT 1", Json::array({id.toStdString()})).has_value();
}

// Gives an empty string for a missing or non-text id, which upsertCatalogRow takes as a row it
// cannot store.
std::string idOf(const Json& row) { return row.contains("id") && row["id"].is_string() ? row["id"].get<std::string>() : std::string(); }

// A document's lines are the cloud's: the old ones go, each new one is inserted.
template <typename Line>
void replaceLines(SqliteDatabase& db, const char* table, const char* parentColumn, const QString& parentId,
                  std::vector<Line> lines, QString Line::*parentField) {
    // Deletes by parent and not by line id, so lines the cloud no longer lists go too. With an
    // empty list the document ends up without lines.
    db.execute("DELETE FROM " + quoteIdentifier(table) + " WHERE " + quoteIdentifier(parentColumn) + " = ?",
               Json::array({parentId.toStdString()}));
    for (Line& line : lines) {
        // The parent's id overrides whatever the line carried, so the next delete by parent finds
        // every line written here. The vector is taken by value to allow this change.
        line.*parentField = parentId;
        RecoveryWriter::insertKeepingExisting(db, table, rowOf(line.toMap()));
    }
}

// The common path for catalog records whose class has fromServer. `columns` matters only when the
// row exists already: it names what the cloud may overwrite, and a column left out of it keeps its
// local value.
template <typename T>
void catalog(SqliteDatabase& db, const char* table, const Json& cloud, std::vector<const char*> columns) {
    RecoveryWriter::upsertCatalogRow(db, table, rowOf(T::fromServer(cloud).toMap(), cloud), columns);
}

using Writer = std::function<void(SqliteDatabase&, const Json&, std::vector<Item>&)>;

// One writer for each table name, built on the first call and shared afterwards. The third
// argument of a writer collects production items; only the "items" writer uses it. A new table
// needs an entry here, since writeRow passes over names it does not find.
const std::map<QString, Writer>& writers() {
    static const std::map<QString, Writer> table = {
        {"items", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>& production) {
             const Item item = Item::fromServer(cloud);
             // The list leaves out the columns that must stay local for an item already on the
             // device; a new item is inserted with its whole row.
             RecoveryWriter::upsertCatalogRow(db, "items", rowOf(item.toMap(), cloud),
                                              {"name", "nameEn", "image", "type", "unit", "taxPerc", "price", "category",
                                               "categoryName", "lowStockThreshold", "qtyReminderEnabled",
                                               "expiryReminderEnabled", "lastModified"});
             // Without an id the item itself was not stored either, and its units would have no
             // owner.
             if (!item.id || item.id->isEmpty()) return;
             for (ItemUnit unit : item.units) {
                 // A unit that names no item gets this one; a unit that names its item keeps that
                 // name.
                 if (unit.item.isEmpty()) unit.item = *item.id;
                 Json row = rowOf(unit.toMap());
                 // Deleting by the unit's id first lets the cloud's version replace a stored unit.
                 // Local units the cloud does not list are not touched.
                 db.execute("DELETE FROM item_units WHERE id = ?", Json::array({idOf(row)}));
                 db.insertRow("item_units", row);
             }
             // Collected whether the item was inserted or only refreshed, so the caller may
             // receive items the device already had.
             if (item.isProductionItem) production.push_back(item);
         }},
        {"sales", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             const Sell sale = Sell::fromMap(withLocalId(cloud));
             // The early return covers the lines and the e-invoice as well: for a sale already on
             // the device nothing below runs.
             if (!sale.id || sale.id->isEmpty() || exists(db, "sales", *sale.id)) return;
             RecoveryWriter::insertKeepingExisting(db, "sales", rowOf(sale.toMap(), cloud));
             // The lines are tied to the sale through the id given to toMap, not through a field
             // of the line.
             for (const SellItem& line : sale.items) RecoveryWriter::insertKeepingExisting(db, "sales_items", rowOf(line.toMap(*sale.id)));
             // Its e-invoice as signed and sent: the chain goes on after it, and it is not sent again.
             if (const auto einvoice = cloud.find(ZatcaEInvoiceStore::kCloudKey); einvoice != cloud.end())
                 ZatcaEInvoiceStore(db).keepRecovered(*sale.id, *einvoice);
         }},
        {"purchases", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             // Tested on the raw cloud object, before any parsing, because the status and the
             // blank number are the cloud's own fields.
             if (awaitsNumber(cloud, "invoiceNo")) return;
             const Buy purchase = Buy::fromServer(cloud);
             // As with sales, a purchase already present returns before its lines, so local lines
             // are never mixed with the cloud's.
             if (!purchase.id || purchase.id->isEmpty() || exists(db, "purchases", *purchase.id)) return;
             RecoveryWriter::insertKeepingExisting(db, "purchases", rowOf(purchase.toMap(), cloud));
             for (const BuyItem& line : purchase.items)
                 RecoveryWriter::insertKeepingExisting(db, "purchases_items", rowOf(line.toMap(*purchase.id)));
         }},
        {"users", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             // toMap keeps the password in its protected form only.
             catalog<User>(db, "users", cloud, {"name", "username", "roles", "password", "lastModified"});
         }},
        {"categories", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             catalog<Category>(db, "categories", cloud, {"name", "nameEn", "type", "image", "globalDiscountEnabled", "lastModified"});
         }},
        {"fee_definitions", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             catalog<FeeDefinition>(db, "fee_definitions", cloud,
                                    {"name", "nameEn", "calcMode", "percent", "fixedAmount", "taxable", "refundable",
                                     "isDiscount", "autoApply", "accountId", "accountNo", "accountName", "sortOrder",
                                     "isActive", "lastModified"});
         }},
        {"cost_centers", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             catalog<CostCenter>(db, "cost_centers", cloud, {"name", "nameEn", "parentId", "archived", "sortOrder", "lastModified"});
         }},
        {"restaurant_tables", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             catalog<RestaurantTable>(db, "restaurant_tables", cloud, {"name", "nameEn", "active", "lastModified"});
         }},
        {"units", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             // Does the work of `catalog` by hand, because Unit is read with fromMap and so needs
             // `id` and `syncStatus` put in place first.
             RecoveryWriter::upsertCatalogRow(db, "units", rowOf(Unit::fromMap(withLocalId(cloud)).toMap(), cloud),
                                              {"name", "nameEn", "lastModified"});
         }},
        {"accounts", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             catalog<Account>(db, "accounts", cloud,
                              {"name", "isGeneral", "isPrimary", "type", "subType", "phone", "creditLimit", "taxNo",
                               "parentNo", "relatedTo", "address", "archived", "lastModified"});
         }},
        {"financial_periods", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             // No id test and no column list: a period already stored keeps all its values,
             // whatever the cloud sends.
             RecoveryWriter::insertKeepingExisting(db, "financial_periods", rowOf(FinancialPeriod::fromServer(cloud).toMap(), cloud));
         }},
        {"sessions", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             RecoveryWriter::insertKeepingExisting(db, "sessions", rowOf(Session::fromMap(withLocalId(cloud)).toMap(), cloud));
         }},
        {"bonds", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             RecoveryWriter::insertKeepingExisting(db, "bonds", rowOf(Bond::fromServer(cloud).toMap(), cloud));
         }},
        {"stock_movements", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             Json m = withLocalId(cloud);
             // The reader takes the unit under `itemUnit`, while the cloud sends it as `item`;
             // without the copy the movement would lose that reference.
             if (cloud.contains("item")) m["itemUnit"] = cloud["item"];
             RecoveryWriter::insertKeepingExisting(db, "stock_movements", rowOf(StockMovement::fromMap(m).toMap(), cloud));
         }},
        {"journal_entries", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             // Skipping here writes neither the entry nor its lines, so no entry without a serial
             // number enters the ledger by this path.
             if (awaitsNumber(cloud, "serialNo")) return;
             const JournalEntry entry = JournalEntry::fromServer(cloud);
             if (!entry.id || entry.id->isEmpty()) return;
             RecoveryWriter::insertKeepingExisting(db, "journal_entries", rowOf(entry.toMap(), cloud));
             // The lines are rewritten even when the insert above was ignored: a stored entry
             // keeps its own row but takes the cloud's lines.
             replaceLines(db, "journal_entry_lines", "journalEntryId", *entry.id, entry.lines, &JournalEntryLine::journalEntryId);
         }},
        {"stocktakes", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             Stocktake stocktake = Stocktake::fromServer(cloud);
             if (!stocktake.id || stocktake.id->isEmpty()) return;
             // The same one-value argument list serves both deletes, of the stocktake and of its
             // lines.
             const Json key = Json::array({stocktake.id->toStdString()});
             // Unlike the other documents, a stocktake is replaced as a whole: the old row goes
             // first, so the insert meets no row with the same id.
             db.execute("DELETE FROM stocktakes WHERE id = ?", key);
             db.insertRow("stocktakes", rowOf(stocktake.toMap(), cloud));
             db.execute("DELETE FROM stocktake_lines WHERE stocktakeId = ?", key);
             for (StocktakeLine line : stocktake.lines) {
                 line.stocktakeId = *stocktake.id;
                 // A line may come without an id and gets a fresh one. Reading the same stocktake
                 // again does not double such lines, because the old ones were deleted by
                 // stocktakeId.
                 if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
                 db.insertRow("stocktake_lines", rowOf(line.toMap()));
             }
         }},
        {"fixed_assets", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             RecoveryWriter::insertKeepingExisting(db, "fixed_assets", rowOf(FixedAsset::fromServer(cloud).toMap(), cloud));
         }},
        {"depreciation_runs", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             RecoveryWriter::insertKeepingExisting(db, "depreciation_runs", rowOf(DepreciationRun::fromServer(cloud).toMap(), cloud));
         }},
        {"boms", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             const BOM bom = BOM::fromServer(cloud);
             if (!bom.id || bom.id->isEmpty()) return;
             RecoveryWriter::insertKeepingExisting(db, "boms", rowOf(bom.toMap(), cloud));
             // Works like the journal entry: a stored bill keeps its own row, and its items are
             // replaced by the cloud's.
             replaceLines(db, "bom_items", "bomId", *bom.id, bom.items, &BOMItem::bomId);
         }},
        {"work_orders", [](SqliteDatabase& db, const Json& cloud, std::vector<Item>&) {
             const WorkOrder order = WorkOrder::fromServer(cloud);
             if (!order.id || order.id->isEmpty()) return;
             RecoveryWriter::insertKeepingExisting(db, "work_orders", rowOf(order.toMap(), cloud));
             replaceLines(db, "work_order_materials", "workOrderId", *order.id, order.materials, &WorkOrderMaterial::workOrderId);
         }},
    };
    return table;
}

}  // namespace

void RecoveryWriter::writeRow(SqliteDatabase& db, const QString& table, const Json& cloudRow, std::vector<Item>& productionItems) {
    // The table is looked up before the row is checked, so a row of an unknown table is passed
    // over even when it is not an object. For a known table a non-object throws, which leaves it
    // to the caller to end the transaction.
    const auto it = writers().find(table);
    if (it == writers().end()) return;
    if (!cloudRow.is_object()) throw std::invalid_argument("a downloaded row is not an object");
    it->second(db, cloudRow, productionItems);
}

void RecoveryWriter::upsertCatalogRow(SqliteDatabase& db, const char* table, const Json& row, const std::vector<const char*>& columns) {
    const std::string id = idOf(row);
    // A row without a usable id could be neither found nor updated later, so it is dropped without
    // an error.
    if (id.empty()) return;
    const std::string lookup = "SELECT 1 FROM " + quoteIdentifier(table) + " WHERE id = ? LIMIT 1";
    if (!db.queryOne(lookup, Json::array({id}))) {
        // A new row is inserted with every column it carries, not only the listed ones.
        db.insertRow(table, row);
        return;
    }
    Json changed = Json::object();
    for (const char* column : columns) {
        // A listed column is written if the row has the key, even when its value is null. With the
        // list {"name", "price"} and a row holding id, name and stock, only name is updated: price
        // is missing from the row and stock from the list.
        if (row.contains(column)) changed[column] = row[column];
    }
    // With nothing to change no statement is run, as an update needs at least one column.
    if (!changed.empty()) helpers::updateRow(db, table, changed, "id = ?", Json::array({id}));
}

void RecoveryWriter::insertKeepingExisting(SqliteDatabase& db, const char* table, const Json& row) {
    std::string columns, marks;
    Json args = Json::array();
    // One pass fills names, marks and arguments together, so they stay in the same order. A row
    // with id and total gives two quoted names, the marks "?, ?" and two arguments.
    for (auto it = row.begin(); it != row.end(); ++it) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(it.key());
        marks += marks.empty() ? "?" : ", ?";
        args.push_back(it.value());
    }
    // SQLite's OR IGNORE skips a row that breaks a unique or NOT NULL rule without raising an
    // error, so the caller is not told whether the row was written.
    db.cached("INSERT OR IGNORE INTO " + quoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")").run(args);
}

}  // namespace korvi
