/*
 * Loads one page of users into rows for QML, deletes users and makes the form that adds or edits
 * them. Search, order and page are kept as fields; their setters store the new value and call
 * loadData, which queries with all three. A new search or order returns to page 1, since the old
 * page need not exist in the new result. deleteUser leaves the rows as they are until loadData
 * runs again.
 */
#include "korvi_pos/screens/users/users_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_pos/screens/finance/vouchers_list_state.h"
#include "korvi_pos/screens/users/user_form_state.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/device/permissions.h"

#include <QQmlEngine>
#include <QVariantMap>

namespace korvi {

// The argument is the int value of a UserRefusal. NotFound and None fall out of the switch to the
// general text at the end.
QString userRefusalText(int refusal) {
    switch (UserRefusal(refusal)) {
    case UserRefusal::UsernameTaken: return logicText("usernameAlreadyExists", QStringLiteral("Username already exists"));
    case UserRefusal::LastAdministrator:
        return logicText("lastAdministratorMustRemain", QStringLiteral("At least one administrator must remain"));
    case UserRefusal::NotPermitted:
    case UserRefusal::AdministratorLocked: return logicText("administratorLocked", QStringLiteral("Only an administrator can change an administrator"));
    case UserRefusal::RoleNotHeld: return logicText("roleNotHeld", QStringLiteral("You can grant only roles you hold"));
    case UserRefusal::NotFound:
    case UserRefusal::None: break;
    }
    return logicText("errorSaving", QStringLiteral("Error saving data"));
}

UsersListState::UsersListState(QObject* parent) : SettingsPageState(parent) {}

// Nothing is loaded here; rows stay empty until a setter or a direct call runs loadData.
void UsersListState::providerReady() {}

QVariantList UsersListState::orderOptions() const { return PagedListState::orderOptions(); }

void UsersListState::setSearch(const QString& text) {
    _search = text;
    _page = 1;
    loadData();
}

void UsersListState::chooseOrder(const QString& order) {
    for (const QVariant& option : orderOptions()) {
        // Only a value found among orderOptions() is taken, because _order goes into the query as
        // its order text. An unknown value changes nothing and loads nothing.
        if (option.toMap().value(QStringLiteral("value")).toString() != order) continue;
        _order = order;
        _page = 1;
        loadData();
    }
}

void UsersListState::choosePage(int page) {
    // Pages count from 1; 0 or a negative number becomes 1, which keeps the offset in loadData
    // from going below zero.
    _page = std::max(1, page);
    loadData();
}

Json UsersListState::searchFilter() const {
    Json filter = Json::object();
    if (_search.isEmpty()) return filter;
    const std::string pattern = containsPattern(_search);
    // The key is the condition and the array its arguments. The pattern is listed twice because
    // the text has two placeholders, one for the name and one for the username.
    filter["name LIKE ? ESCAPE '\\' OR username LIKE ? ESCAPE '\\'"] = Json::array({pattern, pattern});
    return filter;
}

void UsersListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    _loading = true;
    // Sent before the query, so that listeners can see loading as true while it runs.
    Q_EMIT changed();
    const auto& actor = provider()->user();
    const bool actorIsAdministrator = isAdministrator(actor ? &*actor : nullptr);
    try {
        const Json filter = searchFilter();
        // Page 3 skips (3 - 1) * 12 = 24 users and asks for at most 12.
        const auto users = db->userHelper->findUsers(filter, {kPageSize, (_page - 1) * kPageSize, _order});
        // Counted with the same filter as the rows, so pageCount fits the search: 25 matches give
        // (25 + 11) / 12 = 3 pages.
        _total = db->userHelper->countUsers(filter);
        _rows.clear();
        for (const User& u : users) {
            const bool administrator = isAdministrator(u);
            // An administrator's row is editable only for an administrator and deletable for
            // nobody. These flags only tell the screen what to offer; saveUserAs and deleteUserAs
            // give their own refusals.
            const bool mayTouch = actorIsAdministrator || !administrator;
            _rows.append(QVariantMap{{QStringLiteral("id"), u.id.value_or(QString())},
                                     {QStringLiteral("name"), u.name},
                                     {QStringLiteral("username"), u.username},
                                     {QStringLiteral("initial"), u.name.isEmpty() ? QStringLiteral("U") : u.name.left(1).toUpper()},
                                     {QStringLiteral("roleCount"), int(u.roles.size())},
                                     {QStringLiteral("administrator"), administrator},
                                     {QStringLiteral("editable"), mayTouch},
                                     {QStringLiteral("deletable"), mayTouch && !administrator}});
        }
        _loadError.clear();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("users"), QStringLiteral("loading the page failed: %1").arg(QString::fromUtf8(e.what())));
        // An empty page with the message rather than a page that disagrees with its count.
        _rows.clear();
        _total = 0;
        _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
    }
    _loading = false;
    Q_EMIT changed();
}

bool UsersListState::deleteUser(const QString& id) {
    _deleteRefusal.clear();
    DatabaseService* db = database();
    if (!db || !provider()->user()) return false;
    bool deleted = false;
    try {
        // Only the id is filled in; the other fields of target keep their defaults.
        User target;
        target.id = id;
        const UserChange change = db->userHelper->deleteUserAs(*provider()->user(), target);
        deleted = change.ok();
        // A user who is already gone gives false without a message, and _deleteRefusal stays
        // empty.
        if (!deleted && change.refusal != UserRefusal::NotFound) {
            _deleteRefusal = userRefusalText(int(change.refusal));
            report(_deleteRefusal, QStringLiteral("error"));
        }
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("users.delete"), QString::fromUtf8(e.what()));
    }
    return deleted;
}

QObject* UsersListState::newForm(const QString& id) {
    auto* form = new UserFormState();
    // The form has no parent; the QML engine's garbage collector deletes it once no script refers
    // to it, so C++ code must not keep or delete the pointer.
    QQmlEngine::setObjectOwnership(form, QQmlEngine::JavaScriptOwnership);
    form->setProvider(provider());
    std::optional<User> user;
    // With an empty id, or one that is not found, user stays empty and the form opens for adding.
    if (!id.isEmpty() && database()) user = database()->userHelper->findUser(id);
    form->openFor(user);
    return form;
}

}  // namespace korvi
