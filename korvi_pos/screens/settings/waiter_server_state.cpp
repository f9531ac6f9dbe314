/*
 * Switches the waiter server on and off and exposes its state to the view. Running state and
 * address are read from the server on demand, so they cannot drift from it; the provider's change
 * signal makes the view read them again.
 */
#include "korvi_pos/screens/settings/waiter_server_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_pos/services/lan/waiter_server.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

namespace korvi {

const QString WaiterServerState::kBindFailed = QStringLiteral("Could not bind to a LAN address. Check connection / firewall.");

WaiterServerState::WaiterServerState(QObject* parent) : SettingsPageState(parent) {}

void WaiterServerState::providerReady() {
    // providerReady can run more than once; a unique connection keeps one change from being
    // signalled twice.
    connect(provider(), &AppProvider::changed, this, &WaiterServerState::changed, Qt::UniqueConnection);
    Q_EMIT changed();
}

WaiterServer* WaiterServerState::server() const { return database() ? &provider()->waiterServer() : nullptr; }

bool WaiterServerState::running() const { return server() && server()->isRunning(); }

QString WaiterServerState::connectUrl() const {
    const WaiterServer* s = server();
    return s && s->isRunning() ? s->connectUrl().value_or(QString()) : QString();
}

void WaiterServerState::toggle(bool on) {
    if (_busy || !server()) return;
    _busy = true;
    _error.clear();
    Q_EMIT changed();
    // Shared by both closures: work writes the failure text, done reads it.
    auto failure = std::make_shared<QString>();
    QPointer<AppProvider> app(provider());
    // The first closure can run after the page is gone, so it captures the provider weakly and
    // never the page. It also catches exceptions, since one escaping would skip the second closure
    // and leave the switch busy.
    runSlow(
        [app, on, failure] {
            if (!app) return;
            try {
                WaiterServer& waiter = app->waiterServer();
                if (!on) {
                    waiter.stop();
                } else if (!waiter.start()) {
                    *failure = kBindFailed;
                }
            } catch (const std::exception& e) {
                *failure = QString::fromUtf8(e.what());
            }
        },
        [this, failure] {
            _error = *failure;
            _busy = false;
            Q_EMIT changed();
        });
}

void WaiterServerState::copyAddress() {
    const QString url = connectUrl();
    if (url.isEmpty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(url);
    report(logicText("copyToClipboard", QStringLiteral("Copy")), QStringLiteral("info"), 1000);
}

}  // namespace korvi
