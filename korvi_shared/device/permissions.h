#pragma once
// The permission test and the fixed set of roles.
#include <QString>
#include <QStringList>
#include <array>

namespace korvi {

struct User;

// One of the system's roles: its name as held in a user's `roles`, the string-table key of its
// label and the string-table key of its group on the user form.
struct RoleInfo {
    const char* name;
    const char* labelKey;
    const char* groupKey;
};

// The 17 roles in their canonical order (the user form's list and the seeded administrator's).
const std::array<RoleInfo, 17>& allRoles();
// The names of allRoles(), in the same order.
const QStringList& canonicalRoleNames();
// The group keys of the user form, in the order shown; each lists its roles in this order:
// salesAndTransactions, purchasing, financial, management, administration, sessionControl.
const QStringList& roleGroupKeys();
// The role names of one group, in the order the user form lists them.
QStringList rolesOfGroup(const QString& groupKey);

// Whether the user holds the role (exact, case-sensitive); false without a user.
bool userHas(const User* user, const QString& role);
bool userHas(const User& user, const QString& role);

// The one administrator test of the system: the roles hold every one of the 17 role names.
// Repeats count once, so 17 entries of one role are not all roles.
bool isAdministrator(const QStringList& roles);
bool isAdministrator(const User* user);
bool isAdministrator(const User& user);

}  // namespace korvi
