/*
 * Carries a stock count from an open draft sheet to corrected stock. Sheet lines record the stock
 * at the moment they are added, counts are typed in later, and posting compares them with the
 * stock as it is by then. buildCounts turns the stored lines into amounts in primary units,
 * planStocktake turns those into differences and a net value without touching the database, and
 * postStocktake applies that plan in one transaction. Local edits set syncStatus to 0 and tell the
 * screens through the database listener, while documents from the server replace the local copy
 * and are stored with syncStatus 1.
 */
#include "korvi_shared/services/helpers/stocktake_helper.h"

#include "korvi_shared/models/journal_entry_line.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/stock_movement.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_listener.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/cloud_document_rows.h"
#include "korvi_shared/services/helpers/helper_queries.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/stock_movement_helper.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace korvi {

namespace {

const QString kTable = QStringLiteral("stocktakes");
constexpr double kQtyTolerance = 0.0001;

Json arg(const QString& s) { return Json::array({s.toStdString()}); }

// Returns id and name, both "system" when nobody is signed in. A signed-in user without an id
// keeps the name but is recorded under the id "system".
std::pair<QString, QString> actingUser(const DatabaseService& service) {
    if (!service.user) return {QStringLiteral("system"), QStringLiteral("system")};
    return {service.user->id.value_or(QStringLiteral("system")), service.user->name};
}

}  // namespace

std::vector<StocktakeAdjustment> StocktakePlan::moved() const {
    std::vector<StocktakeAdjustment> out;
    for (const auto& a : adjustments)
        if (a.movedDuringCount) out.push_back(a);
    return out;
}

// Half a hundredth is the limit below which the value would round to 0.00. The net can be that
// small although stock changes: +2 at cost 5 and −1 at cost 10 cancel to 0, so the movements are
// written without a journal entry.
bool StocktakePlan::hasJournalEntry() const { return std::abs(netValue) >= 0.005; }

// The difference is taken against the stock now, not against the stock noted on the sheet, so
// sales made during the count are not corrected a second time. With 10 on the sheet, 3 sold since
// and 7 counted, the delta is 7 − 7 = 0 and the line drops out. With 6 counted the delta is −1,
// and the line is flagged as moved because 7 differs from 10.
StocktakePlan planStocktake(const std::vector<StocktakeCount>& counts) {
    StocktakePlan plan;
    for (const StocktakeCount& c : counts) {
        const double delta = c.countedQty - c.currentQty;
        if (delta == 0 || std::abs(delta) < kQtyTolerance) continue;
        const bool moved = std::abs(c.currentQty - c.systemQtyAtCount) >= kQtyTolerance;
        plan.adjustments.push_back({c.itemId, delta, c.unitCost, moved});
        // Signed on purpose: surpluses add and shortages subtract, and buildJournalEntry picks the
        // debit and credit side from the sign of the sum.
        plan.netValue += delta * c.unitCost;
    }
    return plan;
}

StocktakeHelper::StocktakeHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<Stocktake> StocktakeHelper::createStocktake() {
    Stocktake s;
    s.id = BsonId::generate();
    const auto [userId, userName] = actingUser(_service);
    s.user = userId;
    s.userName = userName;
    s.createdAt = DateTime::now();
    s.syncStatus = 0;
    s.lastModified = DateTime::now();
    _db.insertRow("stocktakes", s.toMap());
    // Read back so that the caller gets the row as stored. The sync mark and the screen update
    // depend on this read succeeding; otherwise the result is empty.
    auto stored = findStocktake(*s.id);
    if (stored) {
        _service.syncService().markForSync(kTable, *stored->id, SyncService::kCreate);
        _service.databaseListener().notifyUIUpdate(kTable);
    }
    return stored;
}

std::vector<StocktakeLine> StocktakeHelper::findLines(const QString& stocktakeId) {
    std::vector<StocktakeLine> lines;
    for (const Json& r : _db.query("SELECT * FROM stocktake_lines WHERE stocktakeId = ? ORDER BY itemName ASC", arg(stocktakeId)))
        lines.push_back(StocktakeLine::fromMap(r));
    return lines;
}

std::optional<Stocktake> StocktakeHelper::findStocktake(const QString& id) {
    const auto row = _db.queryOne("SELECT * FROM stocktakes WHERE id = ? LIMIT 1", arg(id));
    if (!row) return std::nullopt;
    return Stocktake::fromMap(*row, findLines(id));
}

