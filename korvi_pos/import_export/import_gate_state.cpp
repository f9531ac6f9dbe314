/*
 * Holds the step before an import: load() fetches the users and has the waiting file's header read
 * on another thread, authenticate() validates the input and, after a pause, check() compares the
 * password. An administrator becomes the app's user and is sent on to the preview; the other
 * outcomes leave an error text. State changes reach QML through the one changed signal, and
 * leaving the screen is only asked for by signal.
 */
#include "korvi_pos/import_export/import_gate_state.h"

#include "korvi_pos/import_export/import_preview_state.h"
#include "korvi_pos/import_export/import_service.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"

#include <QTimer>

namespace korvi {

void ImportGateState::load() {
    _loading = true;
    _header.reset();
    _errorText.clear();
    // Read again only while the list is empty, so a second load() keeps the choice. With no users
    // found the choice is -1 and authenticate() asks for one.
    if (_users.empty()) {
        if (DatabaseService* db = database()) _users = db->userHelper->findUsers();
        _selected = _users.empty() ? -1 : 0;
    }
    Q_EMIT changed();
    readPendingHeader(this, app(), [this](const QString& error, const std::optional<ExportMetadata>& header) {
        _errorText = error;
        _header = header;
        _loading = false;
        Q_EMIT changed();
    });
}

QString ImportGateState::exportedOn() const { return _header ? importDateText(_header->exportedAt) : QString(); }

QStringList ImportGateState::userNames() const {
    QStringList names;
    for (const User& u : _users) names << u.name;
    return names;
}

void ImportGateState::setSelectedUser(int index) {
    if (index < -1 || index >= static_cast<int>(_users.size()) || index == _selected) return;
    _selected = index;
    _userError.clear();
    Q_EMIT changed();
}

void ImportGateState::setPassword(const QString& text) {
    // check() has already emptied _password when it sets an error, so a field writing back the
    // empty text stops here and the error stays visible.
    if (text == _password) return;
    _password = text;
    _passwordError.clear();
    Q_EMIT changed();
}

void ImportGateState::setFromCommandLine(bool on) {
    if (on == _fromCommandLine) return;
    _fromCommandLine = on;
    Q_EMIT changed();
}

void ImportGateState::authenticate() {
    if (_checking || _loading) return;  // Enter during a check or before the file is read starts nothing
    _userError = _selected < 0 ? logicText("pleaseSelectUser", QStringLiteral("Please select a user")) : QString();
    _passwordError = _password.isEmpty() ? logicText("passwordRequired", QStringLiteral("Password is required")) : QString();
    if (!_userError.isEmpty() || !_passwordError.isEmpty()) {
        Q_EMIT changed();
        return;
    }
    _checking = true;
    Q_EMIT changed();
    QTimer::singleShot(_pauseMs, this, [this] { check(); });
}

void ImportGateState::check() {
    const User& user = _users[static_cast<std::size_t>(_selected)];
    const bool matches = user.passwordMatches(_password);
    _password.clear();
    _checking = false;
    if (!matches) {
        _passwordError = logicText("incorrectPassword", QStringLiteral("Incorrect password"));
        Q_EMIT changed();
        Q_EMIT focusPassword();
        return;
    }
    // A right password without the role sets the general error text, which turns canAuthenticate
    // off until load() clears it.
    if (!isAdministrator(user)) {
        _errorText = logicText("onlyAdminsCanImport", QStringLiteral("Only administrators can import data"));
        Q_EMIT changed();
        return;
    }
    if (AppProvider* provider = app()) provider->setUser(user);
    Q_EMIT changed();
    Q_EMIT replaceWith(QStringLiteral("/import-preview"));
}

void ImportGateState::cancel() {
    // Dropped before either way out, so no file is left waiting once the screen is gone.
    if (AppProvider* provider = app()) provider->clearPendingImportFile();
    // The shell ends the program; a state object never does it itself.
    if (_fromCommandLine) Q_EMIT quitRequested(0);
    else Q_EMIT navigate(QStringLiteral("/settings"));
}

}  // namespace korvi
