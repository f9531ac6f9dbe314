/*
 * Makes one code per instance, draws it as a QR symbol and waits on the recovery channel for an
 * event named by that code. attach() can be called repeatedly: it refreshes the online flag and
 * registers the handler once a socket exists. From then on answered() stores an arriving record
 * and opens the next screen.
 */
#include "korvi_pos/screens/startup/reconnect_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/startup/ceremony_frame.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/platform/barcode_symbol.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/socket_io_client.h"
#include "korvi_shared/sync/sync_service.h"

#include <QUuid>

namespace korvi {

ReconnectState::ReconnectState(QObject* parent)
    : StartupScreenState(parent), _code(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()) {
    // If encoding fails, qrModules stays 0 and the bar list stays empty, while the text code is
    // still available.
    if (const auto qr = platform::BarcodeSymbol::encode(platform::BarcodeSymbol::Kind::Qr, _code)) {
        _qrModules = int(qr->width);
        for (const QRectF& bar : qr->bars) _qrBars << QVariant(QVariantList{bar.x(), bar.y(), bar.width(), bar.height()});
    }
}

// The lambdas keep a reference to sync, so it must outlive the channel; the socket is fetched anew
// on each call because it can be null.
RecoveryChannel RecoveryChannel::of(SyncService& sync) {
    RecoveryChannel channel;
    channel.exists = [&sync] { return sync.recoverySocket() != nullptr; };
    channel.connected = [&sync] { return sync.recoverySocket() && sync.recoverySocket()->connected(); };
    channel.on = [&sync](const QString& event, std::function<void(const Json&)> handler) {
        if (SocketIoClient* socket = sync.recoverySocket()) socket->on(event, std::move(handler));
    };
    channel.handleDeviceRecovery = [&sync](Json record) { return sync.handleDeviceRecovery(std::move(record)); };
    return channel;
}

QString ReconnectState::displayFormOf(const QString& code) {
    QString shown = code.toUpper();
    shown.replace(QLatin1Char('-'), QStringLiteral(" \u2013 "));
    return shown;
}

QString ReconnectState::displayCode() const { return displayFormOf(_code); }

void ReconnectState::attach() {
    // A channel set beforehand wins; without one, the provider's is built on the first call that
    // finds a provider.
    if (!_channel.exists && _provider) _channel = RecoveryChannel::of(_provider->databaseService().syncService());
    const bool exists = _channel.exists && _channel.exists();
    const bool online = exists && _channel.connected && _channel.connected();
    if (online != _online) {
        _online = online;
        Q_EMIT changed();
    }
    // _listening stays false until a socket exists, so a later attach() tries again.
    if (!exists || _listening || !_channel.on) return;
    _listening = true;
    QPointer<ReconnectState> self(this);
    _channel.on(_code, [self](const Json& record) {
        if (self) self->answered(record);
    });
}

// The record is taken by value because the coroutine can outlast the reference its caller was
// given.
QCoro::Task<void> ReconnectState::answered(Json record) {
    if (!_channel.handleDeviceRecovery) co_return;
    QPointer<ReconnectState> self(this);
    // Named: GCC 12 destroys temporaries inside a co_await expression too early.
    QCoro::Task<bool> storing = _channel.handleDeviceRecovery(std::move(record));
    const bool stored = co_await storing;
    // A record that could not be stored leaves the code valid: the device keeps waiting.
    if (!self || !stored || !_shown) co_return;
    if (_openRecovery) _openRecovery();
    else if (_router) _router->push(QStringLiteral("/recovery"));
}

void ReconnectState::copyCode(const QString& notice) { CeremonyFrame::copy(_code, notice); }

}  // namespace korvi
