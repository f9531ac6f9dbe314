/*
 * Registers the users screen's types with QML once; UserFormState is uncreatable, so QML knows the
 * type but gets its instances from UsersListState::newForm.
 */
#include "korvi_pos/screens/users/users_registration.h"

#include "korvi_pos/screens/users/user_form_state.h"
#include "korvi_pos/screens/users/users_list_state.h"

#include <QQmlEngine>

namespace korvi {

void registerUsersTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterType<UsersListState>("Korvi.Users", 1, 0, "UsersListState");
    qmlRegisterUncreatableType<UserFormState>("Korvi.Users", 1, 0, "UserFormState", QStringLiteral("made by the users screen"));
}

}  // namespace korvi
