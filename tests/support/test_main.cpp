#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_shared/l10n/logic_text.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <clocale>

namespace {

// Puts back what a test may leave changed for the tests after it in the same process: the
// string-table lookup of the logic layer, the current folder and the environment.
class ProcessStateKeeper : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        _cwd = QDir::currentPath();
        _env = QProcessEnvironment::systemEnvironment();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        korvi::setLogicTextLookup(nullptr);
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
    std::setlocale(LC_NUMERIC, "C");  // as the program does after Qt adopts the user's locale
    // A start that serves the LAN listens on loopback, on a free port, never on 4242 of every interface.
    korvi::PrimaryServerService::instance().setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateKeeper);
    return RUN_ALL_TESTS();
}
