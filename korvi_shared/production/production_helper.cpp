/*
 * Turns bills of materials into stock movements, costs and ledger entries, by two paths. At a
 * sale, products with an "auto" bill have their materials checked by checkMaterialAvailability and
 * taken out by decrementMaterialsForSale, and productionCostAtSale can later find the prices those
 * movements recorded. In a production run, postProduceN checks, costs, consumes, produces and
 * posts in one call, whatever the bill's mode. Quantities are multiplied by the unit's qty to
 * reach base units before they touch stock. Each path writes inside one transaction, so stock and
 * movements stay in step.
 */
#include "korvi_shared/production/production_helper.h"

#include "korvi_shared/ledger/journal_entry_line.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/production/bom_helper.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/catalog/stock_movement_helper.h"
#include "korvi_shared/database/sqlite_database.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvi {
namespace {

// The note of a material's movement at a sale, followed by the product's name.
constexpr const char* kMaterialUsedNote = "Used to produce ";

}  // namespace

ProductionHelper::ProductionHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Looks for unitId, or for the material's own `unit` when unitId is null or empty. An id that is
// not found falls back to the first unit, so null means the material has no units at all. The
// pointer leads into material.units and is valid only while that Item lives unchanged.
const ItemUnit* ProductionHelper::unitFor(const Item& material, const std::optional<QString>& unitId) {
    if (material.units.empty()) return nullptr;
    const QString wanted = unitId && !unitId->isEmpty() ? *unitId : material.unit;
    for (const ItemUnit& u : material.units)
        if (u.id == wanted) return &u;
    return &material.units.front();
}

// The primary unit's purchase price doubles as the running average: postProduceN writes the new
// weighted average of a product into it.
double ProductionHelper::averageCostOf(const Item& material) {
    const ItemUnit* primary = unitFor(material, std::nullopt);
    return primary ? primary->purchasePrice : 0;
}

// Gives a bill only when the item exists, is a production item and its current bill is "auto".
// *product is set only on success, so callers must test the bill before reading it.
std::optional<BOM> ProductionHelper::autoBomFor(const QString& itemId, std::optional<Item>* product) {
    auto item = _service.itemHelper->findItemById(itemId);
    if (!item || !item->isProductionItem) return std::nullopt;
    auto bom = _service.bomHelper->findCurrentBomForItem(itemId);
    if (!bom || bom->productionMode != QLatin1String("auto")) return std::nullopt;
    if (product) *product = std::move(item);
    return bom;
}

bool ProductionHelper::mayMakeAtSale() { return _service.hasAnyProductionItem(); }

bool ProductionHelper::isAutoModeProductionLine(const SellItem& line) {
    if (!_service.hasAnyProductionItem()) return false;
    return autoBomFor(line.item).has_value();
}

// Sums materials over the sale lines in base units, so a material shared by two products is one
// entry. Selling 3 products that each take 2 boxes of 12 needs 3 × 2 × 12 = 72; another line
// needing 10 makes 82. The entry keeps the unit and product name of the line that came first.
// Products without an "auto" bill, and materials that are missing or have no unit, are left out.
std::vector<ProductionHelper::MaterialNeed> ProductionHelper::autoMaterialNeeds(const std::vector<SellItem>& lines) {
    std::vector<MaterialNeed> needs;
    for (const SellItem& line : lines) {
        std::optional<Item> product;
        const auto bom = autoBomFor(line.item, &product);
        if (!bom) continue;
        for (const BOMItem& b : bom->items) {
            auto material = _service.itemHelper->findItemById(b.itemId);
            if (!material) continue;
            const ItemUnit* unit = unitFor(*material, b.unitId);
            if (!unit) continue;
            const double base = line.qty * b.qty * unit->qty;
            auto it = std::find_if(needs.begin(), needs.end(), [&](const MaterialNeed& n) { return n.material.id == material->id; });
            if (it == needs.end()) needs.push_back({*material, *unit, product->name, base});
            else it->baseQty += base;
        }
    }
    return needs;
}

