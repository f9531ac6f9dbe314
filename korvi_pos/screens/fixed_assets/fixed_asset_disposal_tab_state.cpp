/*
 * Reads one asset and, once it is no longer active, its disposal journal entry, and turns both
 * into display text. Both setters lead to load(), which fills the two stored optionals that the
 * getters read without touching the database again. canDispose() also looks at the current user,
 * so the provider's own change signal is passed on to the view.
 */
#include "korvi_pos/screens/fixed_assets/fixed_asset_disposal_tab_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_figures.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/fixed_asset_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

QObject* FixedAssetDisposalTabState::providerObject() const { return _provider.data(); }

// The provider and the asset id may arrive in either order: load() does nothing until both are
// usable, so the second setter starts the read. The unique connection keeps a repeated assignment
// of the same provider from signalling twice.
void FixedAssetDisposalTabState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    if (_provider) connect(_provider, &AppProvider::changed, this, &FixedAssetDisposalTabState::changed, Qt::UniqueConnection);
    load();
}

void FixedAssetDisposalTabState::setAssetId(const QString& id) {
    if (id == _assetId) return;
    _assetId = id;
    load();
}

// False while no asset is held, as is canDispose(), so the view must check found() before treating
// the asset as active.
bool FixedAssetDisposalTabState::disposed() const { return _asset && _asset->status != QLatin1String("active"); }

bool FixedAssetDisposalTabState::canDispose() const {
    return _asset && !disposed() && fixedAssetEditor(_provider) != nullptr;
}

QString FixedAssetDisposalTabState::disposalDate() const {
    return _asset && _asset->disposalDate ? fixed_asset_figures::day(*_asset->disposalDate) : QString();
}

// A stored amount of 0 is still formatted; the text is empty only when no proceeds were stored.
QString FixedAssetDisposalTabState::proceeds() const {
    return _asset && _asset->disposalProceeds ? DepreciationRunState::money(*_asset->disposalProceeds) : QString();
}

// An empty text means there is no entry, a dash means the entry exists without a number.
QString FixedAssetDisposalTabState::entryNo() const {
    if (!_entry) return QString();
    return _entry->serialNo.isEmpty() ? QStringLiteral("—") : _entry->serialNo;
}

QString FixedAssetDisposalTabState::notes() const { return _asset ? _asset->disposalNotes.value_or(QString()) : QString(); }

QVariantList FixedAssetDisposalTabState::lines() const {
    QVariantList out;
    if (!_entry) return out;
    const auto shown = [](double amount) { return amount > 0 ? DepreciationRunState::money(amount) : QStringLiteral("-"); };
    for (const JournalEntryLine& line : _entry->lines) {
        out.push_back(QVariantMap{{QStringLiteral("account"), line.accountName},
                                  {QStringLiteral("debit"), shown(line.debit)},
                                  {QStringLiteral("credit"), shown(line.credit)}});
    }
    return out;
}

void FixedAssetDisposalTabState::load() {
    DatabaseService* db = databaseOf(_provider);
    if (!db || _assetId.isEmpty()) return;
    _loading = true;
    Q_EMIT changed();
    std::optional<FixedAsset> asset;
    std::optional<JournalEntry> entry;
    try {
        asset = db->fixedAssetHelper->findFixedAsset(_assetId);
        if (asset && asset->status != QLatin1String("active") && asset->disposalJournalEntryId)
            entry = db->journalEntryHelper->findJournalEntryWithLines(*asset->disposalJournalEntryId);
    } catch (const std::exception& e) {
        // Shown as the asset stood; the disposal entry is left out.
        appLogError(QStringLiteral("fixedAssets.disposal"), QString::fromUtf8(e.what()));
    }
    // If the entry lookup throws, the asset was already read and is still shown, while the entry
    // becomes empty.
    if (asset) _asset = std::move(asset);
    _entry = std::move(entry);
    _loading = false;
    Q_EMIT changed();
}

}  // namespace korvi
