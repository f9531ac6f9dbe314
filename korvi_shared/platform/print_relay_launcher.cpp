#include "korvi_shared/platform/print_relay_launcher.h"

#include "korvi_shared/platform/app_support.h"

#include <QFileInfo>
#include <QProcess>

namespace korvi::platform {

PrintOutcome runPrintRelay(const QString& pdfPath, const QString& printerName, int timeoutMs) {
    PrintOutcome out;
    const QString program = programDir() + QStringLiteral("/print_relay");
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

}  // namespace korvi::platform
