#pragma once
// The table service of `depreciation_runs` and the monthly straight-line depreciation: a preview
// of a month, and the run that posts one journal entry for every eligible asset.
#include "korvi_shared/models/depreciation_run.h"
#include "korvi_shared/models/fixed_asset.h"
#include "korvi_shared/utils/json.h"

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

    // The month's charge of every active asset acquired before the month began; assets with
    // nothing left to depreciate are left out. Amounts are not rounded.
    std::vector<DepreciationRunPreviewRow> previewRun(int year, int month);
    // Posts the month once: the entry, the assets' accumulated depreciation and the run record in
    // one transaction. A month that already has a run returns that run and posts nothing.
    DepreciationRun runDepreciation(int year, int month, const QString& userId, const QString& userName);
    std::optional<DepreciationRun> findRunForMonth(int year, int month);
    std::vector<DepreciationRun> findDepreciationRuns(int limit, int offset = 0);

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

    // The charge of one asset in a month, before the eligibility of its acquisition date.
    static double monthlyCharge(const FixedAsset& asset);
    // The asset's plan from the month after its acquisition: each month the charge a run would
    // post, counted from nothing depreciated, at most twice the useful life (and 2,400) months.
    // The stored accumulated depreciation and the status play no part.
    static std::vector<DepreciationScheduleRow> plannedSchedule(const FixedAsset& asset);
    // The months {year, month} before the month of `date`, from the month after the asset's
    // acquisition, that have no run yet while the asset still has something to depreciate; only
    // months a run can still be made for (the year of `today` and the two before it).
    std::vector<std::pair<int, int>> monthsDueBefore(const FixedAsset& asset, const DateTime& date, const DateTime& today);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
