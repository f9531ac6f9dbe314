/*
 * Runs a stock count from the new sheet to its posting. Lines record the stock when an item joins
 * the sheet, counts are typed into them, and posting turns the differences into stock changes,
 * ledger movements and at most one journal entry, in one transaction. The static routines work on
 * a given connection, so a worker can run them; what concerns screens and listeners follows in
 * instance methods such as afterPosted. The preview and the posting share CountReader and
 * planStocktake, and so the same arithmetic. Sheets from the cloud replace the local copy whole.
 */
#include "korvi_shared/catalog/stocktake_helper.h"

#include "korvi_shared/l10n/s.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/ledger/journal_entry_line.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/catalog/stock_movement.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/sync/cloud_document_rows.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/ledger/journal_posting.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"

#include <QCoro/QCoroFuture>
#include <QDate>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace korvi {

namespace {

const QString kTable = QStringLiteral("stocktakes");
// Quantities closer than this are equal. Unit factors leave floating-point residue: 3 times 0.1 is
// not exactly 0.3, and that must not become a stock movement.
constexpr double kQtyTolerance = 0.0001;

Json arg(const QString& s) { return Json::array({s.toStdString()}); }

// Gives an id and a name even when nobody is signed in, since both are stored on sheets and
// entries. A user without an id keeps the name but acts under the id "system".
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

// Below half a cent the entry would round to 0.00. Differences can cancel out: +2 at 5.00 and -1
// at 10.00 net to 0, so the stock of both items is corrected without a journal entry.
bool StocktakePlan::hasJournalEntry() const { return std::abs(netValue) >= 0.005; }

// Measures each count against the stock now, not the stock when the line was made. With 10 on the
// sheet, 8 now and 7 counted at a cost of 4, delta is -1, the line is flagged as moved and the net
// value changes by -4. All quantities must be in primary units.
StocktakePlan planStocktake(const std::vector<StocktakeCount>& counts) {
    StocktakePlan plan;
    for (const StocktakeCount& c : counts) {
        const double delta = c.countedQty - c.currentQty;
        if (delta == 0 || std::abs(delta) < kQtyTolerance) continue;
        // A flag for the report; it does not alter the delta.
        const bool moved = std::abs(c.currentQty - c.systemQtyAtCount) >= kQtyTolerance;
        plan.adjustments.push_back({c.itemId, delta, c.unitCost, moved});
        plan.netValue += delta * c.unitCost;
    }
    return plan;
}

StocktakeHelper::StocktakeHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<Stocktake> StocktakeHelper::createStocktake() {
    Stocktake s;
    // The id is set here, before toMap(), because the row is read back by it below.
    s.id = BsonId::generate();
    const auto [userId, userName] = actingUser(_service);
    s.user = userId;
    s.userName = userName;
    s.createdAt = DateTime::now();
    s.syncStatus = 0;
    s.lastModified = DateTime::now();
    _db.insertRow("stocktakes", s.toMap());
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

// When several drafts are open, the one created last is taken.
std::optional<Stocktake> StocktakeHelper::findOpenDraft() {
    const auto row = _db.queryOne("SELECT * FROM stocktakes WHERE status = ? ORDER BY createdAt DESC LIMIT 1", arg("draft"));
    if (!row) return std::nullopt;
    const QString id = qstr((*row)["id"]);
    return Stocktake::fromMap(*row, findLines(id));
}

int StocktakeHelper::addItems(const QString& stocktakeId, const QStringList& itemIds) {
    // The static routine stamps the sheet inside its own transaction, so what is left here is
    // telling the screens, and that is skipped when nothing was added.
    const int added = addItemsOn(_db, stocktakeId, itemIds);
    if (added > 0) afterItemsAdded(stocktakeId);
    return added;
}

void StocktakeHelper::afterItemsAdded(const QString&) { _service.databaseListener().notifyUIUpdate(kTable); }

namespace {

// Makes an uncounted line with the item's present stock as systemQtyAtCount, which planStocktake
// later compares to detect movement during the count. The item must hold the keys name and qty,
// because looking up a missing key in a const JSON object is undefined; a value of the wrong type
// becomes empty text or 0. No unit id means the primary unit.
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

// A change to the lines is a change to the sheet, since the lines travel nested in it; the header
// is therefore set back to unsent with a new change time.
void touchOn(SqliteDatabase& db, const QString& stocktakeId) {
    db.execute("UPDATE stocktakes SET syncStatus = 0, lastModified = ? WHERE id = ?",
               Json::array({wr::date(DateTime::now()), stocktakeId.toStdString()}));
}

}  // namespace

// Returns how many lines were really added: for the ids a, a and x, with x not in the catalog and
// a not yet on the sheet, that is 1. An empty list returns before taking the write lock.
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
            if (rows.empty()) continue;
            db.insertRow("stocktake_lines", newLine(stocktakeId, itemId, rows.front()).toMap());
            present.insert(itemId);
            ++added;
        }
        if (added > 0) touchOn(db, stocktakeId);
    });
    return added;
}