// Returns one message per short material; an empty list means the check raises no objection, which
// is also the answer for a user with the sellIntoMinus role.
QStringList ProductionHelper::checkMaterialAvailability(const std::vector<SellItem>& lines) {
    if (!_service.hasAnyProductionItem()) return {};
    if (_service.user && _service.user->roles.contains(QStringLiteral("sellIntoMinus"))) return {};
    QStringList messages;
    for (const MaterialNeed& n : autoMaterialNeeds(lines)) {
        const Json stored = _db.queryValue("SELECT qty FROM items WHERE id = ? LIMIT 1", Json::array({n.material.id->toStdString()}));
        const double available = stored.is_number() ? stored.get<double>() : 0;
        if (n.baseQty <= available) continue;
        // Base amounts are shown in the entry's unit: 60 in stock against 82 needed, with a unit
        // of 12, reads 5.00 and 6.83. A factor of 0 is taken as 1 to avoid dividing by zero.
        const double factor = n.unit.qty != 0 ? n.unit.qty : 1;
        messages << QStringLiteral("Insufficient stock for %1 (needed to produce %2).\nAvailable: %3 %4\nRequired: %5 %4")
                        .arg(n.material.name, n.productName, QString::number(available / factor, 'f', 2), n.unit.name,
                             QString::number(n.baseQty / factor, 'f', 2));
    }
    return messages;
}

void ProductionHelper::decrementMaterialsForSale(const std::vector<SellItem>& lines, const QString& reference) {
    if (!_service.hasAnyProductionItem()) return;
    const auto needs = autoMaterialNeeds(lines);
    if (needs.empty()) return;
    const QString user = _service.user && _service.user->id ? *_service.user->id : QStringLiteral("system");
    // Stock and the ledger move together, so a rebuild of stock from the movements agrees.
    SqliteTransaction txn(_db);
    for (const MaterialNeed& n : needs) {
        if (n.baseQty == 0) continue;
        _service.stockMovementHelper->applyItemStockDeltaInTxn(*n.material.id, -n.baseQty);
        StockMovement m;
        m.itemUnit = *n.material.id;
        // A negative sale quantity gives a negative need: the delta above adds stock back, and the
        // movement is an IN with a positive quantity.
        m.type = n.baseQty > 0 ? QStringLiteral("OUT") : QStringLiteral("IN");
        m.quantity = std::abs(n.baseQty);
        m.priceAtTransaction = averageCostOf(n.material);
        if (!reference.isEmpty()) m.reference = reference;
        m.notes = QString::fromLatin1(kMaterialUsedNote) + n.productName;
        m.user = user;
        m.createdAt = DateTime::now();
        // Throwing leaves the transaction uncommitted, so the deltas and movements of the earlier
        // materials are undone too.
        if (!_service.stockMovementHelper->createStockMovementInTxn(m))
            throw std::runtime_error("material movement refused for " + n.material.id->toStdString());
    }
    txn.commit();
}

double ProductionHelper::calculateProductionCost(const QString& itemId) { return productionCostAtSale(itemId, QString()); }

// Sums the material cost of one produced unit; labour, machine time and overhead are added in
// postProduceN. Two boxes of 12 at 0.50 give 2 × 12 × 0.50 = 12. No bill gives 0, and missing
// materials add nothing.
double ProductionHelper::productionCostAtSale(const QString& itemId, const QString& reference) {
    const auto bom = _service.bomHelper->findCurrentBomForItem(itemId);
    if (!bom) return 0;
    double cost = 0;
    for (const BOMItem& b : bom->items) {
        const auto material = _service.itemHelper->findItemById(b.itemId);
        if (!material) continue;
        const ItemUnit* unit = unitFor(*material, b.unitId);
        if (!unit) continue;
        double price = averageCostOf(*material);
        if (!reference.isEmpty()) {
            // The price recorded when the material left is preferred, so a later price change does
            // not alter the cost of an old sale. The note prefix tells these movements from other
            // OUT movements of the same material under the same reference, so its text must match
            // what decrementMaterialsForSale writes. Without a match the present average price
            // stays.
            const Json left = _db.queryValue("SELECT priceAtTransaction FROM stock_movements WHERE itemUnit = ? AND reference = ? "
                                             "AND type = 'OUT' AND notes LIKE ? LIMIT 1",
                                             Json::array({material->id->toStdString(), reference.toStdString(),
                                                          std::string(kMaterialUsedNote) + "%"}));
            if (left.is_number()) price = left.get<double>();
        }
        cost += b.qty * unit->qty * price;
    }
    return cost;
}

}  // namespace korvi

