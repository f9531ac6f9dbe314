/*
 * Shows one asset's depreciation in two stages: the asset row is looked up on the calling thread
 * for its expense account, then the postings are searched through a separate connection. Setting
 * the provider or a different asset id starts a load, and one runs only when both are there. Each
 * load that runs takes a number from _generation, and apply drops an answer whose number is no
 * longer current.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_postings_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QFutureWatcher>

namespace korvi {

QObject* FixedAssetPostingsState::providerObject() const { return _provider.data(); }

void FixedAssetPostingsState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
    load();
}

void FixedAssetPostingsState::setAssetId(const QString& id) {
    if (id == _assetId) return;
    _assetId = id;
    // The old rows go before the load: a failed read keeps what is shown, which would otherwise be
    // another asset's postings.
    _postings.clear();
    Q_EMIT changed();
    load();
}

QVariantList FixedAssetPostingsState::rows() const {
    QVariantList out;
    for (const DepreciationPosting& p : _postings) {
        out.push_back(QVariantMap{{QStringLiteral("date"), fixed_asset_figures::day(p.date)},
                                  {QStringLiteral("account"), p.accountName},
                                  {QStringLiteral("amount"), DepreciationRunState::money(p.amount)}});
    }
    return out;
}

void FixedAssetPostingsState::load() {
    DatabaseService* db = databaseOf(_provider);
    if (!db || _assetId.isEmpty()) return;
    const quint64 generation = ++_generation;
    std::optional<FixedAsset> asset;
    try {
        asset = db->fixedAssetHelper->findFixedAsset(_assetId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssets.postings"), QString::fromUtf8(e.what()));
    }
    // No such asset and a lookup that threw end alike: the rows stay, and loaded is still emitted.
    if (!asset) {
        apply(generation, {}, true);
        return;
    }
    _loading = true;
    Q_EMIT changed();
    // Copied into locals, so the reading lambda captures values and never touches this object.
    const QString assetId = _assetId, expense = asset->deprExpenseAccountId;
    auto* watcher = new QFutureWatcher<std::vector<DepreciationPosting>>(this);
    // Connected before setFuture, so that even a read that ends at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        try {
            apply(generation, watcher->result(), false);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("fixedAssets.postings"), QString::fromUtf8(e.what()));
            apply(generation, {}, true);
        }
    });
    watcher->setFuture(runOnOwnConnection<std::vector<DepreciationPosting>>(
        db->database().path(),
        [assetId, expense](SqliteDatabase& own) { return findDepreciationPostings(own, assetId, expense); }));
}

void FixedAssetPostingsState::apply(quint64 generation, std::vector<DepreciationPosting> postings, bool failed) {
    // With loads 1 and 2 started, answer 1 finds _generation at 2 and is dropped; loading stays
    // true until answer 2.
    if (generation != _generation) return;  // a newer load is on its way
    // A failed read keeps what was shown.
    if (!failed) _postings = std::move(postings);
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();
}

}  // namespace korvi
