/*
 * Lists three repair markers from the local settings store for the settings page and clears one on
 * request. heals() reads the markers afresh on each call and splits them with parseMarker(), so no
 * copy is kept here that could go stale. forget() removes a marker and then emits changed(), which
 * makes the page read the list again.
 */
#include "korvi_pos/screens/settings/advanced_settings_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/local_shared.h"

#include <QVariantMap>

#include <algorithm>

namespace korvi {

// The first string is the key under which the marker is read and cleared, so altering it cuts the
// row off from its stored marker. The other two are text keys for the page, not the texts
// themselves.
const std::array<AdvancedSettingsState::Heal, 3> AdvancedSettingsState::kHeals{{
    {"primary_unit_conversion_heal", "healPrimaryUnitConversionTitle", "healPrimaryUnitConversionDesc"},
    {"account_sync_backfill", "healAccountSyncBackfillTitle", "healAccountSyncBackfillDesc"},
    {"v1.5.3_balance_heal", "healBalanceTitle", "healBalanceDesc"},
}};

AdvancedSettingsState::AdvancedSettingsState(QObject* parent) : SettingsPageState(parent) {}

void AdvancedSettingsState::providerReady() { Q_EMIT changed(); }

// "7@ABCDEFGHIJKL@x" gives version "7" and date "ABCDEFGHIJ": the second "@" ends the date part
// before it is cut to 10. Without an "@" the date stays unset.
AdvancedSettingsState::MarkerInfo AdvancedSettingsState::parseMarker(const QString& raw) {
    const qsizetype at = raw.indexOf(QLatin1Char('@'));
    if (at < 0) return {raw, std::nullopt};
    const QString rest = raw.mid(at + 1);
    return {raw.left(at), rest.section(QLatin1Char('@'), 0, 0).left(10)};
}

QVariantList AdvancedSettingsState::heals() const {
    QVariantList rows;
    // Without a provider or store the rows still appear, each as not applied.
    const LocalShared* store = provider() ? provider()->settingsStore() : nullptr;
    for (const Heal& h : kHeals) {
        const QString name = QString::fromLatin1(h.name);
        const std::optional<QString> raw = store ? HealMarker::raw(*store, name) : std::nullopt;
        const MarkerInfo info = raw ? parseMarker(*raw) : MarkerInfo{};
        // Applied depends on the marker being there, not on its content, so an empty marker counts
        // too. Missing parts go out as empty strings.
        rows << QVariantMap{{QStringLiteral("name"), name},
                            {QStringLiteral("titleKey"), QString::fromLatin1(h.titleKey)},
                            {QStringLiteral("descriptionKey"), QString::fromLatin1(h.descriptionKey)},
                            {QStringLiteral("applied"), raw.has_value()},
                            {QStringLiteral("version"), info.version.value_or(QString())},
                            {QStringLiteral("date"), info.date.value_or(QString())}};
    }
    return rows;
}

void AdvancedSettingsState::forget(const QString& name, const QString& title) {
    LocalShared* store = provider() ? provider()->settingsStore() : nullptr;
    if (!store) return;
    // Only the three repairs the page lists can be cleared from here.
    const bool listed = std::any_of(kHeals.begin(), kHeals.end(), [&](const Heal& h) { return name == QLatin1String(h.name); });
    if (!listed) return;
    // A failed removal is logged with the marker's name and leaves without changed(), as the list
    // is still the same.
    if (!HealMarker::forget(*store, name)) {
        appLogError(QStringLiteral("settings.heal.forget"), name);
        report(logicText("failedToSaveSetting", QStringLiteral("Failed to save setting. Try again.")), QStringLiteral("error"));
        return;
    }
    Q_EMIT changed();
    report(logicText("markerClearedSnack", QStringLiteral("Cleared \"%1\". Restart to run the migration.").arg(title), {title}),
           QStringLiteral("warning"));
}

}  // namespace korvi
