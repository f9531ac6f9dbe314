#include "korvi_pos/shell/startup_error.h"

#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/utils/app_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>

namespace korvi {

StartupError::StartupError(QObject* parent)
    : QObject(parent), _logFile(platform::appSupportFile(QStringLiteral("app_log.txt"))) {}

void StartupError::fail(const QString& step, const QString& message) {
    appLogError(QStringLiteral("startup.") + step, message);
    if (active()) return;
    _step = step;
    _message = message;
    Q_EMIT changed();
}

void StartupError::warn(const QString& step, const QString& message) {
    appLogError(QStringLiteral("startup.") + step, message);
    if (_warnings.contains(message)) return;
    _warnings << message;
    Q_EMIT changed();
}

QString StartupError::isolated(const QString& path) {
    // Joined between every two characters, so that a wrapping message moves the path to a line
    // of its own whole rather than breaking it at a slash or a blank.
    QString joined;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i > 0 && !path[i].isLowSurrogate()) joined += QChar(0x2060);
        joined += path[i];
    }
    return isolateLeftToRight(joined);
}

void StartupError::quit() { QCoreApplication::exit(1); }

void startDatabaseCheck(const QString& databasePath, StartupError* errors, const QString& warning,
                        std::function<void()> done) {
    QPointer<StartupError> target(errors);
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    QThread* worker = QThread::create([databasePath, target, warning, cancel, done = std::move(done)] {
        const std::optional<QStringList> problems = DatabaseModel::quickCheck(databasePath, cancel.get());
        if (!problems) return;  // the program is closing
        QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
            if (!problems->isEmpty()) {
                appLogError(QStringLiteral("database.quickCheck"),
                            databasePath + QStringLiteral(" failed its structural check:\n") + problems->join(QLatin1Char('\n')));
                if (target) target->warn(QStringLiteral("database"), warning);
            }
            if (done) done();
        });
    });
    // A check of a large file still running when the program closes is stopped and waited for,
    // so that the process never ends under a thread that is reading the file.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, worker, [worker, cancel] {
        cancel->store(true);
        worker->wait();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

}  // namespace korvi
