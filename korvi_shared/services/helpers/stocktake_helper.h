#pragma once
// Stock counts: a draft sheet of items with the stock seen when each was put on it, the counts,
// and the posting that sets every counted item to its count, writes one movement per correction
// and books the net value against the inventory account, all in one transaction.
#include "korvi_shared/models/journal_entry.h"
#include "korvi_shared/models/stocktake.h"
#include "korvi_shared/utils/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
    void setCount(const QString& lineId, std::optional<double> countedQty, std::optional<QString> unitId);
    StocktakePlan previewPost(const QString& stocktakeId);
    // Throws StocktakeStateError for a missing stocktake or one already posted; nothing is written
    // then, and a failure inside the posting rolls every part of it back.
    StocktakePlan postStocktake(const QString& stocktakeId);
    void applyServerUpsert(const Json& document);
    void applyServerDelete(const QString& stocktakeId);

private:
    void touch(const QString& stocktakeId);
    std::vector<StocktakeCount> buildCounts(const QString& stocktakeId);
    double factorForUnit(const QString& itemId, const std::optional<QString>& unitId);
    std::optional<QString> primaryUnitId(const QString& itemId);
    double purchasePrice(const QString& itemId, QHash<QString, double>& cache);
    JournalEntry buildJournalEntry(const QString& narration, const QString& userId, const QString& userName,
                                   double netValue) const;
    // Claims the draft: true only when this call turned it from "draft" to "posted".
    bool claimDraft(const QString& stocktakeId);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