// If several drafts exist, the one created last wins. Its lines are all loaded with it;
// findOpenDraftHeader makes the same choice without them, for callers that page through the sheet.
std::optional<Stocktake> StocktakeHelper::findOpenDraft() {
    const auto row = _db.queryOne("SELECT * FROM stocktakes WHERE status = ? ORDER BY createdAt DESC LIMIT 1", arg("draft"));
    if (!row) return std::nullopt;
    const QString id = qstr((*row)["id"]);
    return Stocktake::fromMap(*row, findLines(id));
}

// Returns how many lines were really added, which can be fewer than the ids given. The screens are
// told only when that number is above 0.
int StocktakeHelper::addItems(const QString& stocktakeId, const QStringList& itemIds) {
    const int added = addItemsOn(_db, stocktakeId, itemIds);
    if (added > 0) afterItemsAdded(stocktakeId);
    return added;
}

void StocktakeHelper::afterItemsAdded(const QString&) { _service.databaseListener().notifyUIUpdate(kTable); }

namespace {

// Freezes the item's name and stock as they are now; planStocktake later uses this stock to tell
// whether the item moved during the count. No counted quantity is set, so the line starts as not
// counted. A stock that is not a number is taken as 0.
StocktakeLine newLine(const QString& stocktakeId, const QString& itemId, const Json& item) {
    StocktakeLine line;
    line.id = BsonId::generate();
    line.stocktakeId = stocktakeId;
    line.itemId = itemId;
    line.itemName = item["name"].is_string() ? qstr(item["name"]) : QString();
    line.systemQtyAtCount = item["qty"].is_number() ? item["qty"].get<double>() : 0;
    line.unitName = QString();
    line.syncStatus = 0;
    line.lastModified = DateTime::now();
    return line;
}

QSet<QString> itemsOnSheet(SqliteDatabase& db, const QString& stocktakeId) {
    QSet<QString> present;
    for (const Json& r : db.query("SELECT itemId FROM stocktake_lines WHERE stocktakeId = ?", arg(stocktakeId)))
        present.insert(qstr(r["itemId"]));
    return present;
}

// Works on whichever connection it is given and tells no screen, so it can run inside a
// transaction on a connection other than the helper's own. Notifying is left to touch() or
// afterItemsAdded().
void touchOn(SqliteDatabase& db, const QString& stocktakeId) {
    db.execute("UPDATE stocktakes SET syncStatus = 0, lastModified = ? WHERE id = ?",
               Json::array({wr::date(DateTime::now()), stocktakeId.toStdString()}));
}

}  // namespace

// Uses only the connection passed in and sends no notification, so the caller has to follow up
// with afterItemsAdded() when the result is above 0, as addItems does.
int StocktakeHelper::addItemsOn(SqliteDatabase& db, const QString& stocktakeId, const QStringList& itemIds) {
    if (itemIds.isEmpty()) return 0;
    int added = 0;
    db.transaction([&] {
        // Read under the write lock: two fills of one new sheet (the screen opened twice while a
        // worker fills it) must not both add the catalog.
        QSet<QString> present = itemsOnSheet(db, stocktakeId);
        SqliteStatement& readItem = db.cached("SELECT name, qty FROM items WHERE id = ? LIMIT 1");
        for (const QString& itemId : itemIds) {
            // An id given twice in one call makes one line, like an id already on the sheet.
            if (present.contains(itemId)) continue;
            const auto rows = readItem.all(arg(itemId));
            // An id without an item row is passed over and not counted as added; the other ids
            // still get their lines.
            if (rows.empty()) continue;
            db.insertRow("stocktake_lines", newLine(stocktakeId, itemId, rows.front()).toMap());
            present.insert(itemId);
            ++added;
        }
        if (added > 0) touchOn(db, stocktakeId);
    });
    return added;
}

