#pragma once
// The waiter server screen: starts and stops the one stand-alone waiter server of the process and
// shows the address waiter devices open. The server outlives the screen; the screen keeps only its
// busy flag and the text of its last failure.
#include "korvi_pos/screens/settings/settings_page_state.h"

namespace korvi {

class WaiterServer;

class WaiterServerState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // "http://<address>:<port>", empty while no address is bound.
    Q_PROPERTY(QString connectUrl READ connectUrl NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    // Fixed English, as the operators' guides quote it.
    static const QString kBindFailed;

    explicit WaiterServerState(QObject* parent = nullptr);

    bool running() const;
    QString connectUrl() const;
    bool busy() const { return _busy; }
    QString error() const { return _error; }

    // The switch; ignored while a start or stop runs.
    Q_INVOKABLE void toggle(bool on);
    // Puts the address on the clipboard and says so for a second.
    Q_INVOKABLE void copyAddress();

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    WaiterServer* server() const;

    bool _busy = false;
    QString _error;
};

}  // namespace korvi
