/*
 * Runs the terminal's hub through five coroutines: reading the shift, copying the catalog,
 * toggling the shift, pinging and logging out. Each public request checks _shown and starts its
 * flow with a QPointer to this object, and the flow writes its result back after the client has
 * answered. _loading, _shiftBusy and _loggingOut stop a second tap from starting the same request
 * twice. An exception while reading or toggling the shift sets _reachable to false, and a ping
 * that is answered sets it to true again.
 */
#include "korvi_pos/screens/terminal/pos_terminal_home_state.h"

#include "korvi_pos/pos_terminal/pos_catalog_hydrator.h"
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"

#include <QDebug>

namespace korvi {

PosTerminalHomeState::PosTerminalHomeState(QObject* parent) : TerminalScreenState(parent) {
    // The status card follows the central state (device row and user).
    connect(this, &StartupScreenState::contextChanged, this, [this] {
        // The provider may be announced more than once; the unique connection keeps one link to
        // changed() for it.
        if (_provider) connect(_provider, &AppProvider::changed, this, &PosTerminalHomeState::changed, Qt::UniqueConnection);
        Q_EMIT changed();
    });
}

QString PosTerminalHomeState::primaryName() const {
    const QString name = device() ? device()->primaryDeviceName.value_or(QString()) : QString();
    return name.isEmpty() ? QStringLiteral("...") : name;
}

QString PosTerminalHomeState::userName() const {
    return _provider && _provider->user() ? _provider->user()->name : QStringLiteral("—");
}

// The detail becomes the single argument of the translated text, and an empty one gives no
// argument. Without a root message bar the notice is dropped.
void PosTerminalHomeState::notify(const char* key, const QString& english, const QString& detail) {
    const QStringList args = detail.isEmpty() ? QStringList() : QStringList{detail};
    if (MessageBarModel* bar = rootMessageBar()) bar->show(logicText(key, english, args), QStringLiteral("error"), kNoticeMs);
}

// Does not emit changed() itself: loadFlow() and shiftFlow() do so after calling it, which is when
// QML sees the new _reachable.
void PosTerminalHomeState::networkError(const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    qWarning().noquote() << QStringLiteral("[pos-home] ") + text;
    _reachable = false;
    notify("posLoginUnreachable", QStringLiteral("Could not reach the Primary: ") + text, text);
}

void PosTerminalHomeState::load() {
    if (!_shown) return;
    loadFlow(this, &client());
}

QCoro::Task<void> PosTerminalHomeState::loadFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client) {
    try {
        auto reading = client->fetchCurrentSession();
        const std::optional<Session> current = co_await std::move(reading);
        if (!self || !self->_shown) co_return;
        // An empty answer means that no shift is open. If the read throws, this line is skipped
        // and _shiftOpen keeps its last value.
        self->_shiftOpen = current.has_value();
    } catch (const std::exception& e) {
        if (!self || !self->_shown) co_return;
        self->networkError(e);
    }
    Q_EMIT self->changed();
    Q_EMIT self->settled();
}

void PosTerminalHomeState::openRegister() {
    if (_loading || !_shown || !_provider) return;
    _loading = true;
    Q_EMIT changed();
    registerFlow(this, &client(), _provider);
}

QCoro::Task<void> PosTerminalHomeState::registerFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client,
                                                     QPointer<AppProvider> provider) {
    // Stays false when the provider is gone, so that case ends in the same notice as a failed
    // copy.
    bool copied = false;
    if (provider) {
        // The hydrator lives in the coroutine's frame, so it lasts across the wait; it works on
        // the client and the provider's database for that whole time.
        PosCatalogHydrator hydrator(*client, provider->databaseService());
        auto hydrating = hydrator.hydrate();
        copied = co_await std::move(hydrating);
    }
    if (!self || !self->_shown) co_return;
    // Released before the route is pushed, so the register can be opened again when the user comes
    // back to this screen.
    self->_loading = false;
    Q_EMIT self->changed();
    if (copied) {
        if (self->_router) self->_router->push(QString::fromLatin1(kRegisterRoute));
    } else {
        self->notify("posHomeHydrationFailed", QStringLiteral("Could not load the data from the Primary. Check the connection."));
    }
    Q_EMIT self->settled();
}

void PosTerminalHomeState::toggleShift() {
    if (_shiftBusy || !_shown) return;
    _shiftBusy = true;
    Q_EMIT changed();
    shiftFlow(this, &client(), _shiftOpen);
}

// open is the state at the moment of the tap and decides the direction; nowOpen changes only when
// the primary confirms. With open true and a refused close, nowOpen stays true and no notice is
// shown; with open false and no session returned, it stays false.
QCoro::Task<void> PosTerminalHomeState::shiftFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client, bool open) {
    bool nowOpen = open;
    std::optional<QString> failure;
    try {
        if (open) {
            auto closing = client->closeSession();
            // Refused (another user's shift: 404): it stays open.
            if (co_await std::move(closing)) nowOpen = false;
        } else {
            auto opening = client->openSession();
            const std::optional<Session> started = co_await std::move(opening);
            if (started) nowOpen = true;
        }
    } catch (const std::exception& e) {
        // Only the text is kept here, so that the check on self and the release of _shiftBusy
        // below serve success and failure alike.
        failure = QString::fromUtf8(e.what());
    }
    if (!self || !self->_shown) co_return;
    self->_shiftOpen = nowOpen;
    self->_shiftBusy = false;
    if (failure) self->networkError(std::runtime_error(failure->toStdString()));
    Q_EMIT self->changed();
    Q_EMIT self->settled();
}

void PosTerminalHomeState::refresh() {
    if (!_shown) return;
    refreshFlow(this, &client(), device() ? device()->primaryDeviceId : std::nullopt);
}

QCoro::Task<void> PosTerminalHomeState::refreshFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client,
                                                    std::optional<QString> expectedId) {
    auto pinging = client->ping(expectedId);
    const bool answered = co_await std::move(pinging);
    if (!self || !self->_shown) co_return;
    self->_reachable = answered;
    Q_EMIT self->changed();
    Q_EMIT self->settled();
}

void PosTerminalHomeState::logout() {
    if (_loggingOut || !_shown) return;
    _loggingOut = true;
    logoutFlow(this, &client());
}

QCoro::Task<void> PosTerminalHomeState::logoutFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client) {
    // The primary forgets the session first, so the token is worth nothing from here on.
    try {
        auto ending = client->logout();
        if (!co_await std::move(ending)) qWarning().noquote() << QStringLiteral("[pos-home] the primary did not end the session");
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[pos-home] logout: ") + QString::fromUtf8(e.what());
    }
    // Done before self is checked, so the token is dropped even if the screen was destroyed during
    // the wait, and also when the primary refused or could not be reached.
    client->sessionToken.reset();
    // Unlike the other flows this one does not test _shown: a log-out once begun is carried
    // through even if the screen was hidden meanwhile.
    if (!self) co_return;
    self->_shown = false;
    if (self->_provider) self->_provider->setUser(std::nullopt);
    if (self->_router) self->_router->replace(QString::fromLatin1(kLoginRoute));
}

}  // namespace korvi
