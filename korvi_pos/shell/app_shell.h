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
public:
    explicit AppShell(const QStringList& arguments, QObject* parent = nullptr);

    // "/import" when the first argument names a catalog file (".kpos", case-sensitive), else "/".
    static QString startRouteFor(const QStringList& arguments);

    QString startRoute() const { return _startRoute; }
    QString pendingImportFile() const { return _pendingImportFile; }

private:
    QString _startRoute;
    QString _pendingImportFile;
};

// The application's start sequence over the host's window. False when the root view cannot
// be made.
bool runApplication(QQuickView* view, QObject* windowFrame, const QStringList& arguments);

}  // namespace korvi
