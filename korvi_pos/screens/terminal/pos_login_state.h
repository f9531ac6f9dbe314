#pragma once
// The terminal's first screen when its primary was found: which primary this is and whether it
// answers, a cashier's login against the primary's users, and unlinking. Nothing of a login is
// written here: the session lives in the terminal client, the user in the central state.
#include "korvi_pos/screens/terminal/terminal_screen_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

namespace korvi {

class PosLoginState : public TerminalScreenState {
    Q_OBJECT
    Q_PROPERTY(QString primaryName READ primaryName NOTIFY changed)
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(bool reachable READ reachable NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canPress READ canPress NOTIFY changed)
public:
    static constexpr const char* kHomeRoute = "/pos-home";

    explicit PosLoginState(QObject* parent = nullptr);

    // The device row's name of its primary, "..." without one.
    QString primaryName() const;
    bool checking() const { return _checking; }
    bool reachable() const { return _reachable; }
    bool busy() const { return _busy; }
    // The login button: not busy and the last check found the primary.
    bool canPress() const { return !_busy && !_checking && _reachable; }

    // Asks whether the primary answers this terminal; a newer check wins over an older one.
    Q_INVOKABLE void check();
    // The user name without surrounding blanks, the password as typed. Enter submits whatever
    // the pill shows; only the button waits for it.
    Q_INVOKABLE void submit(const QString& username, const QString& password);
    // After the question was answered yes: the link is forgotten here and the process ends.
    Q_INVOKABLE void unlink();

Q_SIGNALS:
    void checked();
    // The login ended without opening home (the error is set).
    void refused();
    void unlinkFailed();

private:
    void fail(const QString& key, const QString& detail = {});
    static QCoro::Task<void> checkFlow(QPointer<PosLoginState> self, PosTerminalApiClient* client, std::optional<QString> expectedId,
                                       int generation);
    static QCoro::Task<void> loginFlow(QPointer<PosLoginState> self, PosTerminalApiClient* client, QString username, QString password);

    bool _checking = true;
    bool _reachable = false;
    bool _busy = false;
    int _checkGeneration = 0;
};

}  // namespace korvi
