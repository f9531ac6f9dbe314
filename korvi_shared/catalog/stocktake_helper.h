#pragma once
// Stock counts: a draft sheet of items with the stock seen when each was put on it, the counts,
// and the posting that sets every counted item to its count, writes one movement per correction
// and books the net value against the inventory account, all in one transaction.
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/catalog/stocktake.h"
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/sync/sync_queue_writer.h"
#include "korvi_shared/utils/json.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

// A stocktake that is missing or no longer a draft.
class StocktakeStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StocktakeCount {
    QString itemId;
    double countedQty = 0;  // primary units
    double currentQty = 0;
    double systemQtyAtCount = 0;
    double unitCost = 0;
};

struct StocktakeAdjustment {
    QString itemId;
    double delta = 0;  // counted minus current, primary units
    double unitCost = 0;
    bool movedDuringCount = false;
};

struct StocktakePlan {
    std::vector<StocktakeAdjustment> adjustments;
    double netValue = 0;

    std::vector<StocktakeAdjustment> moved() const;
    bool hasJournalEntry() const;
};

// What posting the counts changes; reads and writes nothing.
StocktakePlan planStocktake(const std::vector<StocktakeCount>& counts);

// What a posting needs of the program's state, taken on the event loop before a worker runs it.
struct StocktakePoster {
    QString userId = QStringLiteral("system");
    QString userName = QStringLiteral("system");
    QString deviceId;       // the row whose journal counter numbers the entry
    QSet<qint64> inFlight;  // queue rows on their way to the cloud when the posting began
    SLanguage language = SLanguage::English;  // the entry's note's, taken on the event loop
};

// What one posting wrote, for the program's connection to follow once it has committed.
struct PostedStocktake {
    StocktakePlan plan;
    QString reference;
    std::optional<JournalEntry> entry;
    QString missingAccount;  // the account whose absence skipped the entry ("124" or "546")
    // Changes that joined a queue row already waiting; the program's connection queues them again
    // when that row went up to the cloud before the commit (see afterPosted).
    using Fold = SyncQueueWriter::Fold;
    std::vector<Fold> folds;
};

// Which lines of a sheet a screen shows: a name search (any letter case) and the not-counted filter.
struct StocktakeLineFilter {
    QString search;
    bool notCountedOnly = false;
};

class StocktakeHelper {
public:
    StocktakeHelper(SqliteDatabase& db, DatabaseService& service);

    std::optional<Stocktake> createStocktake();
    std::optional<Stocktake> findOpenDraft();
    std::optional<Stocktake> findStocktake(const QString& id);
    std::vector<StocktakeLine> findLines(const QString& stocktakeId);
    int addItems(const QString& stocktakeId, const QStringList& itemIds);
    // The newest draft without its lines (a sheet of the whole catalog is read a window at a time).
    std::optional<Stocktake> findOpenDraftHeader();
    // The sheet a window at a time, by item name, and the counts a screen shows beside it.
    std::vector<StocktakeLine> findLinesPage(const QString& stocktakeId, const StocktakeLineFilter& filter, int limit,
                                             int offset);
    qint64 countLines(const QString& stocktakeId, const StocktakeLineFilter& filter = {});
    qint64 countCounted(const QString& stocktakeId);
    // addItems' writing part over any connection (a worker's own for a large catalog), in one
    // transaction with the sheet's stamp; the caller on the program's connection then calls
    // afterItemsAdded, which tells the screens.
    static int addItemsOn(SqliteDatabase& db, const QString& stocktakeId, const QStringList& itemIds);
    // The same for every item of the catalog, in name order, read in one pass.
    static int addCatalogOn(SqliteDatabase& db, const QString& stocktakeId);
    void afterItemsAdded(const QString& stocktakeId);
    // Stores a count and queues its sheet for the cloud (one row per sheet, however many counts).
    void setCount(const QString& lineId, std::optional<double> countedQty, std::optional<QString> unitId);
    StocktakePlan previewPost(const QString& stocktakeId);
    // Throws StocktakeStateError for a missing stocktake or one already posted; nothing is written
    // then, and a failure inside the posting rolls every part of it back.
    StocktakePlan postStocktake(const QString& stocktakeId);
    // The same posting on a worker's own connection (a sheet of thousands of lines takes seconds);
    // the program's caches and listeners follow its commit on the event loop, also when the
    // caller is gone by then. Throws as postStocktake does.
    QCoro::Task<StocktakePlan> postStocktakeOnWorker(QString stocktakeId);
    // The posting's writing part over any connection, in one transaction, and what the program's
    // connection does after its commit.
    static PostedStocktake postStocktakeOn(SqliteDatabase& db, const QString& stocktakeId, const StocktakePoster& poster);
    StocktakePoster poster() const;
    void afterPosted(const PostedStocktake& posted);
    void applyServerUpsert(const Json& document);
    void applyServerDelete(const QString& stocktakeId);

private:
    void requeueTaken(const std::vector<PostedStocktake::Fold>& folds);
    // Tells the stock listeners of every corrected item; a large count a slice per loop turn.
    void notifyStockChanged(std::vector<QString> itemIds);

    SqliteDatabase& _db;
    DatabaseService& _service;
    // Gone with the helper: work finishing later on the loop then leaves the program's state alone.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace korvi
