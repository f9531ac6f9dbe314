#pragma once
// What every start-up screen's state reaches: the central state and the router, set by its view.
#include <QObject>
#include <QPointer>

namespace korvi {

class AppProvider;
class Router;

class StartupScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ provider WRITE setProvider NOTIFY contextChanged)
    Q_PROPERTY(QObject* router READ router WRITE setRouter NOTIFY contextChanged)
public:
    using QObject::QObject;

    QObject* provider() const;
    void setProvider(QObject* provider);
    QObject* router() const;
    void setRouter(QObject* router);

Q_SIGNALS:
    void contextChanged();

protected:
    QPointer<AppProvider> _provider;
    QPointer<Router> _router;
};

}  // namespace korvi