// Fills the sheet with the whole catalog from a single query instead of one lookup per item as in
// addItemsOn. Running it again on a filled sheet adds only items that are not on it yet and
// returns 0 when there are none.
int StocktakeHelper::addCatalogOn(SqliteDatabase& db, const QString& stocktakeId) {
    int added = 0;
    db.transaction([&] {
        const QSet<QString> present = itemsOnSheet(db, stocktakeId);
        for (const Json& item : db.query("SELECT id, name, qty FROM items WHERE id IS NOT NULL AND id <> '' ORDER BY name ASC")) {
            const QString itemId = qstr(item["id"]);
            if (present.contains(itemId)) continue;
            db.insertRow("stocktake_lines", newLine(stocktakeId, itemId, item).toMap());
            ++added;
        }
        // Stamped in the same transaction: the program's connection then only tells the screens.
        if (added > 0) touchOn(db, stocktakeId);
    });
    return added;
}

std::optional<Stocktake> StocktakeHelper::findOpenDraftHeader() {
    const auto row = _db.queryOne("SELECT * FROM stocktakes WHERE status = ? ORDER BY createdAt DESC LIMIT 1", arg("draft"));
    if (!row) return std::nullopt;
    return Stocktake::fromMap(*row);
}

namespace {

// The WHERE of a filtered sheet, its arguments appended to `args`.
std::string lineConditions(const QString& stocktakeId, const StocktakeLineFilter& filter, Json& args) {
    // Each condition and its argument are appended in the same order, because the placeholders are
    // positional. Callers that add placeholders of their own, such as LIMIT and OFFSET, must push
    // those arguments after this call.
    std::string where = "stocktakeId = ?";
    args.push_back(stocktakeId.toStdString());
    if (filter.notCountedOnly) where += " AND countedQty IS NULL";
    const QString search = filter.search.trimmed().toLower();
    if (!search.isEmpty()) {
        // LIKE already ignores the case of Latin letters; lower() on every row would only cost.
        where += " AND itemName LIKE ? ESCAPE '\\'";
        args.push_back(helpers::likeContains(search));
    }
    return where;
}

}  // namespace

// The filter can yield only four different SQL texts, with or without the not-counted condition
// and the search, so keeping the statements cached stays cheap while the user scrolls.
std::vector<StocktakeLine> StocktakeHelper::findLinesPage(const QString& stocktakeId, const StocktakeLineFilter& filter,
                                                          int limit, int offset) {
    Json args = Json::array();
    // The id breaks ties between lines with the same item name. Without it their order could
    // change between two queries, and a line could show up on two pages or on none.
    const std::string sql = "SELECT * FROM stocktake_lines WHERE " + lineConditions(stocktakeId, filter, args) +
                            " ORDER BY itemName ASC, id ASC LIMIT ? OFFSET ?";
    args.push_back(limit);
    args.push_back(offset);
    std::vector<StocktakeLine> lines;
    for (const Json& r : _db.cached(sql).all(args)) lines.push_back(StocktakeLine::fromMap(r));
    return lines;
}

// Shares its conditions with findLinesPage, so the total matches the pages as long as both get the
// same filter.
qint64 StocktakeHelper::countLines(const QString& stocktakeId, const StocktakeLineFilter& filter) {
    Json args = Json::array();
    const std::string sql = "SELECT COUNT(*) FROM stocktake_lines WHERE " + lineConditions(stocktakeId, filter, args);
    return _db.queryValue(sql, args).get<qint64>();
}

// Covers the whole sheet regardless of any filter. A count of 0 is a count; only NULL means not
// counted.
qint64 StocktakeHelper::countCounted(const QString& stocktakeId) {
    return _db.queryValue("SELECT COUNT(*) FROM stocktake_lines WHERE stocktakeId = ? AND countedQty IS NOT NULL", arg(stocktakeId))
        .get<qint64>();
}

// An empty countedQty puts the line back to not counted, which is different from counting 0: the
// first is ignored when posting, the second brings the stock down to zero. The quantity is stored
// in the unit given and converted only in buildCounts.
void StocktakeHelper::setCount(const QString& lineId, std::optional<double> countedQty, std::optional<QString> unitId) {
    _db.execute("UPDATE stocktake_lines SET countedQty = ?, unitId = ?, unitName = '', syncStatus = 0, lastModified = ? WHERE id = ?",
                Json::array({wr::optionalReal(countedQty), wr::optionalText(unitId), wr::date(DateTime::now()), lineId.toStdString()}));
    // The line knows its sheet, the caller need not. For an unknown line id the update changes
    // nothing, no owner is found, and no sheet is marked as changed.
    const Json owner = _db.queryValue("SELECT stocktakeId FROM stocktake_lines WHERE id = ? LIMIT 1", arg(lineId));
    if (owner.is_string()) touch(qstr(owner));
}

