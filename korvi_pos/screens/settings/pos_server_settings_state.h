#pragma once
// The POS server page: the switch that lets POS terminals reach this primary, whether the LAN
// server listens and where, and the terminals ever linked here with their revoke action. The
// switch lives in the settings store, the server in PrimaryServerService, the terminals in their
// table; the page keeps only the address last found and the list last read.
#include "korvi_pos/screens/settings/settings_page_state.h"
#include "korvi_shared/device/pos_terminal.h"

#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class PrimaryServerService;

class PosServerSettingsState : public SettingsPageState {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(int port READ port NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // "<address>:<port>", "...:<port>" while no address is known.
    Q_PROPERTY(QString listeningAddress READ listeningAddress NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // [{id, nickname, active, detail}] in the order read (newest registration first).
    Q_PROPERTY(QVariantList terminals READ terminalRows NOTIFY changed)
public:
    static constexpr int kDefaultPort = 4242;
    explicit PosServerSettingsState(QObject* parent = nullptr);

    // The process's server unless a test gives its own.
    void setServer(PrimaryServerService* server) { _server = server; }
    // The local address lookup (LanDiscoveryService.getLocalIp unless a test gives its own).
    void setLocalIpLookup(std::function<std::optional<QString>()> lookup) { _localIp = std::move(lookup); }

    bool running() const;
    int port() const;
    bool enabled() const;
    bool busy() const { return _busy; }
    QString listeningAddress() const;
    bool loading() const { return _loading; }
    QVariantList terminalRows() const;
    const std::vector<PosTerminal>& terminals() const { return _terminals; }
    const std::optional<QString>& localAddress() const { return _address; }

    Q_INVOKABLE void refreshIp();
    Q_INVOKABLE void refreshTerminals();
    // The switch: stores the choice and starts or stops the server (on a primary only).
    Q_INVOKABLE void toggle(bool enabled);
    // After the confirmation: revokes the terminal; the list is read again whatever happens.
    Q_INVOKABLE void revoke(const QString& terminalId);

    // The detail line of a terminal's row in the interface's language; a revoked terminal whose
    // time is unknown shows the revoked word alone.
    static QString detailText(bool revoked, const std::optional<DateTime>& revokedAt,
                              const std::optional<DateTime>& lastSeenAt);

Q_SIGNALS:
    void changed();

protected:
    void providerReady() override;

private:
    PrimaryServerService& server() const;

    PrimaryServerService* _server = nullptr;
    std::function<std::optional<QString>()> _localIp;
    std::optional<QString> _address;
    std::vector<PosTerminal> _terminals;
    bool _loading = false;
    bool _busy = false;
};

}  // namespace korvi
