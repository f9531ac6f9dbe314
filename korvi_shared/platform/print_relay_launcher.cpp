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
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        out.error = process.errorString();
        return out;
    }
    out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    out.printed = out.exitCode == 0;
    return out;
}

void startPrintRelay(const QString& pdfPath, const QString& printerName, QObject* context,
                     std::function<void(const PrintOutcome&)> done, int timeoutMs) {
    auto finish = [context = QPointer<QObject>(context), done](const PrintOutcome& outcome) {
        if (context && done) done(outcome);
    };
    const QString program = relayProgram();
    if (!QFileInfo(program).isExecutable()) {
        PrintOutcome outcome;
        outcome.error = QStringLiteral("print_relay not found beside the program");
        QTimer::singleShot(0, context, [finish, outcome] { finish(outcome); });
        return;
    }
    auto* process = new QProcess(context);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, process, [process] { process->kill(); });
    QObject::connect(process, &QProcess::finished, process, [process, finish](int exitCode, QProcess::ExitStatus status) {
        PrintOutcome outcome;
        outcome.exitCode = status == QProcess::NormalExit ? exitCode : -1;
        outcome.error = QString::fromUtf8(process->readAllStandardError()).trimmed();
        if (status != QProcess::NormalExit && outcome.error.isEmpty()) outcome.error = QStringLiteral("print_relay was stopped");
        outcome.printed = outcome.exitCode == 0;
        process->deleteLater();
        finish(outcome);
    });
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
