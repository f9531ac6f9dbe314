/*
 * Holds the fields of one user being added or edited and stores them on request. openFor fills or
 * empties the form, QML then edits the fields and toggles roles, and save runs validate before it
 * hands the user to UserHelper. Whether _editing is set decides between adding and editing: it
 * supplies the id and lets an empty password mean "unchanged". The getters read the fields
 * directly, so each change is followed by the one changed signal that makes QML read them again.
 */
#include "korvi_pos/screens/users/user_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/users/users_list_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/device/permissions.h"

#include <QVariantMap>

namespace korvi {

namespace {
QString required() { return logicText("fieldRequired", QStringLiteral("Required field")); }

QString roleLabel(const QString& role) {
    for (const RoleInfo& r : allRoles())
        if (role == QLatin1String(r.name)) return logicText(r.labelKey, role);
    return role;  // a role outside the table shows as its key
}
}  // namespace

UserFormState::UserFormState(QObject* parent) : SettingsPageState(parent) {}

void UserFormState::openFor(const std::optional<User>& user) {
    _editing = user;
    if (_editing) _editing->password.clear();  // the current one is read again only to keep it
    _name = user ? user->name : QString();
    _username = user ? user->username : QString();
    _password.clear();
    _passwordHidden = true;
    _roles = user ? user->roles : QStringList();
    _openGroups.clear();
    for (const QString& group : roleGroupKeys())
        for (const QString& role : rolesOfGroup(group))
            if (_roles.contains(role) && !_openGroups.contains(group)) _openGroups << group;
    _nameError.clear();
    _usernameError.clear();
    _passwordError.clear();
    _refusal.clear();
    _saved.reset();
    Q_EMIT changed();
}

bool UserFormState::ownRecord() const {
    // The conditional yields a temporary, which the const reference keeps alive to the end of the
    // function.
    const auto& me = provider() ? provider()->user() : std::optional<User>();
    // The test of me->id matters: two missing ids compare equal and would pass for the same user.
    return _editing && me && me->id && _editing->id == me->id;
}

bool UserFormState::allSelected() const { return _roles.size() == qsizetype(allRoles().size()); }

// Built anew on each read from _roles and _openGroups, so the toggles need only emit changed. A
// group of five roles with two selected gives count 2 and size 5, whether open or not.
QVariantList UserFormState::groups() const {
    QVariantList out;
    for (const QString& group : roleGroupKeys()) {
        const QStringList roles = rolesOfGroup(group);
        QVariantList chips;
        int count = 0;
        for (const QString& role : roles) {
            const bool selected = _roles.contains(role);
            count += selected ? 1 : 0;
            chips << QVariantMap{{QStringLiteral("key"), role}, {QStringLiteral("label"), roleLabel(role)}, {QStringLiteral("selected"), selected}};
        }
        out << QVariantMap{{QStringLiteral("key"), group},
                           {QStringLiteral("label"), logicText(group.toLatin1().constData(), group)},
                           {QStringLiteral("count"), count},
                           {QStringLiteral("size"), int(roles.size())},
                           {QStringLiteral("open"), _openGroups.contains(group)},
                           {QStringLiteral("roles"), chips}};
    }
    return out;
}

void UserFormState::toggleRole(const QString& role) {
    // removeOne returns false when the name was not in the list, so one call both tests and
    // removes, and a name is never added twice.
    if (!_roles.removeOne(role)) _roles << role;
    Q_EMIT changed();
}

void UserFormState::toggleGroup(const QString& group) {
    if (!_openGroups.removeOne(group)) _openGroups << group;
    Q_EMIT changed();
}

void UserFormState::toggleAll() {
    _roles = allSelected() ? QStringList() : canonicalRoleNames();
    Q_EMIT changed();
}

// Checks all three fields before it returns, so the form shows every error together. Name and
// username are judged trimmed, the way save stores them: a username of "ab" with a space on either
// side counts as 2 characters and is too short.
bool UserFormState::validate() {
    _nameError = _name.trimmed().isEmpty() ? required() : QString();
    const QString username = _username.trimmed();
    if (username.isEmpty())
        _usernameError = required();
    else if (username.size() < 3)
        _usernameError = logicText("usernameMinLength", QStringLiteral("Username must be at least 3 characters"));
    else
        _usernameError.clear();
    // Counted as typed: spaces are characters of a password.
    if (_password.isEmpty())
        _passwordError = editing() ? QString() : required();
    else if (_password.size() < 4)
        _passwordError = logicText("passwordMinLength", QStringLiteral("Password must be at least 4 characters"));
    else
        _passwordError.clear();
    // A refusal of an earlier save says nothing about the values being checked now.
    _refusal.clear();
    Q_EMIT changed();
    return _nameError.isEmpty() && _usernameError.isEmpty() && _passwordError.isEmpty();
}

bool UserFormState::save() {
    // _saving is tested first, so a call made from a slot on changed while a save runs neither
    // stores twice nor touches the error texts.
    if (_saving || !validate()) return false;
    DatabaseService* db = database();
    // A copy of the signed-in user, so actor stays as it was even after setUser below replaces the
    // provider's one.
    const auto& actor = provider() ? provider()->user() : std::optional<User>();
    if (!db || !actor) return false;
    _saving = true;
    Q_EMIT changed();
    bool stored = false;
    try {
        User user;
        user.id = _editing ? _editing->id : std::nullopt;
        user.name = _name.trimmed();
        user.username = _username.trimmed();
        user.roles = _roles;
        user.password = _password;
        // validate lets an empty password through only when editing. openFor cleared the password
        // in _editing, so the stored one is read here; without it the save would carry an empty
        // password.
        if (_editing && _password.isEmpty()) {
            const auto current = db->userHelper->findUser(*_editing->id);
            if (current) user.password = current->password;
        }
        const UserChange change = db->userHelper->saveUserAs(*actor, user);
        if (change.refusal == UserRefusal::UsernameTaken) {
            _usernameError = userRefusalText(int(change.refusal));
        } else if (!change.ok()) {
            _refusal = userRefusalText(int(change.refusal));
            report(_refusal, QStringLiteral("error"));
        } else if (change.user) {
            _saved = change.user;
            // One's own record: the rest of the program sees the new name at once.
            if (change.user->id == actor->id) provider()->setUser(*change.user);
            stored = true;
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("users.save"), QString::fromUtf8(e.what()));
        report(logicText("errorSaving", QStringLiteral("Error saving data")), QStringLiteral("error"));
    }
    _saving = false;
    Q_EMIT changed();
    // Success is announced last, when _saving is down again and changed has gone out, so listeners
    // meet a form at rest. stored is true only after _saved was set, which the dereference below
    // relies on.
    if (stored) {
        report(logicText("savedSuccessfully", QStringLiteral("Saved successfully")), QStringLiteral("success"));
        Q_EMIT closed(_saved->id.value_or(QString()));
    }
    return stored;
}

}  // namespace korvi
