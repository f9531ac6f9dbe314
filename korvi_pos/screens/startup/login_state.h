#pragma once
// Route "/login": the users of this device to pick from, the picked user's password, and the
// login that makes the user current and opens "/home". The password is compared exactly (case
// counts, nothing trimmed); a wrong one empties the field and sets the error, with no limit.
#include "korvi_shared/device/user.h"

#include "korvi_pos/screens/startup/startup_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class Router;

class LoginState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool hasUsers READ hasUsers NOTIFY changed)
    Q_PROPERTY(bool showFilter READ showFilter NOTIFY changed)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY changed)
    Q_PROPERTY(QVariantList visibleUsers READ visibleUsers NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(bool error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString passwordMessageKey READ passwordMessageKey NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    Q_PROPERTY(QString terminalLabel READ terminalLabel NOTIFY changed)
public:
    static constexpr int kFilterFrom = 7;  // users at which the filter field appears

    explicit LoginState(QObject* parent = nullptr);


    // Tests: the users, who is made current and how home opens.
    struct Actions {
        std::function<std::vector<User>()> loadUsers;
        std::function<void(const User&)> setUser;
        std::function<void()> pushHome;
    };
    void setActions(Actions actions) { _actions = std::move(actions); }

    // Reads the users once (while the list is still empty) and selects the first.
    Q_INVOKABLE void load();
    bool loaded() const { return _loaded; }
    bool hasUsers() const { return !_users.empty(); }
    bool showFilter() const { return int(_users.size()) >= kFilterFrom; }
    QString filterText() const { return _filter; }
    void setFilterText(const QString& text);
    // The users the filter lets through, in table order: {index, name, username, initial, label,
    // selected}; `index` is what select() takes.
    QVariantList visibleUsers() const;
    std::vector<int> visibleIndexes() const;

    Q_INVOKABLE void select(int index);
    bool hasSelection() const { return _selected.has_value(); }
    std::optional<User> selectedUser() const { return _selected; }
    bool error() const { return _error; }
    bool busy() const { return _busy; }
    // "required" while an empty password was submitted; empty otherwise.
    QString passwordMessageKey() const { return _passwordMessage; }
    bool canSubmit() const { return _selected.has_value() && !_busy; }
    QString shopName() const;
    QString terminalLabel() const;

    // Checks `password` for the selected user; true when the user was logged in.
    Q_INVOKABLE bool login(const QString& password);
    // The password field changed: its "required" message goes.
    Q_INVOKABLE void passwordEdited();
    Q_INVOKABLE void stop() { _shown = false; }

    // The avatar letter: the first character (a whole grapheme) of the trimmed name in upper
    // case, "?" when empty.
    Q_INVOKABLE static QString initialOf(const QString& name);

Q_SIGNALS:
    void changed();
    // The view empties the password field and gives it the focus.
    void clearPassword();
    void focusPassword();

private:
    bool isSelected(const User& user) const;

    Actions _actions;
    std::vector<User> _users;
    std::optional<User> _selected;
    QString _filter;
    QString _passwordMessage;
    bool _loaded = false;
    bool _error = false;
    bool _busy = false;
    bool _shown = true;
};

}  // namespace korvi
