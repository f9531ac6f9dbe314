/*
 * Settles which terminal client a screen talks through, which device it sees and how the program
 * ends. The default client and the exit handler are process-wide and looked up at each use, so a
 * new setting also reaches states made earlier, unless a state has its own client.
 */
#include "korvi_pos/screens/terminal/terminal_screen_state.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"

#include <QCoreApplication>
#include <QTimer>

namespace korvi {

namespace {
PosTerminalApiClient*& defaultClient() {
    static PosTerminalApiClient* client = nullptr;
    return client;
}
std::function<void(int)>& processExit() {
    static std::function<void(int)> exit;
    return exit;
}
// Lasting empty value for device() to refer to while no initialized provider is there.
const std::optional<Device> kNoDevice;
}  // namespace

void TerminalScreenState::setDefaultClient(PosTerminalApiClient* client) { defaultClient() = client; }
void TerminalScreenState::setProcessExit(std::function<void(int)> exit) { processExit() = std::move(exit); }

PosTerminalApiClient& TerminalScreenState::client() const {
    if (_client) return *_client;
    if (defaultClient()) return *defaultClient();
    return PosTerminalApiClient::instance();
}

void TerminalScreenState::setError(const QString& key, const QString& detail) {
    _errorKey = key;
    _errorDetail = detail;
}

const std::optional<Device>& TerminalScreenState::device() const { return _provider && _provider->isInitialized() ? _provider->device() : kNoDevice; }

void TerminalScreenState::endProcess(int code) {
    // A handler set through setProcessExit runs at once, inside the caller, unlike the queued exit
    // below.
    if (processExit()) return processExit()(code);
    // After the current event: the caller's own work ends first.
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

}  // namespace korvi
