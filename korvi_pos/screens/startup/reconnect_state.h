#pragma once
// Route "/reconnect": links an installation without a device row to its record at the cloud.
// The screen shows a one-time code (a version-4 UUID, made once per screen) as text and as a QR
// symbol, listens once for the cloud's answer named by that code, hands the answer's device
// record to the device-recovery handler and, when that stored it, opens "/recovery" on top.
#include "korvi_shared/utils/json.h"

#include <QCoro/QCoroTask>
#include "korvi_pos/screens/startup/startup_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

namespace korvi {

class AppProvider;
class Router;
class SyncService;

// Where the cloud's answers arrive (the recovery socket), behind a seam of its own.
struct RecoveryChannel {
    std::function<bool()> exists;
    std::function<bool()> connected;
    // Registers `handler` for the event named `event`.
    std::function<void(const QString& event, std::function<void(const Json&)> handler)> on;
    // Stores the device record as this installation's device row; true when stored.
    std::function<QCoro::Task<bool>(Json record)> handleDeviceRecovery;

    // The program's: the recovery socket of `sync` as it is at each call.
    static RecoveryChannel of(SyncService& sync);
};

class ReconnectState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(QString code READ code CONSTANT)
    Q_PROPERTY(QString displayCode READ displayCode CONSTANT)
    Q_PROPERTY(int qrModules READ qrModules CONSTANT)
    Q_PROPERTY(QVariantList qrBars READ qrBars CONSTANT)
    Q_PROPERTY(bool online READ online NOTIFY changed)
public:
    explicit ReconnectState(QObject* parent = nullptr);

    // Lower case with "-", exactly as made: what is copied and encoded.
    QString code() const { return _code; }
    // Upper case, each "-" shown as " – ".
    QString displayCode() const;
    static QString displayFormOf(const QString& code);
    // The QR symbol of the code: its side in modules and its dark squares as [x, y, w, h].
    int qrModules() const { return _qrModules; }
    QVariantList qrBars() const { return _qrBars; }
    bool online() const { return _online; }

    void setChannel(RecoveryChannel channel) { _channel = std::move(channel); }
    void setOpenRecovery(std::function<void()> open) { _openRecovery = std::move(open); }

    // Called at every build: reads the connection and registers the one handler once.
    Q_INVOKABLE void attach();
    // The copy button: the code on the clipboard and `notice` ("Recovery Code copied to clipboard").
    Q_INVOKABLE void copyCode(const QString& notice);
    Q_INVOKABLE void stop() { _shown = false; }
    bool listening() const { return _listening; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> answered(Json record);

    QString _code;
    int _qrModules = 0;
    QVariantList _qrBars;
    bool _online = false;
    bool _listening = false;
    bool _shown = true;
    RecoveryChannel _channel;
    std::function<void()> _openRecovery;
};

}  // namespace korvi
