#pragma once
// What the terminal's screens share: the central state and router (set by the view), the
// process-wide terminal client (tests hand their own), the "still shown" rule for answers that
// come back after the view went, and the end of the process after linking or unlinking.
#include "korvi_pos/screens/startup/startup_screen_state.h"
#include "korvi_shared/device/device.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class PosTerminalApiClient;

class TerminalScreenState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
public:
    using StartupScreenState::StartupScreenState;

    // Tests: the client every state made afterwards talks through (null: the process's own),
    // and what ending the process does (default: the event loop returns the code).
    static void setDefaultClient(PosTerminalApiClient* client);
    static void setProcessExit(std::function<void(int)> exit);

    PosTerminalApiClient& client() const;
    void setClient(PosTerminalApiClient* client) { _client = client; }

    // The message shown in the red box: a string-table key, with the text its "{…}" takes.
    QString errorKey() const { return _errorKey; }
    QString errorDetail() const { return _errorDetail; }

    // The view is gone: answers arriving later change nothing.
    Q_INVOKABLE void stop() { _shown = false; }
    bool shown() const { return _shown; }

Q_SIGNALS:
    void changed();

protected:
    void setError(const QString& key, const QString& detail = {});
    const std::optional<Device>& device() const;
    static void endProcess(int code);

    bool _shown = true;

private:
    PosTerminalApiClient* _client = nullptr;
    QString _errorKey;
    QString _errorDetail;
};

}  // namespace korvi
