/*
 * Holds the list of users, the one picked and the state of the password field, and tells the view
 * about changes through changed(). The filter only hides users: visibleUsers() hands out positions
 * in the full list, which select() takes back. login() works on the selected user and makes that
 * user current before home opens.
 */
#include "korvi_pos/screens/startup/login_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

namespace korvi {

LoginState::LoginState(QObject* parent) : StartupScreenState(parent) {}

void LoginState::load() {
    if (!_users.empty()) return;
    // Injected actions take precedence over the provider. An empty result still sets _loaded, so
    // the view can tell "no users" from "not read yet", and a later call reads again.
    if (_actions.loadUsers) _users = _actions.loadUsers();
    else if (_provider) _users = _provider->databaseService().userHelper->findUsers();
    if (!_users.empty()) _selected = _users.front();
    _loaded = true;
    Q_EMIT changed();
}

void LoginState::setFilterText(const QString& text) {
    if (_filter == text) return;
    _filter = text;
    Q_EMIT changed();
}

// The filter is trimmed and ignores case, and a match in either name is enough. An empty filter
// lets everyone through.
std::vector<int> LoginState::visibleIndexes() const {
    const QString needle = _filter.trimmed().toLower();
    std::vector<int> out;
    for (int i = 0; i < int(_users.size()); ++i) {
        const User& u = _users[size_t(i)];
        if (needle.isEmpty() || u.name.toLower().contains(needle) || u.username.toLower().contains(needle)) out.push_back(i);
    }
    return out;
}

QVariantList LoginState::visibleUsers() const {
    QVariantList out;
    for (int i : visibleIndexes()) {
        const User& u = _users[size_t(i)];
        const QString name = u.name.trimmed();
        const QString username = u.username.trimmed();
        out << QVariantMap{{QStringLiteral("index"), i},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("username"), username},
                           {QStringLiteral("initial"), initialOf(u.name)},
                           {QStringLiteral("label"), username.isEmpty() ? name : name + QStringLiteral(", ") + username},
                           {QStringLiteral("selected"), isSelected(u)}};
    }
    return out;
}

bool LoginState::isSelected(const User& user) const {
    if (!_selected) return false;
    // Equal ids settle it; when an id is absent or they differ, the username decides.
    if (_selected->id && user.id && *_selected->id == *user.id) return true;
    return _selected->username == user.username;
}

void LoginState::select(int index) {
    if (index < 0 || index >= int(_users.size())) return;
    _selected = _users[size_t(index)];
    _error = false;
    _passwordMessage.clear();
    Q_EMIT changed();
    Q_EMIT clearPassword();
    Q_EMIT focusPassword();
}

void LoginState::passwordEdited() {
    // Without a message there is nothing to update, so ordinary typing sends no changed().
    if (_passwordMessage.isEmpty()) return;
    _passwordMessage.clear();
    Q_EMIT changed();
}

QString LoginState::shopName() const {
    if (!_provider || !_provider->device()) return {};
    return _provider->device()->shopName;
}

QString LoginState::terminalLabel() const { return _provider ? _provider->deviceModeText() : QString(); }

bool LoginState::login(const QString& password) {
    if (password.isEmpty()) {
        _passwordMessage = QStringLiteral("required");
        Q_EMIT changed();
        return false;
    }
    // _busy refuses a second login started from a slot while this one runs; every way out below
    // clears it.
    if (!_selected || _busy) return false;
    _error = false;
    _busy = true;
    _passwordMessage.clear();
    Q_EMIT changed();

    // A copy, so that a slot which calls select() during the signals below cannot swap the user
    // halfway.
    const User user = *_selected;
    if (!user.passwordMatches(password)) {
        _error = true;
        _busy = false;
        Q_EMIT changed();
        Q_EMIT clearPassword();
        Q_EMIT focusPassword();
        return false;
    }
    // The user is set before the route opens, so home starts with the right one. If the view has
    // left, the user is still set but no route is pushed.
    if (_actions.setUser) _actions.setUser(user);
    else if (_provider) _provider->setUser(user);
    if (_shown) {
        if (_actions.pushHome) _actions.pushHome();
        else if (_router) _router->push(QStringLiteral("/home"));
    }
    _busy = false;
    Q_EMIT changed();
    return true;
}

QString LoginState::initialOf(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // A letter with a combining accent stays together as one grapheme. If no boundary is found the
    // result is -1, and one character is taken.
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

}  // namespace korvi
