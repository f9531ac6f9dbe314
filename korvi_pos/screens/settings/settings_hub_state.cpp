/*
 * Works out which settings tabs the current user gets and keeps the selected one in step with
 * them, and also edits the quick amounts. Each provider change rebuilds the tabs from scratch,
 * since a different user may see a different set. Quick amounts are entered in a quantity dialog,
 * rounded to whole numbers and passed to the provider as text; the provider holds the list.
 */
#include "korvi_pos/screens/settings/settings_hub_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/sell/dialogs/line_dialog_models.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/device/permissions.h"

#include <QVariantMap>

#include <cmath>

namespace korvi {

SettingsHubState::SettingsHubState(QObject* parent) : SettingsPageState(parent) {}

void SettingsHubState::providerReady() {
    connect(provider(), &AppProvider::changed, this, &SettingsHubState::rebuild, Qt::UniqueConnection);
    // The first build is done directly, as the connection above only reacts to later changes.
    rebuild();
}

void SettingsHubState::rebuild() {
    // Null stands for no user, and the tab filters receive it as such.
    const User* user = provider() && provider()->user() ? &*provider()->user() : nullptr;
    _tabs = landedSettingsTabs(visibleSettingsTabs(allSettingsTabs(isAdministrator(user)), user));
    // Remembered before sync() fits the selection to the new number of tabs, so that
    // selectionChanged is emitted only if the index or count really moved.
    const int before = _selection.index();
    const int count = _selection.count();
    _selection.sync(int(_tabs.size()));
    Q_EMIT tabsChanged();
    Q_EMIT quicksChanged();
    if (before != _selection.index() || count != _selection.count()) Q_EMIT selectionChanged();
}

QVariantList SettingsHubState::tabs() const {
    QVariantList list;
    for (const SettingsTab& t : _tabs)
        list << QVariantMap{{QStringLiteral("key"), t.key}, {QStringLiteral("icon"), t.icon}, {QStringLiteral("page"), t.page}};
    return list;
}

QUrl SettingsHubState::currentPage() const {
    const int i = _selection.index();
    // An index outside the tabs, as with an empty list, gives an empty URL.
    return i >= 0 && i < int(_tabs.size()) ? _tabs[std::size_t(i)].page : QUrl();
}

bool SettingsHubState::administrator() const { return provider() && isAdministrator(provider()->user() ? &*provider()->user() : nullptr); }

QStringList SettingsHubState::quicks() const { return provider() && provider()->isInitialized() ? provider()->quicks() : QStringList(); }

bool SettingsHubState::isCategorized() const { return provider() && provider()->isCategorized(); }

void SettingsHubState::select(int index) {
    if (_selection.select(index)) Q_EMIT selectionChanged();
}

std::optional<QString> SettingsHubState::quickAmountText(double entered) {
    // 2.5 becomes 3 and -2.5 becomes -3. Infinity and NaN pass through rounding and are caught by
    // the check below, which must come before the cast because converting an out-of-range double
    // to an integer is undefined. The lower limit, -2^63, still fits and is accepted.
    const double whole = std::round(entered);  // halves away from zero
    // 2^63 is the first whole number a signed 64-bit integer cannot hold.
    if (!std::isfinite(whole) || whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) {
        report(logicText("quickAmountTooLarge", QStringLiteral("The amount is too large")), QStringLiteral("error"));
        return std::nullopt;
    }
    return QString::number(qint64(whole));
}

bool SettingsHubState::addQuickAmount(double entered) {
    // The role is checked here as well as in the interface's data, so addQuickFrom() is covered
    // too.
    if (!provider() || !administrator()) return false;
    const std::optional<QString> text = quickAmountText(entered);
    if (!text) return false;
    provider()->addQuick(*text);
    return true;
}

QObject* SettingsHubState::newQuickEntry() {
    return new QuantityDialogModel(logicText("quickActions", QStringLiteral("Quick actions")), 0, false);
}

bool SettingsHubState::addQuickFrom(QObject* entry) {
    auto* model = qobject_cast<QuantityDialogModel*>(entry);
    // A foreign object or an entry without a value stops here, with no message.
    if (!model || !model->value()) return false;
    return addQuickAmount(*model->value());
}

bool SettingsHubState::removeQuick(const QString& amount) {
    if (!provider()) return false;
    provider()->removeQuick(amount);
    return true;
}

void SettingsHubState::setCategorized(bool categorized) {
    if (provider()) provider()->setIsCategorized(categorized);
}

}  // namespace korvi
