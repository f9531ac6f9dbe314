#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvi {

// What went wrong while starting, as the root view shows it (QML: `startupError`). A failure
// replaces the start page with a page that stays until the user quits; a warning is a lasting
// banner above whatever page is shown. Both are written to app_log.txt under "startup.<step>".
class StartupError : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString logFile READ logFile CONSTANT)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY changed)
public:
    explicit StartupError(QObject* parent = nullptr);

    // The first failure wins: a later one is logged but does not replace what the user reads.
    void fail(const QString& step, const QString& message);
    void warn(const QString& step, const QString& message);

    bool active() const { return !_step.isEmpty(); }
    QString step() const { return _step; }
    QString message() const { return _message; }
    QString logFile() const { return _logFile; }
    QStringList warnings() const { return _warnings; }

    // `path` as a left-to-right island, so that a path inside Arabic or Urdu text keeps its
    // slashes where they belong, and one that a line cannot break inside.
    static QString isolated(const QString& path);

    // Ends the program with exit code 1: it did not start.
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void changed();

private:
    QString _step;
    QString _message;
    QString _logFile;
    QStringList _warnings;
};

}  // namespace korvi

namespace korvi {

// Runs the database's structural check (quick_check) on a worker thread with its own
// connection; when it finds damage, the problems go to the log and `warning` is shown on
// `errors` as a lasting warning. `done` (optional) runs on the event loop when the check ends.
void startDatabaseCheck(const QString& databasePath, StartupError* errors, const QString& warning,
                        std::function<void()> done = {});

}  // namespace korvi
