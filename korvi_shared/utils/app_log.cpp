#include "korvi_shared/utils/app_log.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/utils/date_time.h"

#include <QFile>
#include <cstdio>

namespace korvi {
namespace {

// When the file cannot be written, the whole entry goes to the console so that nothing is lost.
void appendEntry(const QString& entry) {
    const QByteArray bytes = entry.toUtf8();
    const QString path = platform::appSupportFile(QStringLiteral("app_log.txt"));
    platform::createPrivateFile(path);
    QFile file(path);
    QString failure;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) failure = file.errorString();
    else if (file.write(bytes) != bytes.size() || !file.flush()) failure = file.errorString();
    if (failure.isEmpty()) return;
    std::fprintf(stderr, "[appLogError] failed to write log: %s\n", qPrintable(failure));
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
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
