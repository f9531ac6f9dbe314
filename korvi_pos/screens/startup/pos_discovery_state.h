#pragma once
// Route "/pos-discovery": a terminal looks for the shop's primary on its own /24, lists each one
// as it answers (once per host), takes one more by a typed address, and hands the picked one to
// the pairing screen. It can also turn this device into a primary.
#include "korvi_pos/screens/startup/startup_screen_state.h"
#include "korvi_pos/services/lan/lan_discovery_service.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace korvi {

class PosDiscoveryState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(bool probing READ probing NOTIFY changed)
    Q_PROPERTY(QString localAddress READ localAddress NOTIFY changed)
    Q_PROPERTY(QVariantList primaries READ primaryRows NOTIFY changed)
    Q_PROPERTY(QString notFoundAddress READ notFoundAddress NOTIFY changed)
public:
    static constexpr const char* kPairingRoute = "/pos-link-confirm";

    explicit PosDiscoveryState(QObject* parent = nullptr);
    ~PosDiscoveryState() override;

    bool scanning() const { return _scanning; }
    bool probing() const { return _probing; }
    // Empty while this device's address is unknown.
    QString localAddress() const { return _localAddress.value_or(QString()); }
    const QList<DiscoveredPrimary>& primaries() const { return _primaries; }
    // One map per primary: host, port, name (company, shop or host) and taxNo.
    QVariantList primaryRows() const;
    // The typed address no primary answered at; empty when there is nothing to say.
    QString notFoundAddress() const { return _notFoundAt; }

    // The first scan, when the view is shown; Rescan afterwards. Does nothing while one runs.
    Q_INVOKABLE void startScan();
    // Probes a typed host (trimmed; empty does nothing) and lists the primary that answers there.
    Q_INVOKABLE void probe(const QString& typed);
    // Hands the listed primary to the pairing screen.
    Q_INVOKABLE void pick(int index);
    // Stores "PRIMARY" and opens the link screen.
    Q_INVOKABLE void switchToPrimary();
    // The view is gone: the running scan stops reporting.
    Q_INVOKABLE void stop();

    // The label of a list entry, the tax suffix in the language in force.
    static QString labelFor(const DiscoveredPrimary& primary);
    // The primary last picked on this screen, for the pairing screen to take.
    static std::optional<DiscoveredPrimary> chosenPrimary();

    // Tests: the probe service (port, address lookups) and where the moves go.
    LanDiscoveryService& discovery() { return *_discovery; }
    // Tests of the view: applied to the probe service of every state made afterwards.
    static void setDiscoverySetup(std::function<void(LanDiscoveryService&)> setup);
    void setActions(std::function<void(const QString&)> storeMode, std::function<void(const QString&)> push,
                    std::function<void(const QString&)> replaceWith) {
        _storeMode = std::move(storeMode);
        _push = std::move(push);
        _replaceWith = std::move(replaceWith);
    }

Q_SIGNALS:
    void changed();
    // A scan has ended (or stopped at once for want of an address).
    void scanFinished();
    // A typed address has been answered (found or not).
    void probeFinished(bool found);

private:
    bool add(const DiscoveredPrimary& primary);
    void dropScan();
    void probeAnswered(const QString& host, const std::optional<DiscoveredPrimary>& primary);

    LanDiscoveryService* _discovery;
    QPointer<LanScan> _scan;
    QList<DiscoveredPrimary> _primaries;
    std::optional<QString> _localAddress;
    QString _notFoundAt;
    bool _scanning = false;
    bool _probing = false;
    bool _shown = true;
    std::function<void(const QString&)> _storeMode;
    std::function<void(const QString&)> _push;
    std::function<void(const QString&)> _replaceWith;
};

}  // namespace korvi
