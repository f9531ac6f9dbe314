/*
 * Runs print_relay on a PDF and turns its exit code and error output into a PrintOutcome, either
 * blocking or driven by the event loop. Both ways check first that the program is there and read a
 * finished process through outcomeOf. In startPrintRelay the process is a child of context and the
 * timer a child of the process, so destroying context ends both and done is not called.
 */
#include "korvi_shared/platform/print_relay_launcher.h"

#include "korvi_shared/platform/app_support.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <memory>

namespace korvi::platform {

namespace {

QString relayProgram() { return programDir() + QStringLiteral("/print_relay"); }

// print_relay's own reason lines, without its name; other output (library warnings) is left out
// when it gave one.
QString reasonFrom(const QByteArray& standardError) {
    static const QString prefix = QStringLiteral("print_relay: ");
    QStringList reasons;
    const QString text = QString::fromUtf8(standardError);
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(prefix)) reasons << line.mid(prefix.size()).trimmed();
    // Without a prefixed line the whole output serves as the reason, so a loader or library
    // message is not lost.
    return reasons.isEmpty() ? text.trimmed() : reasons.join(QLatin1Char('\n'));
}

// Exit code and reason of a finished print_relay; a crash or a kill is never "printed".
PrintOutcome outcomeOf(QProcess& process) {
    PrintOutcome out;
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.error = reasonFrom(process.readAllStandardError());
    if (out.exitCode == -1 && out.error.isEmpty()) out.error = QStringLiteral("print_relay was stopped before it finished");
    if (out.exitCode > 0 && out.error.isEmpty())
        out.error = QStringLiteral("print_relay failed with exit code %1").arg(out.exitCode);
    // The exit code alone decides: a run that ends with 0 counts as printed even when error holds
    // warnings.
    out.printed = out.exitCode == 0;
    return out;
}

}  // namespace

PrintOutcome runPrintRelay(const QString& pdfPath, const QString& printerName, int timeoutMs) {
    PrintOutcome out;
    const QString program = relayProgram();
    if (!QFileInfo(program).isExecutable()) {
        out.error = QStringLiteral("print_relay not found beside the program");
        return out;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QFileInfo(pdfPath).absoluteFilePath(), printerName});
    process.start();
    if (!process.waitForStarted()) {
        out.error = process.errorString();
        return out;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Gives the killed process up to a second to end before the QProcess is destroyed.
        process.waitForFinished(1000);
        out.error = QStringLiteral("print_relay did not finish within %1 s and was stopped").arg(timeoutMs / 1000);
        return out;
    }
    return outcomeOf(process);
}

void startPrintRelay(const QString& pdfPath, const QString& printerName, QObject* context,
                     std::function<void(const PrintOutcome&)> done, int timeoutMs) {
    // The guarded pointer turns null when context is destroyed; an empty done is skipped too.
    auto finish = [context = QPointer<QObject>(context), done](const PrintOutcome& outcome) {
        if (context && done) done(outcome);
    };
    const QString program = relayProgram();
    if (!QFileInfo(program).isExecutable()) {
        PrintOutcome outcome;
        outcome.error = QStringLiteral("print_relay not found beside the program");
        // Deferred to the event loop, so that on this path too done runs only after
        // startPrintRelay has returned.
        QTimer::singleShot(0, context, [finish, outcome] { finish(outcome); });
        return;
    }
    auto* process = new QProcess(context);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    // A killed process still emits finished, with a crash status, so a timeout reaches done
    // through outcomeOf with exit code -1.
    QObject::connect(limit, &QTimer::timeout, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::finished, process, [process, finish](int, QProcess::ExitStatus) {
        const PrintOutcome outcome = outcomeOf(*process);
        // Deleted later, since the process is still emitting this signal.
        process->deleteLater();
        finish(outcome);
    });
    // QProcess emits no finished when the program fails to start, so this handler covers that case
    // alone and done is not run twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the other errors end in finished()
        PrintOutcome outcome;
        outcome.error = process->errorString();
        process->deleteLater();
        finish(outcome);
    });
    process->start(program, {QFileInfo(pdfPath).absoluteFilePath(), printerName});
    limit->start(timeoutMs);
}

}  // namespace korvi::platform