// Takes name and quantity from one query instead of one read per item. Unlike addItemsOn it does
// not extend `present` in the loop, so it relies on the query giving each id once.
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

// The same choice as findOpenDraft without reading the lines, which may cover the whole catalog.
// The result's `lines` is empty even when the sheet has some, so it must not be taken as the full
// sheet.
std::optional<Stocktake> StocktakeHelper::findOpenDraftHeader() {
    const auto row = _db.queryOne("SELECT * FROM stocktakes WHERE status = ? ORDER BY createdAt DESC LIMIT 1", arg("draft"));
    if (!row) return std::nullopt;
    return Stocktake::fromMap(*row);
}

namespace {

// The WHERE of a filtered sheet, its arguments appended to `args`.
std::string lineConditions(const QString& stocktakeId, const StocktakeLineFilter& filter, Json& args) {
    // Arguments are appended in the order of the placeholders: the sheet first, then the search
    // text. The "not counted" condition adds no argument.
    std::string where = "stocktakeId = ?";
    args.push_back(stocktakeId.toStdString());
    if (filter.notCountedOnly) where += " AND countedQty IS NULL";
    const QString search = filter.search.trimmed().toLower();
    // A search of blanks alone was trimmed to nothing and does not filter.
    if (!search.isEmpty()) {
        // LIKE already ignores the case of Latin letters; lower() on every row would only cost.
        where += " AND itemName LIKE ? ESCAPE '\\'";
        args.push_back(helpers::likeContains(search));
    }
    return where;
}

}  // namespace

