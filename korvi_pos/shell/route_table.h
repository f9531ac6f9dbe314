#pragma once
// Every screen of the program is opened by a route name. The table maps a name to its QML page
// and to what the user must hold; an issue adding a screen registers one line. A name without a
// page, a route behind the login without a user, or a user without the route's role opens home.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace korvi {

struct User;

struct RouteEntry {
    QString name;          // "/sell"
    QUrl page;             // empty until the screen exists
    bool needsUser = true; // start-up screens are open to everyone
    QStringList anyRole;   // one of these roles is needed; empty: any logged-in user
};

class RouteTable {
public:
    static constexpr const char* kHome = "/home";
    static constexpr const char* kStart = "/";

    // The program's table: the 32 route names, each with its rule and, where built, its page.
    static const RouteTable& instance();

    explicit RouteTable(std::vector<RouteEntry> entries) : _entries(std::move(entries)) {}

    const RouteEntry* find(const QString& name) const;
    const std::vector<RouteEntry>& entries() const { return _entries; }

    // The route that actually opens for `name`: the name itself when it has a page and the user
    // may open it, else home; home itself falls back to the start page while it has no page.
    QString resolve(const QString& name, const User* user) const;
    QUrl pageFor(const QString& name, const User* user) const;
    bool mayOpen(const RouteEntry& entry, const User* user) const;

private:
    std::vector<RouteEntry> _entries;
};

}  // namespace korvi
