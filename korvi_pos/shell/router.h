#pragma once
// Named navigation for the root view's one StackView: screens ask for a route name, the router
// answers the page the route table allows for the current user (home otherwise). Start-up
// screens replace themselves instead of piling up.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace korvi {

class RouteTable;
struct User;

class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY navigated)
public:
    using UserSource = std::function<const User*()>;
    explicit Router(UserSource user, QObject* parent = nullptr);
    // The program's table unless another is given (tests).
    void setTable(const RouteTable* table) { _table = table; }

    Q_INVOKABLE QString resolve(const QString& name) const;
    Q_INVOKABLE QUrl pageFor(const QString& name) const;
    // Opens the route over the current page (a start-up page is replaced).
    Q_INVOKABLE void push(const QString& name);
    Q_INVOKABLE void replace(const QString& name);
    Q_INVOKABLE void pop();
    QString currentRoute() const;
    Q_INVOKABLE bool isStartUpRoute(const QString& name) const;

Q_SIGNALS:
    // The root view does the move: push or replace `page`, or pop when `page` is empty.
    void navigate(const QUrl& page, bool replace);
    void navigated();

private:
    UserSource _user;
    const RouteTable* _table;
    QStringList _stack;  // route names, the shown one last
};

}  // namespace korvi
