/*
 * Turns the chosen status, search text and page into one database filter and formats the assets
 * found as rows. Typing only restarts a timer, whose end hands the text to setSearch; a change of
 * status, a new asset and the return from the run screen read the page directly through loadData.
 */
#include "korvi_pos/screens/fixed_assets/fixed_assets_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/device/permissions.h"

#include <QVariantMap>

namespace korvi {

namespace figures = fixed_asset_figures;

FixedAssetsListState::FixedAssetsListState(QObject* parent) : PagedListState(parent) {
    _searchPause.setSingleShot(true);
    _searchPause.setInterval(kSearchPauseMs);
    connect(&_searchPause, &QTimer::timeout, this, [this] { setSearch(_pendingSearch); });
}

bool FixedAssetsListState::canWrite() const {
    const AppProvider* provider = app();
    return provider && provider->isInitialized() && provider->user() &&
           userHas(*provider->user(), QStringLiteral("suppliers"));
}

void FixedAssetsListState::typeSearch(const QString& text) {
    // start() on a running timer begins the wait again: keys at 0, 100 and 250 ms give one search,
    // at 550 ms.
    _pendingSearch = text;
    _searchPause.start();
}

void FixedAssetsListState::chooseStatus(const QString& status) {
    // A status other than these two is ignored as well, so the filter never gets an unknown one
    // from here.
    if (status == _status || (status != QLatin1String("active") && status != QLatin1String("disposed"))) return;
    _status = status;
    // The page on show may not exist under the other status, which can have fewer assets.
    _page = 1;
    loadData();
}

void FixedAssetsListState::assetAdded() {
    _page = 1;
    loadData();
}

// The condition is the object's key and its arguments the value, in the order of the question
// marks. Status "active" with search "van" gives four arguments: "active", then the same pattern
// three times.
Json FixedAssetsListState::pageFilter(const QString& status, const QString& search) {
    std::string where = "status = ?";
    Json args = Json::array({status.toStdString()});
    // Taken as typed, untrimmed: a lone space still searches. "%", "_" and "\" are letters.
    if (!search.isEmpty()) {
        where += " AND (name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\' OR notes LIKE ? ESCAPE '\\')";
        const std::string like = containsPattern(search);
        for (int i = 0; i < 3; ++i) args.push_back(like);
    }
    Json filter = Json::object();
    filter[where] = args;
    return filter;
}

void FixedAssetsListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    readPage(QStringLiteral("fixedAssets.load"), [&] {
        const Json filter = pageFilter(_status, _search);
        // The page and the total use one filter, so they count the same assets. Both reads come
        // before the rows are cleared, so one that throws leaves the old rows in place.
        const auto assets = db->fixedAssetHelper->findFixedAssets(filter, offset());
        _total = db->fixedAssetHelper->countFixedAssets(filter);
        _rows.clear();
        for (const FixedAsset& a : assets) {
            const double book = figures::bookValue(a.acquisitionCost, a.accumulatedDepreciation);
            _rows.append(QVariantMap{{QStringLiteral("id"), a.id.value_or(QString())},
                                     {QStringLiteral("name"), a.name},
                                     {QStringLiteral("category"), a.category},
                                     {QStringLiteral("acquired"), figures::day(a.acquisitionDate)},
                                     {QStringLiteral("cost"), figures::money(a.acquisitionCost)},
                                     {QStringLiteral("accumulated"), figures::money(a.accumulatedDepreciation)},
                                     {QStringLiteral("bookValue"), figures::money(book)},
                                     {QStringLiteral("tone"), figures::bookValueTone(book, a.acquisitionCost)}});
        }
    });
}

void FixedAssetsListState::returned() {
    if (!_awayAtRun) return;
    // Cleared before the read, so one visit to the run screen gives one reload.
    _awayAtRun = false;
    loadData();
}

}  // namespace korvi
