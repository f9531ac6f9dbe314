/*
 * Logs a cashier in against the linked primary and shows whether that primary answers. check() and
 * submit() start coroutines that wait for the terminal client and return to this object through a
 * QPointer, touching it only while it exists and _shown is set. A login hands the user to the
 * provider and replaces this route with home. unlink() instead clears the link from the device row
 * and the client, then ends the process.
 */
#include "korvi_pos/screens/terminal/pos_login_state.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"

#include <QDebug>

namespace korvi {

PosLoginState::PosLoginState(QObject* parent) : TerminalScreenState(parent) {
    // The name of the primary follows the device row.
    connect(this, &StartupScreenState::contextChanged, this, [this] {
        // contextChanged can come again with the same provider; the unique connection keeps
        // changed() from being emitted several times per update.
        if (_provider) connect(_provider, &AppProvider::changed, this, &PosLoginState::changed, Qt::UniqueConnection);
        Q_EMIT changed();
    });
}

QString PosLoginState::primaryName() const {
    const QString name = device() ? device()->primaryDeviceName.value_or(QString()) : QString();
    return name.isEmpty() ? QStringLiteral("...") : name;
}

void PosLoginState::check() {
    if (!_shown) return;
    // Sent here because the primary no longer knew the session: the reason stays in the box.
    if (const std::optional<bool> revoked = client().takeSessionLoss())
        setError(*revoked ? QStringLiteral("posLoginRevoked") : QStringLiteral("posSessionExpired"));
    _checking = true;
    Q_EMIT changed();
    // Each check gets a new number. If check 1 is still waiting when check 2 starts, the late
    // answer to 1 finds the generation at 2 and is dropped, so _checking stays set until 2 has
    // answered.
    checkFlow(this, &client(), device() ? device()->primaryDeviceId : std::nullopt, ++_checkGeneration);
}

QCoro::Task<void> PosLoginState::checkFlow(QPointer<PosLoginState> self, PosTerminalApiClient* client,
                                           std::optional<QString> expectedId, int generation) {
    auto pinging = client->ping(expectedId);
    const bool answered = co_await std::move(pinging);
    if (!self || !self->_shown || generation != self->_checkGeneration) co_return;
    self->_reachable = answered;
    self->_checking = false;
    Q_EMIT self->changed();
    Q_EMIT self->checked();
}

// Also serves blank input, where no request was made and _busy was not set.
void PosLoginState::fail(const QString& key, const QString& detail) {
    _busy = false;
    setError(key, detail);
    Q_EMIT changed();
    Q_EMIT refused();
}

void PosLoginState::submit(const QString& username, const QString& password) {
    if (_busy || !_shown) return;
    const QString name = username.trimmed();
    if (name.isEmpty() || password.isEmpty()) return fail(QStringLiteral("posLoginRequired"));
    _busy = true;
    setError({});
    Q_EMIT changed();
    loginFlow(this, &client(), name, password);
}

QCoro::Task<void> PosLoginState::loginFlow(QPointer<PosLoginState> self, PosTerminalApiClient* client, QString username,
                                           QString password) {
    try {
        auto login = client->login(username, password);
        const PosLoginOutcome outcome = co_await std::move(login);
        if (!self || !self->_shown) co_return;
        if (!outcome.user) {
            // A primary that no longer knows this terminal is not a wrong password.
            self->fail(outcome.revoked() ? QStringLiteral("posLoginRevoked") : QStringLiteral("posLoginWrong"));
            co_return;
        }
        // Cleared before setUser() and replace(), so a check(), submit() or unlink() triggered by
        // either of them returns at once.
        self->_shown = false;  // replaced by home: no way back
        if (self->_provider) self->_provider->setUser(outcome.user);
        if (self->_router) self->_router->replace(QString::fromLatin1(kHomeRoute));
    } catch (const std::exception& e) {
        if (self && self->_shown) self->fail(QStringLiteral("posLoginUnreachable"), QString::fromUtf8(e.what()));
    }
}

void PosLoginState::unlink() {
    if (!_shown) return;
    try {
        if (device()) {
            Device row = *device();
            row.posTerminalMode = false;
            row.primaryHost.reset();
            row.primaryDeviceId.reset();
            row.primaryDeviceName.reset();
            // The row is stored before clearAll(): if the store fails, the throw skips both
            // clearAll() and the end of the process, and the screen shows the error.
            if (!_provider->databaseService().deviceHelper->updateDevice(row)) throw std::runtime_error("the device row could not be stored");
        }
        client().clearAll();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[pos-login] unlink failed: ") + QString::fromUtf8(e.what());
        setError(QStringLiteral("posLinkError"), QString::fromUtf8(e.what()));
        Q_EMIT changed();
        Q_EMIT unlinkFailed();
        return;
    }
    endProcess(0);
}

}  // namespace korvi
