/*
 * Presents one fixed asset and its planned depreciation as text ready for display. Both setters
 * end in reload, which does nothing until there is a database and an asset id, so they can be
 * called in either order. reload fills _asset and _schedule together; the getters format from
 * _asset and give zero amounts or empty text while it is unset.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_detail_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/device/permissions.h"

#include <QVariantMap>

namespace korvi {

namespace figures = fixed_asset_figures;

QObject* FixedAssetDetailState::providerObject() const { return _provider.data(); }

void FixedAssetDetailState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
    reload();
}

void FixedAssetDetailState::setAssetId(const QString& id) {
    if (id == _assetId) return;
    _assetId = id;
    // The previous asset is dropped before the new one is read. If that read fails or finds
    // nothing, the screen shows no asset instead of the old figures under a new id.
    _asset.reset();
    _schedule.clear();
    Q_EMIT changed();
    reload();
}

bool FixedAssetDetailState::canEdit() const {
    // A disposed asset's record is closed: its entries are posted, nothing of it is edited.
    return active() && _provider && _provider->isInitialized() && _provider->user() &&
           userHas(*_provider->user(), QStringLiteral("suppliers"));
}

double FixedAssetDetailState::bookAmount() const {
    return _asset ? figures::bookValue(_asset->acquisitionCost, _asset->accumulatedDepreciation) : 0;
}

QString FixedAssetDetailState::bookValue() const { return figures::money(bookAmount()); }

QString FixedAssetDetailState::bookTone() const { return figures::bookValueTone(bookAmount(), _asset ? _asset->acquisitionCost : 0); }

QString FixedAssetDetailState::cost() const { return figures::money(_asset ? _asset->acquisitionCost : 0); }

QString FixedAssetDetailState::accumulated() const { return figures::money(_asset ? _asset->accumulatedDepreciation : 0); }

QString FixedAssetDetailState::acquired() const { return _asset ? figures::day(_asset->acquisitionDate) : QString(); }

QString FixedAssetDetailState::salvage() const { return figures::money(_asset ? _asset->salvageValue : 0); }

QVariantList FixedAssetDetailState::scheduleRows(const FixedAsset& asset) {
    QVariantList rows;
    // A disposed asset is depreciated no more: its plan ends with the month before the disposal.
    std::optional<int> endMonth;
    // Without a disposal date there is no month to stop at, so the plan is listed in full.
    if (asset.status != QLatin1String("active") && asset.disposalDate) {
        const DateTime disposed = asset.disposalDate->toLocal();
        // One number per month makes dates comparable across years: 2024-12 is 24300 and 2025-01
        // is 24301.
        endMonth = disposed.year() * 12 + disposed.month();
    }
    for (const DepreciationScheduleRow& r : DepreciationRunHelper::plannedSchedule(asset)) {
        // The disposal month itself is left out: for a disposal in 2025-03 the last row is
        // 2025-02. Stopping at the first such row relies on the plan being in month order.
        if (endMonth && r.year * 12 + r.month >= *endMonth) break;
        rows.append(QVariantMap{{QStringLiteral("ym"), QStringLiteral("%1-%2").arg(r.year).arg(r.month, 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("charge"), figures::money(r.charge)},
                                {QStringLiteral("accumulated"), figures::money(r.accumulated)},
                                {QStringLiteral("bookValue"), figures::money(r.bookValue)},
                                {QStringLiteral("positive"), r.bookValue > 0}});
    }
    return rows;
}

void FixedAssetDetailState::reload() {
    DatabaseService* db = databaseOf(_provider.data());
    if (!db || _assetId.isEmpty()) return;
    try {
        // Read into a local first, so an asset that is not found leaves the shown record and
        // schedule untouched, and no signal is sent.
        auto read = db->fixedAssetHelper->findFixedAsset(_assetId);
        if (!read) return;
        _asset = std::move(read);
        _schedule = scheduleRows(*_asset);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssetDetail.reload"), QString::fromUtf8(e.what()));
        return;
    }
    Q_EMIT changed();
}

}  // namespace korvi
