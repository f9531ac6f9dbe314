// print_relay FILE.pdf PRINTER: prints a PDF on a named printer (CUPS underneath).
// Exit code 0 when printed; otherwise non-zero with the reason on standard error.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstdio>

namespace {

enum ExitCode { Printed = 0, Usage = 2, BadDocument = 3, NoPrinter = 4, PrintFailed = 5 };

int fail(ExitCode code, const QString& message) {
    std::fprintf(stderr, "print_relay: %s\n", qPrintable(message));
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Printing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read the arguments before Qt sees them: a printer named like a Qt option ("-reverse") must
    // reach us unchanged, so Qt is given the program name only.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (args.size() != 3) return fail(Usage, QStringLiteral("usage: print_relay FILE.pdf PRINTER"));
    const QString path = args[1];
    const QString printerName = args[2];

    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return fail(BadDocument, QStringLiteral("cannot read the PDF file %1").arg(path));

    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) return fail(NoPrinter, QStringLiteral("no printer named \"%1\"").arg(printerName));

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Korvi"));
    printer.setFullPage(true);
    const QSizeF firstSize = document.pagePointSize(0);
    printer.setPageSize(QPageSize(firstSize, QPageSize::Point));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));

    QPainter painter;
    if (!painter.begin(&printer)) return fail(PrintFailed, QStringLiteral("the printer could not start the job"));
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) {
            printer.setPageSize(QPageSize(document.pagePointSize(page), QPageSize::Point));
            if (!printer.newPage()) return fail(PrintFailed, QStringLiteral("the printer refused a new page"));
        }
        const QRect target = painter.viewport();
        // Qt Pdf renders on a transparent background: lay it on white paper.
        QImage rendered = document.render(page, target.size());
        QImage sheet(target.size(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter p(&sheet);
            p.drawImage(0, 0, rendered);
        }
        painter.drawImage(target, sheet);
    }
    if (!painter.end()) return fail(PrintFailed, QStringLiteral("the print job failed"));
    return Printed;
}
