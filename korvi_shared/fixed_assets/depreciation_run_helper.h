#pragma once
// The table service of `depreciation_runs` and the monthly straight-line depreciation: a preview
// of a month, and the run that posts one journal entry for every asset whose month is due. A
// month is run per asset: a month run for some assets stays open for the others.
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/utils/json.h"

#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

// A run that cannot go ahead: what() is "no_eligible_assets", "je_post_failed" or "future_month".
class DepreciationStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DepreciationRunPreviewRow {
    FixedAsset asset;
    qint64 monthsDone = 0;  // whole months already depreciated
    double amount = 0;      // this month's charge
    double bookBefore = 0;  // cost − accumulated depreciation
    double bookAfter = 0;   // bookBefore − amount
    QStringList dueMonths;  // "yyyy-MM" of the asset's months not yet run, up to the previewed one
};

// One month of an asset's planned schedule.
struct DepreciationScheduleRow {
    int year = 0;
    int month = 0;
    double charge = 0;
    double accumulated = 0;  // depreciated up to and including this month
    double bookValue = 0;    // cost − accumulated
};

class DepreciationRunHelper {
public:
    static constexpr int kMaxScheduleRows = 2400;

    DepreciationRunHelper(SqliteDatabase& db, DatabaseService& service);

    // The month's charge of every active asset acquired before the month began whose month has
    // not been run; assets with nothing left to depreciate are left out. Amounts are not rounded.
    std::vector<DepreciationRunPreviewRow> previewRun(int year, int month);
    // Posts the month for the assets still due in it: the entry, the assets' accumulated
    // depreciation and the run record in one transaction. When no asset is due and the month
    // already has a run, that run is returned and nothing is posted. A month before the shop's
    // open period is posted on that period's first day, its note naming the month.
    DepreciationRun runDepreciation(int year, int month, const QString& userId, const QString& userName);
    // Whether the month may be run at `now`: it has ended, or this is its last day.
    static bool isMonthRunnable(int year, int month, const DateTime& now);
    // The earliest month {year, month} that may be run at `now` in which an asset is still due.
    std::optional<std::pair<int, int>> firstMonthDue(const DateTime& now);
    // The month's latest run, whichever assets it covered.
    std::optional<DepreciationRun> findRunForMonth(int year, int month);
    // Whether the asset's depreciation of the month was posted by a run.
    bool isMonthRunFor(const QString& assetId, int year, int month);
    std::vector<DepreciationRun> findDepreciationRuns(int limit, int offset = 0);

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    // The charge of one asset in a month, before the eligibility of its acquisition date: the
    // month's rounded share of cost − salvage, at most what is left. In whole cents.
    static double monthlyCharge(const FixedAsset& asset);
    // The charge the asset's plan holds for the month, at most what is left to depreciate (the
    // last month of the life: all that is left); 0 for a month outside the plan. In whole cents.
    static double chargeForMonth(const FixedAsset& asset, int year, int month);
    // The asset's plan from the month after its acquisition: each month the charge a run would
    // post, counted from nothing depreciated, over the useful life (at most 2,400 months). Each
    // month is rounded to the cent once and the last takes what is left, so the plan adds up to
    // cost − salvage exactly. The stored accumulated depreciation and the status play no part.
    static std::vector<DepreciationScheduleRow> plannedSchedule(const FixedAsset& asset);
    // The months {year, month} of the asset's plan before the month of `date` that no run has
    // posted for the asset yet while it still has something to depreciate; only months a run can
    // still be made for (the year of `today` and the two before it).
    std::vector<std::pair<int, int>> monthsDueBefore(const FixedAsset& asset, const DateTime& date, const DateTime& today);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