void StocktakeHelper::touch(const QString& stocktakeId) {
    touchOn(_db, stocktakeId);
    _service.databaseListener().notifyUIUpdate(kTable);
}

std::optional<QString> StocktakeHelper::primaryUnitId(const QString& itemId) {
    const Json unit = _db.queryValue("SELECT unit FROM items WHERE id = ? LIMIT 1", arg(itemId));
    if (!unit.is_string() || unit.get<std::string>().empty()) return std::nullopt;
    return qstr(unit);
}

// Number of primary units in one of the counted unit. No unit, the primary unit itself, or a
// factor that cannot be read all give 1, so the count is then taken as primary units.
double StocktakeHelper::factorForUnit(const QString& itemId, const std::optional<QString>& unitId) {
    if (!unitId || unitId->isEmpty() || unitId == primaryUnitId(itemId)) return 1;
    const Json qty = _db.queryValue("SELECT qty FROM item_units WHERE id = ? LIMIT 1", arg(*unitId));
    if (qty.is_number()) return qty.get<double>();
    if (qty.is_string()) return rd::parseReal(qstr(qty)).value_or(1);
    return 1;
}

// Price of one primary unit, which fits the deltas because they are in primary units too. A
// missing unit, an unreadable price or a database error gives 0: the quantity is still corrected,
// but the line adds nothing to the net value.
double StocktakeHelper::purchasePrice(const QString& itemId, QHash<QString, double>& cache) {
    const auto unit = primaryUnitId(itemId);
    if (!unit) return 0;
    if (auto it = cache.find(*unit); it != cache.end()) return *it;
    double price = 0;
    try {
        const Json v = _db.queryValue("SELECT purchasePrice FROM item_units WHERE id = ? AND item = ?",
                                      Json::array({unit->toStdString(), itemId.toStdString()}));
        if (v.is_number()) price = v.get<double>();
        else if (v.is_string()) price = rd::parseReal(qstr(v)).value_or(0);
    } catch (const SqliteError&) {
        price = 0;
    }
    cache.insert(*unit, price);
    return price;
}

// Brings each counted line into primary units: 2 boxes with a factor of 12 become 24, and with a
// current stock of 20 the plan gets a delta of +4. The stock is read from items at this moment, so
// postStocktake calls this inside its transaction.
std::vector<StocktakeCount> StocktakeHelper::buildCounts(const QString& stocktakeId) {
    std::vector<StocktakeCount> counts;
    QHash<QString, double> prices;
    for (const StocktakeLine& line : findLines(stocktakeId)) {
        // A line nobody counted must not be read as zero, or posting a half-finished sheet would
        // wipe out the stock of the rest.
        if (!line.countedQty) continue;
        const auto item = _db.queryOne("SELECT qty FROM items WHERE id = ? LIMIT 1", arg(line.itemId));
        // The item no longer exists, so there is no stock to correct.
        if (!item) continue;
        StocktakeCount c;
        c.itemId = line.itemId;
        c.countedQty = *line.countedQty * factorForUnit(line.itemId, line.unitId);
        c.currentQty = (*item)["qty"].is_number() ? (*item)["qty"].get<double>() : 0;
        c.systemQtyAtCount = line.systemQtyAtCount;
        c.unitCost = purchasePrice(line.itemId, prices);
        counts.push_back(c);
    }
    return counts;
}

// Reads only. postStocktake makes its own plan again, so its result can differ from the preview if
// stock or counts change in between.
StocktakePlan StocktakeHelper::previewPost(const QString& stocktakeId) { return planStocktake(buildCounts(stocktakeId)); }

