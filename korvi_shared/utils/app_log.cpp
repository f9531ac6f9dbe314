#include "korvi_shared/utils/app_log.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/utils/date_time.h"

#include <QFile>
#include <cstdio>

namespace korvi {
namespace {

void appendEntry(const QString& entry) {
    QFile file(platform::appSupportFile(QStringLiteral("app_log.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "[appLogError] failed to write log: %s\n", qPrintable(file.errorString()));
        return;
    }
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "[appLogError] failed to write log: %s\n", qPrintable(file.errorString()));
    }
}

}  // namespace

void appLogError(const QString& tag, const QString& message, const std::optional<QString>& stackTrace) {
    QString entry = QLatin1Char('[') + DateTime::now().toIsoQ() + QLatin1String("] [") + tag + QLatin1String("] ") +
                    message;
    if (stackTrace) entry += QLatin1Char('\n') + *stackTrace;
    entry += QLatin1Char('\n');
    appendEntry(entry);
}

void appLogUncaughtError(const QString& text, const std::optional<QString>& stackTrace) {
    // Ends with a line break so that the next entry starts on a line of its own.
    appendEntry(text + QLatin1Char('\n') + stackTrace.value_or(QStringLiteral("null")) + QLatin1Char('\n'));
}

void appLogRecoveryFailure(const QString& step, const QString& error) {
    appendEntry(QLatin1String("\n--- [") + DateTime::now().toIsoQ() + QLatin1String("] Recovery [") + step +
                QLatin1String("] FAILED ---\n") + error + QLatin1Char('\n'));
}

}  // namespace korvi
