#pragma once
// "/pos-link-confirm": this device becomes a terminal of the primary picked on the discovery
// screen. It asks for the device's name and a primary user allowed to approve pairings, pairs,
// stores the device token (protected) and the link on the device row, then asks for a restart.
#include "korvi_pos/screens/terminal/terminal_screen_state.h"
#include "korvi_pos/services/lan/lan_discovery_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace korvi {

class PosLinkConfirmState : public TerminalScreenState {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString initialName READ initialName CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool linked READ linked NOTIFY changed)
public:
    // The name offered when the computer's host name cannot be read.
    static constexpr const char* kFallbackName = "POS Terminal";

    // Takes the primary last picked on the discovery screen.
    explicit PosLinkConfirmState(QObject* parent = nullptr);

    void setPrimary(std::optional<DiscoveredPrimary> primary);
    const std::optional<DiscoveredPrimary>& primary() const { return _primary; }

    // The company name, else the host.
    QString title() const;
    // The shop name (empty when none), " · " and the host.
    QString subtitle() const;
    // How the restart dialog names the primary: as the title.
    QString primaryLabel() const { return title(); }
    QString initialName() const { return _initialName; }
    bool busy() const { return _busy; }
    // Paired and stored: the restart dialog is the only way on.
    bool linked() const { return _linked; }

    // The computer's host name, or the fallback when there is none.
    static QString deviceNameFrom(const QString& hostName);

    // Pairs with the picked primary; does nothing while busy.
    Q_INVOKABLE void submit(const QString& name, const QString& username, const QString& password);
    // The restart dialog's button: the process ends with 0.
    Q_INVOKABLE void closeApplication();

Q_SIGNALS:
    // The pairing ended (linked, or an error is shown).
    void finished();

private:
    void fail(const QString& key, const QString& detail = {});
    // The device record the link is written into, made on a fresh installation; false when it
    // cannot be made.
    bool ensureLocalDevice();
    static QCoro::Task<void> pair(QPointer<PosLinkConfirmState> self, PosTerminalApiClient* client, QPointer<AppProvider> provider,
                                  std::optional<QString> uuid, QString name, QString host, QString username, QString password);

    std::optional<DiscoveredPrimary> _primary;
    QString _initialName;
    bool _busy = false;
    bool _linked = false;
};

}  // namespace korvi
