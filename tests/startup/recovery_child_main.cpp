// A program start as far as the recovery goes, until it is killed: on a folder without a device
// row the cloud's device record (a file) becomes the row, as the link screen does; then the
// start-up repairs begin and the splash decides, and a recovery it sends to runs to its end.
// Prints "recovered" when the recovery completed and "login" when the splash opened the login.
//   recovery_child CLOUD_URL DEVICE_RECORD_FILE   (folder: KORVI_APP_SUPPORT_DIR)
#include "korvi_pos/screens/startup/device_recovery_state.h"
#include "korvi_pos/screens/startup/splash_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/startup_maintenance.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

struct QuickClock : korvi::StartupClock {
    void after(int, QObject* context, std::function<void()> fn) override { QTimer::singleShot(0, context, std::move(fn)); }
};

void say(const char* word) {
    std::puts(word);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace korvi;
    if (argc < 3) return 2;
    LocalShared shared(QDir(qEnvironmentVariable("KORVI_APP_SUPPORT_DIR")).filePath(QStringLiteral("store.bl")));
    DatabaseService service(shared);
    service.open();
    SyncService& sync = service.syncService();
    sync.setCloudAddress(QUrl(QString::fromLocal8Bit(argv[1])));
    if (!service.device) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly)) return 2;
        if (!awaitBlocking(sync.handleDeviceRecovery(Json::parse(file.readAll().toStdString())))) return 3;
    }

    StartupMaintenance maintenance(service);
    maintenance.start();
    DeviceRecoveryState recovery;
    recovery.setDatabase(&service);
    recovery.setClock(std::make_shared<QuickClock>());
    recovery.setOpenLogin([&app] {
        say("recovered");
        app.quit();
    });
    SplashEnvironment env;
    env.deviceMode = [] { return std::optional<QString>(QStringLiteral("Primary")); };
    env.hasDevice = [&] { return service.device.has_value(); };
    env.hasUsers = [&] { return !service.userHelper->findUsers().empty(); };
    env.recoveryUnfinished = [&] { return sync.recoveryUnfinished(); };
    env.countRoots = [] { return qint64(5); };
    env.replaceWith = [&](const QString& route) {
        if (route == QLatin1String("/recovery")) return recovery.start();
        say(route == QLatin1String("/login") ? "login" : "elsewhere");
        app.quit();
    };
    SplashState splash;
    splash.setEnvironment(env);
    splash.setClock(std::make_shared<QuickClock>());
    splash.start();
    return app.exec();
}
