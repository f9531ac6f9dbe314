#pragma once
// The terminal's hub after a login: the primary's name and whether it answers, who is logged in,
// the register (opened after a full copy of the primary's catalog), the cashier shift that lives
// on the primary, and log-out.
#include "korvi_pos/screens/terminal/terminal_screen_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

namespace korvi {

class PosTerminalHomeState : public TerminalScreenState {
    Q_OBJECT
    Q_PROPERTY(QString primaryName READ primaryName NOTIFY changed)
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(bool reachable READ reachable NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool shiftOpen READ shiftOpen NOTIFY changed)
    Q_PROPERTY(bool shiftBusy READ shiftBusy NOTIFY changed)
public:
    static constexpr const char* kRegisterRoute = "/sell";
    static constexpr const char* kLoginRoute = "/pos-login";
    static constexpr int kNoticeMs = 4000;

    explicit PosTerminalHomeState(QObject* parent = nullptr);

    QString primaryName() const;
    // The logged-in user's name, "—" without one.
    QString userName() const;
    bool reachable() const { return _reachable; }
    bool loading() const { return _loading; }
    bool shiftOpen() const { return _shiftOpen; }
    bool shiftBusy() const { return _shiftBusy; }

    // On opening: whether the primary has an open shift.
    Q_INVOKABLE void load();
    // Copies the catalog, then opens the register; a second tap while copying does nothing.
    Q_INVOKABLE void openRegister();
    // Opens or closes the shift on the primary.
    Q_INVOKABLE void toggleShift();
    // Asks whether the primary answers.
    Q_INVOKABLE void refresh();
    // Ends the session on the primary (its failure does not hold the log-out) and shows the
    // login screen with no way back.
    Q_INVOKABLE void logout();

Q_SIGNALS:
    // A request of this screen has ended (tests wait on it).
    void settled();

private:
    // The 4-second bar; a network error also marks the primary unreachable.
    void notify(const char* key, const QString& english, const QString& detail = {});
    void networkError(const std::exception& error);
    static QCoro::Task<void> loadFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client);
    static QCoro::Task<void> registerFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client, QPointer<AppProvider> provider);
    static QCoro::Task<void> shiftFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client, bool open);
    static QCoro::Task<void> refreshFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client, std::optional<QString> expectedId);
    static QCoro::Task<void> logoutFlow(QPointer<PosTerminalHomeState> self, PosTerminalApiClient* client);

    bool _reachable = true;
    bool _loading = false;
    bool _shiftOpen = false;
    bool _shiftBusy = false;
    bool _loggingOut = false;
};

}  // namespace korvi
