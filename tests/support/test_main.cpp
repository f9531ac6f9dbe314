#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/ui_kit/pdf_preview_document.h"
#include "korvi_shared/l10n/logic_text.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTimer>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

// Whether event loops still run: once QCoreApplication::exit is called while no application loop
// runs, every later QEventLoop::exec of the thread returns at once.
bool eventLoopsRun() {
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&] { probe.exit(1); });
    return probe.exec() == 1;
}

// Puts back what a test may leave changed for the tests after it in the same process: the
// string-table lookup of the logic layer, the current folder, the environment and running event
// loops.
class ProcessStateKeeper : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        _cwd = QDir::currentPath();
        _env = QProcessEnvironment::systemEnvironment();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        korvi::setLogicTextLookup(nullptr);
        if (!eventLoopsRun()) {
            std::fprintf(stderr, "[process] %s.%s asked the application to quit; event loops restarted\n",
                         test.test_suite_name(), test.name());
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
            QCoreApplication::exec();
        }
        if (QDir::currentPath() != _cwd) QDir::setCurrent(_cwd);
        const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
        for (const QString& key : now.keys())
            if (!_env.contains(key)) qunsetenv(key.toLocal8Bit().constData());
        for (const QString& key : _env.keys())
            if (now.value(key) != _env.value(key) || !now.contains(key))
                qputenv(key.toLocal8Bit().constData(), _env.value(key).toLocal8Bit());
    }

private:
    QString _cwd;
    QProcessEnvironment _env;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    // Tests open and close windows all the time: the last one closing must not quit the
    // application, which would end every event loop of the tests after it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    std::setlocale(LC_NUMERIC, "C");  // as the program does after Qt adopts the user's locale
    // A start that serves the LAN listens on loopback, on a free port, never on 4242 of every interface.
    korvi::PrimaryServerService::instance().setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateKeeper);
    const int failed = RUN_ALL_TESTS();
    // The program waits for closed previews' threads when its event loop quits; the tests never
    // run that loop to its end, so they wait here, before the application goes.
    korvi::PdfPreviewDocument::waitForClosing();
    return failed;
}