// Both accounts are dereferenced without a check, so the caller must have made sure that 124 and
// 546 exist. The serial number is left for the caller to set.
JournalEntry StocktakeHelper::buildJournalEntry(const QString& narration, const QString& userId, const QString& userName,
                                                double netValue) const {
    const Account& inventory = *_service.accounts.findByNo(QStringLiteral("124"));
    const Account& adjustment = *_service.accounts.findByNo(QStringLiteral("546"));
    JournalEntry e;
    e.id = BsonId::generate();
    e.date = DateTime::now();
    e.createdAt = e.date;
    e.type = QStringLiteral("adjustment");
    e.note = narration;
    e.user = userId;
    e.userName = userName;
    const double amount = std::abs(netValue);
    // Amounts are positive and the sides swap instead. A net of +10 debits 124 and credits 546
    // with 10; a net of −30 debits 546 and credits 124 with 30.
    const Account& debit = netValue > 0 ? inventory : adjustment;
    const Account& credit = netValue > 0 ? adjustment : inventory;
    e.lines.push_back(JournalEntryLine::makeDebit(*debit.id, debit.name, debit.accountNo, amount));
    e.lines.push_back(JournalEntryLine::makeCredit(*credit.id, credit.name, credit.accountNo, amount));
    return e;
}

// The status condition in the UPDATE makes checking and claiming one step: of two callers only one
// can change the row, and the other gets false. changes() refers to the last statement, so nothing
// may run between the two.
bool StocktakeHelper::claimDraft(const QString& stocktakeId) {
    const Json now = wr::date(DateTime::now());
    _db.execute("UPDATE stocktakes SET status = 'posted', postedAt = ?, journalEntryId = NULL, syncStatus = 0, lastModified = ? "
                "WHERE id = ? AND status = 'draft'",
                Json::array({now, now, stocktakeId.toStdString()}));
    return _db.changes() == 1;
}

// Turns a draft into a posted sheet and returns the plan it applied. An unknown or no longer open
// sheet throws StocktakeStateError. Stock, movements, journal entry, status and sync marks belong
// to one transaction; notifications wait until it is committed, so that listeners do not react to
// changes that may still be dropped.
StocktakePlan StocktakeHelper::postStocktake(const QString& stocktakeId) {
    const auto stocktake = findStocktake(stocktakeId);
    if (!stocktake) throw StocktakeStateError(QStringLiteral("stocktake %1 not found").arg(stocktakeId).toStdString());
    // Asks the database again for the status, because the sheet loaded above may still say draft
    // when the claim fails further down.
    const auto alreadyPosted = [&] {
        const Json status = _db.queryValue("SELECT status FROM stocktakes WHERE id = ?", arg(stocktakeId));
        return StocktakeStateError(
            QStringLiteral("stocktake %1 is already %2").arg(stocktakeId, status.is_string() ? qstr(status) : QString()).toStdString());
    };
    // Turns away the plain case early. The decision that counts is claimDraft inside the
    // transaction.
    if (!stocktake->isDraft()) throw alreadyPosted();

    const auto [userId, userName] = actingUser(_service);
    const QString narration = QStringLiteral("Stocktake %1 by %2 [stocktake]").arg(QDate::currentDate().toString(Qt::ISODate), userName);
    // A missing account does not stop the posting: stock is corrected all the same, only the
    // journal entry is left out and the user is told after the commit.
    const bool haveInventory = _service.accounts.findByNo(QStringLiteral("124")) != nullptr;
    const bool haveAdjustment = _service.accounts.findByNo(QStringLiteral("546")) != nullptr;

    StocktakePlan plan;
    std::optional<JournalEntry> entry;
    std::vector<QString> movementIds;
    {
        // The draft is claimed and the plan read inside the transaction, so a second posting of the
        // same sheet finds it claimed and the counts apply exactly once.
        SqliteTransaction txn(_db);
        plan = planStocktake(buildCounts(stocktakeId));
        std::optional<JournalEntry> draftEntry;
        if (haveInventory && haveAdjustment && plan.hasJournalEntry()) {
            draftEntry = buildJournalEntry(narration, userId, userName, plan.netValue);
            draftEntry->serialNo = _service.journalEntryHelper->nextSerialNoInTxn();
        }
        // Has to come before the first stock change, so that a sheet someone else has posted
        // leaves the stock alone.
        if (!claimDraft(stocktakeId)) throw alreadyPosted();
        for (const StocktakeAdjustment& a : plan.adjustments) {
            // Applies the difference rather than writing the counted quantity as the new stock.
            // The movement below records the same change as a positive quantity, with the
            // direction in its type: a delta of −3 becomes OUT 3.
            _service.stockMovementHelper->applyItemStockDeltaInTxn(a.itemId, a.delta);
            StockMovement m;
            m.id = BsonId::generate();
            m.itemUnit = a.itemId;
            m.type = a.delta > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
            m.quantity = std::abs(a.delta);
            m.priceAtTransaction = a.unitCost;
            m.reference = stocktake->reference;
            m.notes = narration;
            m.user = userId;
            m.createdAt = DateTime::now();
            m.lastModified = m.createdAt;
            m.syncStatus = 0;
            _db.insertRow("stock_movements", m.toMap());
            // Queued with the posting, so a crash after the commit cannot leave a movement unsent.
            _service.syncService().markForSyncInTxn(QStringLiteral("stock_movements"), *m.id, SyncService::kCreate);
            movementIds.push_back(*m.id);
        }
        if (draftEntry) {
            // Nested in txn: committing it only closes the inner step, and the entry becomes
            // permanent with the outer commit.
            SqliteTransaction savepoint(_db);
            entry = _service.journalEntryHelper->createJournalEntryInTxn(*draftEntry, savepoint);
            savepoint.commit();
            // claimDraft set this column to NULL, so the link to the entry must be written after
            // the claim.
            _db.execute("UPDATE stocktakes SET journalEntryId = ? WHERE id = ?",
                        Json::array({entry->id->toStdString(), stocktakeId.toStdString()}));
        }
        if (!plan.adjustments.empty()) _service.syncService().markForSyncInTxn(kTable, stocktakeId, SyncService::kUpdate);
        txn.commit();
    }
    _service.databaseListener().notifyUIUpdate(kTable);
    // A count without differences still closes the sheet as posted; there is just no stock or
    // journal change to announce.
    if (plan.adjustments.empty()) return plan;

    if (entry) {
        _service.journalEntryHelper->applyJournalEntryPostCommit(*entry);
    } else if (!haveInventory || !haveAdjustment) {
        // Names one account only: 546 when 124 exists, otherwise 124, even if both are missing.
        _service.databaseListener().notifyBusinessLogicError(
            QStringLiteral("Stocktake posted but the journal entry was skipped: account %1 is missing from the chart of accounts.")
                .arg(haveInventory ? QStringLiteral("546") : QStringLiteral("124")));
    }
    for (const StocktakeAdjustment& a : plan.adjustments)
        DatabaseListener::fire(_service.databaseListener().onItemStockChanged, a.itemId);
    _service.databaseListener().notifyUIUpdate(QStringLiteral("items"));
    databaseConsole(QStringLiteral("[stocktake] posted %1 variance(s), net %2, %3 moved mid-count, reference=%4")
                        .arg(plan.adjustments.size())
                        .arg(plan.netValue, 0, 'f', 2)
                        .arg(plan.moved().size())
                        .arg(stocktake->reference));
    return plan;
}

