/*
 * Edits the two disposal accounts in memory and writes them to the device row on save. load fills
 * the pickers and sets both choices from the row, the choose methods replace a choice from the
 * same account list, and save checks user and choices again before writing.
 */
#include "korvi_pos/screens/fixed_assets/fixed_assets_defaults_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_pos/screens/fixed_assets/fixed_asset_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

QObject* FixedAssetsDefaultsState::providerObject() const { return _provider.data(); }

void FixedAssetsDefaultsState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    // canSave depends on the signed-in user, so a provider change is passed on. The unique
    // connection keeps it to one signal when the same provider is set twice.
    if (_provider) connect(_provider, &AppProvider::changed, this, &FixedAssetsDefaultsState::changed, Qt::UniqueConnection);
    load();
}

void FixedAssetsDefaultsState::setClock(std::function<DateTime()> clock) { _clock = std::move(clock); }

QVariantMap FixedAssetsDefaultsState::gainAccountMap() const { return _gain ? accountPickerMap(*_gain) : QVariantMap(); }

QVariantMap FixedAssetsDefaultsState::lossAccountMap() const { return _loss ? accountPickerMap(*_loss) : QVariantMap(); }

bool FixedAssetsDefaultsState::canSave() const {
    return !_saving && _gain && _loss && fixedAssetEditor(_provider) != nullptr;
}

void FixedAssetsDefaultsState::load() {
    DatabaseService* db = databaseOf(_provider);
    if (!db) return;
    _accounts = postingAccountsOf(chartByNumber(*db));
    _accountMaps = pickerMaps(_accounts);
    // A stored id that is not among the posting accounts, such as that of a group, gives no
    // choice, and stored then stays false. A reload also replaces choices not yet saved.
    _gain = db->device ? accountWithId(_accounts, db->device->gainOnDisposalAccountId) : std::nullopt;
    _loss = db->device ? accountWithId(_accounts, db->device->lossOnDisposalAccountId) : std::nullopt;
    _stored = _gain && _loss;
    _loading = false;
    Q_EMIT accountsChanged();
    Q_EMIT changed();
}

void FixedAssetsDefaultsState::chooseGain(const QString& accountId) {
    // An id that is not in the list clears the choice just as an empty one does.
    _gain = accountWithId(_accounts, accountId);
    Q_EMIT changed();
}

void FixedAssetsDefaultsState::chooseLoss(const QString& accountId) {
    _loss = accountWithId(_accounts, accountId);
    Q_EMIT changed();
}

bool FixedAssetsDefaultsState::save() {
    DatabaseService* db = databaseOf(_provider);
    if (!db || _saving || !_gain || !_loss || !db->device) return false;
    if (!fixedAssetEditor(_provider)) {
        _error = logicText("fixedAssetsNeedSuppliers", QStringLiteral("This needs a signed-in user with the suppliers permission"));
        Q_EMIT changed();
        return false;
    }
    // Announced before the write, so canSave is already false while it runs.
    _saving = true;
    _error.clear();
    Q_EMIT changed();
    // A copy: the cached row changes only once the write has gone through.
    Device device = *db->device;
    device.gainOnDisposalAccountId = _gain->id;
    device.lossOnDisposalAccountId = _loss->id;
    std::optional<Device> stored;
    try {
        stored = db->deviceHelper->updateDevice(device);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("fixedAssets.defaults"), QString::fromUtf8(e.what()));
    }
    _saving = false;
    // Empty both when the helper returned no row and when it threw, so the two share one message.
    if (!stored) {
        _error = logicText("errorSaving", QStringLiteral("Error saving"));
        Q_EMIT changed();
        return false;
    }
    const DateTime now = _clock ? _clock() : DateTime::now();
    // Skips the 11 characters of date and "T": "2024-05-03T14:07:09" gives "14:07:09".
    _savedAt = QString::fromStdString(now.toLocal().toIso().substr(11, 8));
    _stored = true;
    Q_EMIT changed();
    return true;
}

}  // namespace korvi
