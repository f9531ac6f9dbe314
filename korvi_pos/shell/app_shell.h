#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

class QQuickView;

namespace korvi {

class SnackbarModel;

// What the root view binds to at start: the start route and the window's layout direction.
class AppShell : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString startRoute READ startRoute CONSTANT)
    Q_PROPERTY(QString pendingImportFile READ pendingImportFile CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AppShell(const QStringList& arguments, QObject* parent = nullptr);

    // "/import" when the first argument names a catalog file (".kpos", case-sensitive), else "/".
    static QString startRouteFor(const QStringList& arguments);

    QString startRoute() const { return _startRoute; }
    // A terminal's start route follows its boot; set before the root view is made.
    void setStartRoute(const QString& route) { _startRoute = route; }
    QString pendingImportFile() const { return _pendingImportFile; }

    // True while the start sequence still has work running; the start page's spinner shows
    // only then, so that an idle page draws nothing.
    bool busy() const { return _busy; }
    void setBusy(bool busy);

Q_SIGNALS:
    void busyChanged();

private:
    QString _startRoute;
    QString _pendingImportFile;
    bool _busy = true;
};

// The application's start sequence over the host's window. False when the root view cannot
// be made.
bool runApplication(QQuickView* view, QObject* windowFrame, const QStringList& arguments);

}  // namespace korvi
