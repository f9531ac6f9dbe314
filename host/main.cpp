// korvi_pos: opens the main window (hidden), registers the platform plugins, loads the
// application library from data/ beside the program and hands it the arguments.
#include "host/host_api.h"
#include "host/host_args.h"
#include "host/library_check.h"
#include "host/plugins/register_plugins.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QQuickView>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    // Read before Qt sees argv: every argument goes to the application unread.
    const QStringList arguments = korvi::host::commandLineArguments(argc, argv);

    QGuiApplication app(argc, argv);
    // Qt adopts the user's locale for the C library; numbers in files, rows and invoices always
    // use a decimal point, whatever the language of the machine.
    std::setlocale(LC_NUMERIC, "C");
    QGuiApplication::setApplicationName(QStringLiteral("Korvi"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KORVI_VERSION));

    auto view = std::make_unique<QQuickView>();
    view->setTitle(QStringLiteral("Korvi"));
    view->setFlag(Qt::FramelessWindowHint);  // the application draws its own caption
    view->setGeometry(10, 10, 1280, 720);  // logical pixels; Qt applies the screen's scale
    view->setResizeMode(QQuickView::SizeRootObjectToView);

    KorviHostContext context;
    context.view = view.get();
    context.windowFrame = korvi::host::registerPlugins(view.get());
    context.arguments = arguments;

    // The library is checked before it is mapped: a truncated file would crash the loader.
    const QString libraryPath = QGuiApplication::applicationDirPath() + QStringLiteral("/data/libapp.so");
    QLibrary library(libraryPath);
    QString problem = korvi::host::checkLibraryFile(libraryPath);
    KorviAppMain entry = nullptr;
    if (problem.isEmpty() && !library.load()) problem = library.errorString();
    if (problem.isEmpty() && !(entry = reinterpret_cast<KorviAppMain>(library.resolve("korvi_app_main"))))
        problem = library.errorString();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "Cannot load %s: %s\n", qPrintable(libraryPath), qPrintable(problem));
        std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    if (!entry(&context)) {
        // The application has said why when it could (a second start on the same data folder).
        if (!context.failureReported) std::fputs("Failed to create view controller.\n", stderr);
        return 1;
    }
    const int rc = app.exec();
    view.reset();
    return rc;
}