// Takes the server's document as the whole truth: the header and all lines of the sheet are
// replaced, so local lines that it does not contain disappear. Doing this in one transaction keeps
// readers from seeing a sheet without its lines. Nothing is queued for sync, since the change came
// from there. A document without an id is ignored.
void StocktakeHelper::applyServerUpsert(const Json& document) {
    Stocktake s = Stocktake::fromServer(document);
    if (!s.id || s.id->isEmpty()) return;
    _db.transaction([&] {
        s.syncStatus = 1;
        const bool exists = _db.queryOne("SELECT id FROM stocktakes WHERE id = ? LIMIT 1", arg(*s.id)).has_value();
        if (exists) _db.execute("DELETE FROM stocktakes WHERE id = ?", arg(*s.id));
        _db.insertRow("stocktakes", s.toMap());
        _db.execute("DELETE FROM stocktake_lines WHERE stocktakeId = ?", arg(*s.id));
        for (StocktakeLine line : s.lines) {
            // The line is tied to this sheet whatever the document says, and gets an id of its own
            // if it came without one.
            line.stocktakeId = *s.id;
            if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
            line.syncStatus = 1;
            _db.insertRow("stocktake_lines", line.toMap());
        }
    });
    _service.databaseListener().notifyUIUpdate(kTable);
}

void StocktakeHelper::applyServerDelete(const QString& stocktakeId) {
    helpers::deleteCloudDocument(_db, _service, "stocktakes", "stocktake_lines", "stocktakeId", stocktakeId);
}

}  // namespace korvi
