/*
 * Answers permission questions from one fixed role table. The canonical names and, apart from
 * management, the group lists are derived from that table in its order, and the administrator test
 * walks the derived names against a user's roles. The shared lists are built on first use and
 * returned by reference.
 */
#include "korvi_shared/device/permissions.h"

#include "korvi_shared/device/user.h"

namespace korvi {

// Compare users' roles with `name`, not `labelKey`: "catch_receipt" is labelled "catchReceipt". A
// new role needs a group key that roleGroupKeys also lists, and users holding all the former roles
// stop being administrators until they are given it.
const std::array<RoleInfo, 17>& allRoles() {
    static const std::array<RoleInfo, 17> roles{{
        {"sell", "sell", "salesAndTransactions"},
        {"sellIntoMinus", "sellIntoMinus", "salesAndTransactions"},
        {"sellEdit", "sellEdit", "salesAndTransactions"},
        {"sales", "sales", "salesAndTransactions"},
        {"buy", "buy", "purchasing"},
        {"purchases", "purchases", "purchasing"},
        {"catch_receipt", "catchReceipt", "financial"},
        {"receipt", "receipt", "financial"},
        {"bonds", "bonds", "financial"},
        {"reports", "reports", "management"},
        {"customers", "customers", "management"},
        {"suppliers", "suppliers", "management"},
        {"posManage", "posManage", "administration"},
        {"userManage", "usersManage", "administration"},
        {"inventoryManage", "inventoryManage", "administration"},
        {"settingsManage", "settingsManage", "administration"},
        {"closeSession", "closeSession", "sessionControl"},
    }};
    return roles;
}

const QStringList& canonicalRoleNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const RoleInfo& r : allRoles()) out << QString::fromLatin1(r.name);
        return out;
    }();
    return names;
}

const QStringList& roleGroupKeys() {
    static const QStringList keys{QStringLiteral("salesAndTransactions"), QStringLiteral("purchasing"),
                                  QStringLiteral("financial"),            QStringLiteral("management"),
                                  QStringLiteral("administration"),       QStringLiteral("sessionControl")};
    return keys;
}

// An unknown key gives an empty list. Management returns before the scan, so a role added to that
// group in allRoles must be added to its branch as well.
QStringList rolesOfGroup(const QString& groupKey) {
    // The management group lists reports after customers and suppliers, unlike the canonical order.
    if (groupKey == QLatin1String("management"))
        return {QStringLiteral("customers"), QStringLiteral("suppliers"), QStringLiteral("reports")};
    QStringList out;
    for (const RoleInfo& r : allRoles()) {
        if (groupKey == QLatin1String(r.groupKey)) out << QString::fromLatin1(r.name);
    }
    return out;
}

bool userHas(const User* user, const QString& role) { return user && userHas(*user, role); }

bool userHas(const User& user, const QString& role) { return user.roles.contains(role, Qt::CaseSensitive); }

bool isAdministrator(const QStringList& roles) {
    // Looks up each canonical name instead of comparing sizes, so extra unknown names do no harm,
    // and an empty list fails at the first name.
    for (const QString& name : canonicalRoleNames()) {
        if (!roles.contains(name, Qt::CaseSensitive)) return false;
    }
    return true;
}

bool isAdministrator(const User* user) { return user && isAdministrator(user->roles); }

bool isAdministrator(const User& user) { return isAdministrator(user.roles); }

}  // namespace korvi