namespace korvi {

namespace {

// Quantities in texts: shortest exact form with a decimal point (5 -> 5.0).
QString qtyText(double v) {
    // 17 digits restore any double but print 0.1 as 0.10000000000000001, so the 15-digit form is
    // taken when it reads back as the same value. Exponent forms such as 1e+20 get no ".0".
    QString s = QString::number(v, 'g', 17);
    if (QString::number(v, 'g', 15).toDouble() == v) s = QString::number(v, 'g', 15);
    if (!s.contains('.') && !s.contains('e')) s += QStringLiteral(".0");
    return s;
}

}  // namespace

// The ProductionException checks all run before the transaction opens, so a run refused by one has
// written nothing. qty counts the product's primary units.
void ProductionHelper::postProduceN(const Item& item, const User& user, double qty) {
    // Written as a negation so that NaN is refused along with zero and negative quantities.
    if (!(qty > 0)) throw ProductionException(QStringLiteral("productionQtyInvalid"));
    if (!item.isProductionItem || !item.id) throw ProductionException(QStringLiteral("productionItemNotFlagged"));
    const auto bom = _service.bomHelper->findCurrentBomForItem(*item.id);
    if (!bom || bom->items.empty()) throw ProductionException(QStringLiteral("productionNoActiveBom"));

    // The role is read from the service's user, while the user parameter is the one recorded on
    // the entry and the movements.
    const bool mayGoNegative = _service.user && _service.user->roles.contains(QStringLiteral("sellIntoMinus"));
    if (!mayGoNegative) {
        // A material on several lines is tested against its stock once, for all of them together.
        std::vector<std::pair<Item, double>> required;
        for (const BOMItem& b : bom->items) {
            const auto material = _service.itemHelper->findItemById(b.itemId);
            if (!material) throw ProductionException(QStringLiteral("productionMaterialNotFound"), Json{{"materialId", b.itemId.toStdString()}});
            const ItemUnit* unit = unitFor(*material, b.unitId);
            if (!unit) continue;
            if (unit->qty <= 0)
                throw ProductionException(QStringLiteral("productionUnitFactorCorrupted"), Json{{"unitName", unit->name.toStdString()}, {"qty", unit->qty}});
            const double need = qty * b.qty * unit->qty;
            auto it = std::find_if(required.begin(), required.end(), [&](const auto& r) { return r.first.id == material->id; });
            if (it == required.end()) required.emplace_back(*material, need);
            else it->second += need;
        }
        // A need equal to the stock passes. Two lines of 30 and 40 against a stock of 50 fail
        // here, though each alone would pass.
        for (const auto& [material, need] : required) {
            if (material.qty < need)
                throw ProductionException(QStringLiteral("productionInsufficientStock"),
                                          Json{{"material", material.name.toStdString()}, {"available", material.qty}, {"required", need}});
        }
    }

    const auto& device = _service.device;
    const double materials = calculateProductionCost(*item.id);
    const double labour = bom->estimatedLaborHours.value_or(0) * (device ? device->defaultLaborRate : 0);
    const double machine = bom->estimatedMachineHours.value_or(0) * (device ? device->defaultMachineRate : 0);
    const double overhead = bom->overheadPerUnit.value_or(0);
    // All four parts are per produced unit. Materials of 12, half an hour of labour at 20 = 10, no
    // machine time and overhead of 3 give 25; a run of 4 then totals 100. Without a device both
    // rates are 0.
    const double unitCost = materials + labour + machine + overhead;

    const ItemUnit* productUnit = unitFor(item, std::nullopt);
    if (!productUnit) throw ProductionException(QStringLiteral("productionItemHasNoUnits"));
    if (productUnit->qty <= 0)
        throw ProductionException(QStringLiteral("productionUnitFactorCorrupted"),
                                  Json{{"unitName", productUnit->name.toStdString()}, {"qty", productUnit->qty}});
    const double producedBase = qty * productUnit->qty;
    const DateTime runTime = DateTime::now();
    const double total = unitCost * qty;
    // The breakdown gives figures per produced unit for each bill line, so a zero price can be
    // traced to its material. A missing material appears under its id, with unit "?" and cost 0.
    if (total < 0.01) {
        Json breakdown = Json::array();
        for (const BOMItem& b : bom->items) {
            const auto material = _service.itemHelper->findItemById(b.itemId);
            const ItemUnit* unit = material ? unitFor(*material, b.unitId) : nullptr;
            const double price = unit ? unit->qty * averageCostOf(*material) : 0;
            breakdown.push_back(Json{{"name", (material ? material->name : b.itemId).toStdString()},
                                     {"qty", b.qty},
                                     {"unitName", unit ? unit->name.toStdString() : std::string("?")},
                                     {"unitPrice", price},
                                     {"lineCost", unit ? b.qty * price : 0.0}});
        }
        throw ProductionException(QStringLiteral("productionCostZero"),
                                  Json{{"breakdown", breakdown}, {"laborCost", labour}, {"machineCost", machine}, {"overheadCost", overhead}});
    }

    const auto& accounts = _service.accounts;
    const Account* inventory = accounts.findByNo(QStringLiteral("124"));
    if (!inventory) throw ProductionException(QStringLiteral("productionAccountMissing124"));
    const bool costAccounting = device && device->costAccountingEnabled;
    // With cost accounting off, finished and inventory are the same account 124, so the entry
    // debits and credits it equally and its balance does not move.
    const Account* finished = costAccounting ? accounts.findByNo(QStringLiteral("1242")) : inventory;
    if (!finished) throw ProductionException(QStringLiteral("productionAccountMissingFG"));

    // Ties the movements of the run together through reference and productionRunId; the
    // milliseconds tell runs of the same item apart.
    const QString runId = QStringLiteral("PROD-%1-%2").arg(*item.id).arg(runTime.epochMillis());
    const QString userId = user.id.value_or(QString());
    JournalEntry entry;
    entry.id = BsonId::generate();
    entry.date = runTime;
    entry.createdAt = runTime;
    entry.type = costAccounting ? QStringLiteral("wip_to_finished") : QStringLiteral("production_reclass");
    entry.sourceType = QStringLiteral("ProductionRun");
    entry.sourceId = *item.id;
    entry.user = userId;
    entry.userName = user.name;
    entry.note = QStringLiteral("Produce %1 × %2 (unit cost %3)").arg(qtyText(qty), item.name, QString::number(unitCost, 'f', 2));
    const auto lineOn = [](const Account& a, double debit, double credit) {
        return debit > 0 ? JournalEntryLine::makeDebit(*a.id, a.name, a.accountNo, debit)
                         : JournalEntryLine::makeCredit(*a.id, a.name, a.accountNo, credit);
    };
    entry.lines.push_back(lineOn(*finished, total, 0));
    if (costAccounting) {
        const Account* labourAccount = accounts.findByNo(QStringLiteral("547"));
        const Account* overheadAccount = accounts.findByNo(QStringLiteral("548"));
        // Splits the credit by origin: in the run of 4 above, materials 48, labour and machine
        // time 40 and overhead 12 balance the debit of 100. If account 547 or 548 is missing, its
        // share is credited to inventory; a share of zero gets no line.
        const std::pair<const Account*, double> credits[] = {{inventory, materials * qty},
                                                             {labourAccount ? labourAccount : inventory, (labour + machine) * qty},
                                                             {overheadAccount ? overheadAccount : inventory, overhead * qty}};
        for (const auto& [account, amount] : credits)
            if (amount >= 0.01) entry.lines.push_back(lineOn(*account, 0, amount));
    } else {
        entry.lines.push_back(lineOn(*inventory, 0, total));
    }

    std::optional<JournalEntry> posted;
    {
        // From here to the commit an exception undoes everything together: stock, movements,
        // price, sync mark and journal entry.
        SqliteTransaction txn(_db);
        auto& stock = *_service.stockMovementHelper;
        const auto movement = [&](const QString& itemId, const QString& type, double quantity, double price, const QString& notes) {
            StockMovement m;
            m.itemUnit = itemId;
            m.type = type;
            m.quantity = quantity;
            m.priceAtTransaction = price;
            m.reference = runId;
            m.productionRunId = runId;
            m.notes = notes;
            m.user = userId.isEmpty() ? QStringLiteral("system") : userId;
            m.createdAt = runTime;
            // Queued with the run, so a stock rebuild after a recovery sees produced and consumed stock.
            if (!stock.createStockMovementInTxn(m)) throw std::runtime_error("production movement refused for " + itemId.toStdString());
        };
        for (const BOMItem& b : bom->items) {
            const auto material = _service.itemHelper->findItemById(b.itemId, &_db);
            if (!material) continue;
            const ItemUnit* unit = unitFor(*material, b.unitId);
            if (!unit) continue;
            const double consumed = qty * b.qty * unit->qty;
            if (consumed <= 0) continue;
            stock.applyItemStockDeltaInTxn(*material->id, -consumed);
            movement(*material->id, QStringLiteral("OUT"), consumed, averageCostOf(*material),
                     QStringLiteral("Manual production — material consumed for %1 × %2").arg(qtyText(qty), item.name));
        }
        const Json old = _db.queryValue("SELECT qty FROM items WHERE id = ?", Json::array({item.id->toStdString()}));
        const double oldQty = old.is_number() ? old.get<double>() : 0;
        // Weighted average of old and new stock: 10 at 20 plus 4 at 25 gives 300 / 14, about
        // 21.43. With zero or negative stock the old price has no weight, so the run's cost
        // replaces it. The old quantity must be read before producedBase is added below, or the
        // run would count twice.
        const double newPrice =
            oldQty > 0 ? (productUnit->purchasePrice * oldQty + unitCost * producedBase) / (oldQty + producedBase) : unitCost;
        _db.execute("UPDATE item_units SET purchasePrice = ?, syncStatus = 0, lastModified = ? WHERE id = ?",
                    Json::array({newPrice, DateTime::now().toIso(), productUnit->id->toStdString()}));
        // The cloud receives an item's units with the item.
        _service.syncService().markForSyncInTxn(QStringLiteral("items"), *item.id, SyncService::kUpdate);
        stock.applyItemStockDeltaInTxn(*item.id, producedBase);
        movement(*item.id, QStringLiteral("IN"), producedBase, unitCost,
                 QStringLiteral("Manual production — %1 × %2 (unit cost %3)").arg(qtyText(qty), item.name, QString::number(unitCost, 'f', 2)));
        entry.serialNo = _service.journalEntryHelper->nextSerialNoInTxn();
        SqliteTransaction savepoint(_db);
        posted = _service.journalEntryHelper->createJournalEntryInTxn(entry, savepoint);
        savepoint.commit();
        txn.commit();
    }
    // Follows the commit, so a run that was rolled back triggers neither this step nor the
    // notifications.
    _service.journalEntryHelper->applyJournalEntryPostCommit(*posted);
    auto& listener = _service.databaseListener();
    listener.notifyUIUpdate(QStringLiteral("items"));
    listener.notifyUIUpdate(QStringLiteral("stock_movements"));
    listener.notifyUIUpdate(QStringLiteral("journal_entries"));
    _service.invalidateProductionItemCache();
    databaseConsole(QStringLiteral("[production.postProduceN] runId=%1 item=%2 qty=%3 cost=%4 (mat=%5 labor=%6 mach=%7 oh=%8) total=%9")
                        .arg(runId, *item.id, qtyText(qty), QString::number(unitCost), QString::number(materials), QString::number(labour),
                             QString::number(machine), QString::number(overhead), QString::number(total)));
}

}  // namespace korvi
