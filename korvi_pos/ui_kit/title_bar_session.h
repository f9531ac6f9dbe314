#pragma once
// What the title bar reads from and does to the central state: the current user's name, the
// logout, the language choice and going back a page. The start sequence attaches the central
// state and the router; unattached, the bar shows a guest and its actions do nothing.
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvi {

class AppProvider;
class Router;
class SellTabsProvider;

class TitleBarSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString userName READ userName NOTIFY changed)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    using QObject::QObject;
    static TitleBarSession& instance();
    void attach(AppProvider* provider, Router* router);
    // The register's tabs, which live only in memory: ending the program asks first while one holds lines.
    void attachTabs(SellTabsProvider* tabs);

    QString userName() const;
    // The running version ("" when the host does not tell).
    QString version() const;
    // Forgets the logged-in user and opens the start route over the open pages.
    Q_INVOKABLE void logout();
    // A language menu pick: changes the language unless it is the one in force.
    Q_INVOKABLE void chooseLanguage(const QString& current, const QString& code);
    // Closes the current page and returns to the one beneath.
    Q_INVOKABLE void back();
    // The open tabs holding lines that no payment has taken.
    Q_INVOKABLE int unpaidTabCount() const;

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _provider;
    QPointer<Router> _router;
    QPointer<SellTabsProvider> _tabs;
};

}  // namespace korvi