std::vector<StocktakeLine> StocktakeHelper::findLinesPage(const QString& stocktakeId, const StocktakeLineFilter& filter,
                                                          int limit, int offset) {
    Json args = Json::array();
    // The sheet shows the item's English name in an English interface: the line keeps the Arabic one.
    const std::string sql = "SELECT *, (SELECT nameEn FROM items WHERE items.id = stocktake_lines.itemId) AS _itemNameEn "
                            "FROM stocktake_lines WHERE " + lineConditions(stocktakeId, filter, args) +
                            " ORDER BY itemName ASC, id ASC LIMIT ? OFFSET ?";
    args.push_back(limit);
    args.push_back(offset);
    std::vector<StocktakeLine> lines;
    for (const Json& r : _db.cached(sql).all(args)) {
        StocktakeLine line = StocktakeLine::fromMap(r);
        // The subquery gives null for an item that is gone or has no English name; the line then
        // keeps just its stored name.
        if (r.contains("_itemNameEn") && r["_itemNameEn"].is_string()) line.itemNameEn = qstr(r["_itemNameEn"]);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Uses the conditions of findLinesPage, so the total agrees with the pages under the same filter.
qint64 StocktakeHelper::countLines(const QString& stocktakeId, const StocktakeLineFilter& filter) {
    Json args = Json::array();
    const std::string sql = "SELECT COUNT(*) FROM stocktake_lines WHERE " + lineConditions(stocktakeId, filter, args);
    return _db.queryValue(sql, args).get<qint64>();
}

qint64 StocktakeHelper::countCounted(const QString& stocktakeId) {
    return _db.queryValue("SELECT COUNT(*) FROM stocktake_lines WHERE stocktakeId = ? AND countedQty IS NOT NULL", arg(stocktakeId))
        .get<qint64>();
}

// A null count puts the line back to not counted. An unknown line id updates nothing, finds no
// sheet, and so neither queues nor notifies.
void StocktakeHelper::setCount(const QString& lineId, std::optional<double> countedQty, std::optional<QString> unitId) {
    // The count and its sheet's queue row commit together: every count typed joins the one row
    // the sheet has waiting, which sends the sheet as it stands when it goes.
    const Json owner = _db.transaction([&] {
        // The unit's name is blanked along with the change, so the old name cannot stay beside a
        // new unit id.
        _db.cached("UPDATE stocktake_lines SET countedQty = ?, unitId = ?, unitName = '', syncStatus = 0, lastModified = ? "
                   "WHERE id = ?")
            .run(Json::array({wr::optionalReal(countedQty), wr::optionalText(unitId), wr::date(DateTime::now()), lineId.toStdString()}));
        const auto rows = _db.cached("SELECT stocktakeId FROM stocktake_lines WHERE id = ? LIMIT 1").all(arg(lineId));
        const Json id = rows.empty() ? Json() : rows.front()["stocktakeId"];
        if (id.is_string()) {
            touchOn(_db, qstr(id));
            _service.syncService().markForSyncInTxn(kTable, qstr(id), SyncService::kUpdate);
        }
        return id;
    });
    // Told after the transaction block, so screens that read again find the new count.
    if (owner.is_string()) _service.databaseListener().notifyUIUpdate(kTable);
}

namespace {

// The reads of a posting's plan, each a statement prepared once per connection.
class CountReader {
public:
    explicit CountReader(SqliteDatabase& db) : _db(db) {}

    // Brings the counted lines into the form planStocktake needs. Three boxes of 12 become 36
    // primary units, while the two stock quantities are in primary units already. Uncounted lines
    // are left out, so they do not pass for a count of 0.
    std::vector<StocktakeCount> counts(const QString& stocktakeId) {
        std::vector<StocktakeCount> counts;
        const auto lines = _db.cached("SELECT * FROM stocktake_lines WHERE stocktakeId = ? AND countedQty IS NOT NULL "
                                      "ORDER BY itemName ASC")
                               .all(arg(stocktakeId));
        for (const Json& row : lines) {
            const StocktakeLine line = StocktakeLine::fromMap(row);
            if (!line.countedQty) continue;
            const auto item = _db.cached("SELECT qty FROM items WHERE id = ? LIMIT 1").all(arg(line.itemId));
            // An item no longer in the catalog has no stock to correct; its line stays on the
            // sheet but takes no part in the plan.
            if (item.empty()) continue;
            StocktakeCount c;
            c.itemId = line.itemId;
            c.countedQty = *line.countedQty * factorForUnit(line.itemId, line.unitId);
            c.currentQty = item.front()["qty"].is_number() ? item.front()["qty"].get<double>() : 0;
            c.systemQtyAtCount = line.systemQtyAtCount;
            c.unitCost = purchasePrice(line.itemId);
            counts.push_back(c);
        }
        return counts;
    }

private:
    std::optional<QString> primaryUnitId(const QString& itemId) {
        const auto rows = _db.cached("SELECT unit FROM items WHERE id = ? LIMIT 1").all(arg(itemId));
        const Json unit = rows.empty() ? Json() : rows.front()["unit"];
        if (!unit.is_string() || unit.get<std::string>().empty()) return std::nullopt;
        return qstr(unit);
    }

    double factorForUnit(const QString& itemId, const std::optional<QString>& unitId) {
        // The primary unit is the base of all stock quantities, so its factor is 1 whatever its
        // item_units row says.
        if (!unitId || unitId->isEmpty() || unitId == primaryUnitId(itemId)) return 1;
        const auto rows = _db.cached("SELECT qty FROM item_units WHERE id = ? LIMIT 1").all(arg(*unitId));
        const Json qty = rows.empty() ? Json() : rows.front()["qty"];
        if (qty.is_number()) return qty.get<double>();
        // A quantity stored as text is parsed; unreadable text counts as factor 1, like a missing
        // unit row.
        if (qty.is_string()) return rd::parseReal(qstr(qty)).value_or(1);
        return 1;
    }

    // Cost of one primary unit, to fit deltas held in primary units. Without a primary unit, a
    // price row or a readable price it is 0: the stock is still corrected, but the line adds
    // nothing to the net value.
    double purchasePrice(const QString& itemId) {
        const auto unit = primaryUnitId(itemId);
        if (!unit) return 0;
        if (auto it = _prices.find(*unit); it != _prices.end()) return *it;
        double price = 0;
        try {
            const auto rows = _db.cached("SELECT purchasePrice FROM item_units WHERE id = ? AND item = ?")
                                  .all(Json::array({unit->toStdString(), itemId.toStdString()}));
            const Json v = rows.empty() ? Json() : rows.front()["purchasePrice"];
            if (v.is_number()) price = v.get<double>();
            else if (v.is_string()) price = rd::parseReal(qstr(v)).value_or(0);
        } catch (const SqliteError&) {
            // A failed price read does not stop the posting; the item is valued at 0, and that 0
            // is remembered like a price that was read.
            price = 0;
        }
        _prices.insert(*unit, price);
        return price;
    }

    SqliteDatabase& _db;
    QHash<QString, double> _prices;
};

// Books the net value as two lines of the same positive amount, so the entry balances. For +40
// inventory is debited and adjustment credited; for -40 the sides change places. Both accounts
// must have an id, which is dereferenced without a check.
JournalEntry adjustmentEntry(const Account& inventory, const Account& adjustment, const QString& narration,
                             const StocktakePoster& poster, double netValue) {
    JournalEntry e;
    e.id = BsonId::generate();
    e.date = DateTime::now();
    e.createdAt = e.date;
    e.type = QStringLiteral("adjustment");
    e.note = narration;
    e.user = poster.userId;
    e.userName = poster.userName;
    const double amount = std::abs(netValue);
    const Account& debit = netValue > 0 ? inventory : adjustment;
    const Account& credit = netValue > 0 ? adjustment : inventory;
    e.lines.push_back(JournalEntryLine::makeDebit(*debit.id, debit.name, debit.accountNo, amount));
    e.lines.push_back(JournalEntryLine::makeCredit(*credit.id, credit.name, credit.accountNo, amount));
    return e;
}

// Claims the draft: true only when this call turned it from "draft" to "posted".
bool claimDraft(SqliteDatabase& db, const QString& stocktakeId) {
    const Json now = wr::date(DateTime::now());
    db.execute("UPDATE stocktakes SET status = 'posted', postedAt = ?, journalEntryId = NULL, syncStatus = 0, lastModified = ? "
               "WHERE id = ? AND status = 'draft'",
               Json::array({now, now, stocktakeId.toStdString()}));
    // The status in the WHERE makes check and change one step, so of two postings just one sees a
    // changed row. The count has to be read right after the update, before another write replaces
    // it.
    return db.changes() == 1;
}

// The direction goes into the type and the size into the quantity: a delta of -2.5 becomes OUT
// 2.5. The plan has dropped deltas near zero, so the quantity is positive, as the ledger demands.
StockMovement correction(const StocktakeAdjustment& a, const QString& reference, const QString& narration, const QString& userId) {
    StockMovement m;
    m.id = BsonId::generate();
    m.itemUnit = a.itemId;
    m.type = a.delta > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
    m.quantity = std::abs(a.delta);
    m.priceAtTransaction = a.unitCost;
    m.reference = reference;
    m.notes = narration;
    m.user = userId;
    m.createdAt = DateTime::now();
    m.lastModified = m.createdAt;
    m.syncStatus = 0;
    return m;
}

// Stock notices sent in one pass of the event loop before other events get their turn.
constexpr std::size_t kStockNoticeSlice = 500;

}  // namespace

// Writes nothing and claims nothing. A sale between the preview and the posting changes the
// current stock, so the posted plan can differ from the one shown.
StocktakePlan StocktakeHelper::previewPost(const QString& stocktakeId) { return planStocktake(CountReader(_db).counts(stocktakeId)); }

// Collects by value what a posting needs from the service, including a copy of the set of rows
// being sent, so that postStocktakeOn can run on a worker thread without reaching back into it.
StocktakePoster StocktakeHelper::poster() const {
    StocktakePoster p;
    std::tie(p.userId, p.userName) = actingUser(_service);
    if (_service.device && _service.device->id) p.deviceId = *_service.device->id;
    if (const QSet<qint64>* inFlight = _service.syncService().inFlightRows()) p.inFlight = *inFlight;
    p.language = interfaceLanguage().value_or(SLanguage::English);
    return p;
}

// Reads the plan, claims the draft, corrects the stock, posts the entry, links it to the sheet and
// notes which queue rows were reused. It uses nothing but its arguments, so it fits any
// connection. A missing or already posted sheet throws StocktakeStateError, and the commit comes
// last, after every write has succeeded.
PostedStocktake StocktakeHelper::postStocktakeOn(SqliteDatabase& db, const QString& stocktakeId, const StocktakePoster& poster) {
    const auto row = db.queryOne("SELECT * FROM stocktakes WHERE id = ? LIMIT 1", arg(stocktakeId));
    if (!row) throw StocktakeStateError(QStringLiteral("stocktake %1 not found").arg(stocktakeId).toStdString());
    const Stocktake stocktake = Stocktake::fromMap(*row);
    const auto alreadyPosted = [&] {
        // The status is read again rather than taken from `stocktake`: when the claim fails, that
        // copy still says "draft" although another posting has changed the row.
        const Json status = db.queryValue("SELECT status FROM stocktakes WHERE id = ?", arg(stocktakeId));
        return StocktakeStateError(
            QStringLiteral("stocktake %1 is already %2").arg(stocktakeId, status.is_string() ? qstr(status) : QString()).toStdString());
    };
    // An early refusal that saves the work below. It runs outside the transaction, so claimDraft
    // still has the final word.
    if (!stocktake.isDraft()) throw alreadyPosted();

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString narration = QStringLiteral("Stocktake %1 by %2 [stocktake]").arg(today, poster.userName);
    // The entry's note is read in the books, in the interface's language; the movements keep theirs.
    const QString entryNote = S(poster.language).stocktakeEntryNote(today, poster.userName);
    PostedStocktake posted;
    posted.reference = stocktake.reference;
    SyncQueueWriter queue(db, &poster.inFlight);

    // The draft is claimed and the plan read inside the transaction, so a second posting of the
    // same sheet finds it claimed and the counts apply exactly once; a sale waits for the commit.
    SqliteTransaction txn(db);
    // Taken before this posting queues anything, so that older queue rows can be told from its own
    // further down.
    const Json lastQueued = db.queryValue("SELECT MAX(id) FROM sync_queue");
    const AccountCache chart = readAccountChains(db, {QStringLiteral("124"), QStringLiteral("546")});
    const Account* inventory = chart.findByNo(QStringLiteral("124"));
    const Account* adjustment = chart.findByNo(QStringLiteral("546"));
    // Names one account even if both are missing, in which case it is 124. The posting goes on
    // without an entry and afterPosted reports the account.
    if (!inventory || !adjustment) posted.missingAccount = inventory ? QStringLiteral("546") : QStringLiteral("124");
    StocktakePlan& plan = posted.plan;
    // Must come before the stock updates below, which would otherwise make the corrected
    // quantities look like the current ones.
    plan = planStocktake(CountReader(db).counts(stocktakeId));
    std::optional<JournalEntry> draftEntry;
    if (inventory && adjustment && plan.hasJournalEntry()) {
        draftEntry = adjustmentEntry(*inventory, *adjustment, entryNote, poster, plan.netValue);
        // Read inside the transaction that also stores the entry, so the number and its use are
        // not separated by another writer.
        draftEntry->serialNo = nextJournalSerialNoOn(db, poster.deviceId);
    }
    if (!claimDraft(db, stocktakeId)) throw alreadyPosted();
    for (const StocktakeAdjustment& a : plan.adjustments) {
        // The delta was measured in this same transaction, so adding it lands on the count: 8 in
        // stock with a delta of -1 gives 7.
        db.cached("UPDATE items SET qty = COALESCE(qty, 0) + ? WHERE id = ?").run(Json::array({a.delta, a.itemId.toStdString()}));
        const StockMovement m = correction(a, stocktake.reference, narration, poster.userId);
        db.insertRow("stock_movements", m.toMap());
        // Queued with the posting, so a crash after the commit cannot leave a movement unsent.
        queue.markInTxn(QStringLiteral("stock_movements"), *m.id, SyncService::kCreate);
    }
    // Records that had a row waiting already: the balances and the sheet (movements and the entry
    // are new records).
    std::vector<std::pair<QString, QString>> updated;
    if (draftEntry) {
        // The entry is written in a nested transaction. An exception from it is not caught here,
        // so the outer commit is not reached and the stock corrections do not stand without their
        // entry.
        SqliteTransaction savepoint(db);
        const JournalPosting entry = postJournalEntryOn(db, queue, chart, poster.deviceId, *draftEntry);
        savepoint.commit();
        posted.entry = entry.entry;
        for (const QString& account : entry.accounts) updated.emplace_back(QStringLiteral("accounts"), account);
        // claimDraft cleared this column; the id is known to belong to a stored entry only now.
        db.execute("UPDATE stocktakes SET journalEntryId = ? WHERE id = ?",
                   Json::array({posted.entry->id->toStdString(), stocktakeId.toStdString()}));
    }
    if (!plan.adjustments.empty()) {
        queue.markInTxn(kTable, stocktakeId, SyncService::kUpdate);
        updated.emplace_back(kTable, stocktakeId);
    }
    // The maximum of an empty queue is null and counts as 0, so no row can then pass for an older
    // one.
    const qint64 before = lastQueued.is_number_integer() ? lastQueued.get<qint64>() : 0;
    for (const auto& [table, record] : updated) {
        const auto rows = queue.rowsFor(table, record);
        // If the newest row of a record is not above `before`, this posting joined a row that was
        // already waiting. With `before` at 40, row 38 is noted as a fold and row 41 is not.
        if (!rows.empty() && rows.back().id <= before) posted.folds.push_back({table, record, rows.back().id});
    }
    txn.commit();
    return posted;
}

// Posts on the shared connection and blocks until done; postStocktakeOnWorker does the same work
// on a connection of its own.
StocktakePlan StocktakeHelper::postStocktake(const QString& stocktakeId) {
    const PostedStocktake posted = postStocktakeOn(_db, stocktakeId, poster());
    afterPosted(posted);
    return posted.plan;
}

// The future is named: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<StocktakePlan> StocktakeHelper::postStocktakeOnWorker(QString stocktakeId) {
    // Gathered before the work is handed over, while still on the caller's thread. The sheet id is
    // a by-value parameter, so it survives the suspension below.
    const StocktakePoster who = poster();
    const std::weak_ptr<const bool> alive = _alive;
    QFuture<PostedStocktake> work = runOnOwnConnection<PostedStocktake>(
        _db.path(), [stocktakeId, who](SqliteDatabase& db) { return postStocktakeOn(db, stocktakeId, who); });
    const PostedStocktake posted = co_await work;
    // This helper may have been destroyed while the coroutine waited. The weak pointer then has
    // expired and the members are left alone, but the posting is committed, so the plan is still
    // returned from the local result.
    if (!alive.expired()) afterPosted(posted);
    co_return posted.plan;
}

void StocktakeHelper::requeueTaken(const std::vector<PostedStocktake::Fold>& folds) {
    // The posting saw these rows waiting, not going up; one taken since may have carried the
    // record as it was before the commit.
    _service.syncService().requeueFolded(folds);
}

void StocktakeHelper::afterPosted(const PostedStocktake& posted) {
    // Comes first and also runs for a sheet without differences, since the folds concern data that
    // is already committed.
    requeueTaken(posted.folds);
    _service.databaseListener().notifyUIUpdate(kTable);
    const StocktakePlan& plan = posted.plan;
    if (plan.adjustments.empty()) return;

    if (posted.entry) {
        // The entry was stored on a connection that may not be the program's own; this runs the
        // follow-up on the program's side.
        _service.journalEntryHelper->applyJournalEntryPostCommit(*posted.entry);
    } else if (!posted.missingAccount.isEmpty()) {
        _service.databaseListener().notifyBusinessLogicError(
            QStringLiteral("Stocktake posted but the journal entry was skipped: account %1 is missing from the chart of accounts.")
                .arg(posted.missingAccount));
    }
    std::vector<QString> items;
    items.reserve(plan.adjustments.size());
    // The plan holds one adjustment per line with a difference, and each names its item for the
    // stock notice.
    for (const StocktakeAdjustment& a : plan.adjustments) items.push_back(a.itemId);
    notifyStockChanged(std::move(items));
    _service.databaseListener().notifyUIUpdate(QStringLiteral("items"));
    databaseConsole(QStringLiteral("[stocktake] posted %1 variance(s), net %2, %3 moved mid-count, reference=%4")
                        .arg(plan.adjustments.size())
                        .arg(plan.netValue, 0, 'f', 2)
                        .arg(plan.moved().size())
                        .arg(posted.reference));
}

// Sends the notices in slices so that a large posting does not hold up the event loop: 1200 items
// go as 500, 500 and 200. With no listener set, it returns at once.
void StocktakeHelper::notifyStockChanged(std::vector<QString> itemIds) {
    const auto& slot = _service.databaseListener().onItemStockChanged;
    if (!slot) return;
    const std::size_t now = std::min(itemIds.size(), kStockNoticeSlice);
    for (std::size_t i = 0; i < now; ++i) DatabaseListener::fire(slot, itemIds[i]);
    if (now == itemIds.size()) return;
    itemIds.erase(itemIds.begin(), itemIds.begin() + std::ptrdiff_t(now));
    // Runs when control is back in the event loop. The remaining ids move along with the timer,
    // and the weak pointer stops the chain if the helper is destroyed in between.
    QTimer::singleShot(0, [this, alive = std::weak_ptr<const bool>(_alive), rest = std::move(itemIds)]() mutable {
        if (!alive.expired()) notifyStockChanged(std::move(rest));
    });
}

void StocktakeHelper::applyServerUpsert(const Json& document) {
    // The whole document is read before the transaction starts, so a malformed one throws before
    // any local row is deleted.
    Stocktake s = Stocktake::fromServer(document);
    // Without an id there is no local row to match or replace, so the document is passed over.
    if (!s.id || s.id->isEmpty()) return;
    _db.transaction([&] {
        s.syncStatus = 1;
        const bool exists = _db.queryOne("SELECT id FROM stocktakes WHERE id = ? LIMIT 1", arg(*s.id)).has_value();
        if (exists) _db.execute("DELETE FROM stocktakes WHERE id = ?", arg(*s.id));
        _db.insertRow("stocktakes", s.toMap());
        // The cloud's lines replace the local ones entirely: a line missing from the document
        // disappears, and counts typed here but not in it go too. Deleting first also keeps a
        // returning line from meeting its old row.
        _db.execute("DELETE FROM stocktake_lines WHERE stocktakeId = ?", arg(*s.id));
        for (StocktakeLine line : s.lines) {
            // Works on a copy of the line, tied to the sheet's id. A line without an id gets a new
            // one, since other lookups, such as the one in setCount, go by it.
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
