/*
 * Backs the settings page for the LAN server that terminals connect to. Most values are read live
 * from the provider and the server on each call, so a single changed signal is enough to refresh
 * the page. Once a provider is set, its change signal is forwarded and the address and terminal
 * list are read for the first time. Switching the server goes through a slow task guarded by a
 * busy flag, while revoking is a direct database call followed by a fresh read of the list.
 */
#include "korvi_pos/screens/settings/pos_server_settings_state.h"

#include "korvi_pos/services/lan/lan_discovery_service.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

namespace {
// Fields are zero-padded to a fixed width, so 9:07 on 5 March 2024 gives "2024-03-05 09:07" in any
// interface language.
QString minuteText(const DateTime& at) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", at.year(), at.month(), at.day(), at.hour(), at.minute());
}
}  // namespace

PosServerSettingsState::PosServerSettingsState(QObject* parent) : SettingsPageState(parent) {}

void PosServerSettingsState::providerReady() {
    // The unique connection keeps a repeated call with the same provider from forwarding each
    // change twice.
    connect(provider(), &AppProvider::changed, this, &PosServerSettingsState::changed, Qt::UniqueConnection);
    Q_EMIT changed();
    refreshIp();
    refreshTerminals();
}

PrimaryServerService& PosServerSettingsState::server() const { return _server ? *_server : PrimaryServerService::instance(); }

bool PosServerSettingsState::running() const { return server().isRunning(); }

int PosServerSettingsState::port() const { return server().port().value_or(kDefaultPort); }

bool PosServerSettingsState::enabled() const { return provider() && provider()->isInitialized() && provider()->posServerEnabled(); }

QString PosServerSettingsState::listeningAddress() const {
    const QString host = _address && !_address->isEmpty() ? *_address : QStringLiteral("...");
    return host + QLatin1Char(':') + QString::number(port());
}

// Revocation wins over the last contact: a revoked terminal that was seen yesterday still shows
// its revocation line.
QString PosServerSettingsState::detailText(bool revoked, const std::optional<DateTime>& revokedAt,
                                           const std::optional<DateTime>& lastSeenAt) {
    // The time is isolated so that it reads left to right inside a right-to-left line.
    if (revoked) {
        if (!revokedAt) return logicText("posTerminalRevoked", QStringLiteral("Revoked"));
        const QString at = isolateLeftToRight(minuteText(*revokedAt));
        return logicText("posTerminalRevokedAt", QStringLiteral("Revoked on %1").arg(at), {at});
    }
    if (!lastSeenAt) return logicText("posTerminalNeverConnected", QStringLiteral("Not connected yet"));
    const QString at = isolateLeftToRight(minuteText(*lastSeenAt));
    return logicText("posTerminalLastSeen", QStringLiteral("Last seen: %1").arg(at), {at});
}

QVariantList PosServerSettingsState::terminalRows() const {
    QVariantList rows;
    for (const PosTerminal& t : _terminals) {
        // A terminal without an id gets an empty string here, which revoke() turns away.
        rows << QVariantMap{{QStringLiteral("id"), t.id.value_or(QString())},
                            {QStringLiteral("nickname"), t.nickname},
                            {QStringLiteral("active"), !t.revokedAt.has_value()},
                            {QStringLiteral("detail"), detailText(t.revokedAt.has_value(), t.revokedAt, t.lastSeenAt)}};
    }
    return rows;
}

void PosServerSettingsState::refreshIp() {
    if (_localIp) {
        _address = _localIp();
    } else {
        LanDiscoveryService discovery;
        _address = discovery.getLocalIp();
    }
    Q_EMIT changed();
}

void PosServerSettingsState::refreshTerminals() {
    DatabaseService* db = database();
    if (!db) return;
    // Signalled before the read so that listeners can show the loading state; the flag drops again
    // whether or not the read throws.
    _loading = true;
    Q_EMIT changed();
    try {
        _terminals = db->posTerminalHelper->findAllTerminals();
    } catch (const std::exception& e) {
        // The previous list stays; the operator finds the cause in the log.
        appLogError(QStringLiteral("settings.posTerminals.load"), QString::fromUtf8(e.what()));
    }
    _loading = false;
    Q_EMIT changed();
}

void PosServerSettingsState::toggle(bool enabled) {
    // The busy flag stays set until the completion callback runs, so a second flip of the switch
    // in between is ignored.
    if (_busy || !provider() || !provider()->isInitialized()) return;
    _busy = true;
    Q_EMIT changed();
    // The task holds a guarded pointer, so a provider destroyed before the work runs is skipped
    // instead of dereferenced.
    QPointer<AppProvider> app(provider());
    runSlow(
        [app, enabled] {
            if (app) app->setPosServerEnabled(enabled);
        },
        [this] {
            // No result is kept here: the signal makes the page read enabled() and running()
            // again, which shows what really took effect.
            _busy = false;
            Q_EMIT changed();
        });
}

void PosServerSettingsState::revoke(const QString& terminalId) {
    DatabaseService* db = database();
    if (!db || terminalId.isEmpty()) return;
    try {
        db->posTerminalHelper->revokeTerminal(terminalId);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("settings.posTerminals.revoke"), QString::fromUtf8(e.what()));
        report(logicText("terminalRevokeFailed", QStringLiteral("Could not revoke the terminal's access. Try again.")),
               QStringLiteral("error"));
    }
    refreshTerminals();
}

}  // namespace korvi
