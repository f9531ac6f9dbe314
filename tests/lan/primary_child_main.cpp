// A primary serving its LAN routes on 127.0.0.1 over the database of the application-support
// folder until it is killed. Prints "serving <port>" once it listens. With `--sign <host>` it
// signs the e-invoice of every sale with the device's credentials and reports them to `host`.
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace korvi;
    LocalShared shared(QDir(qEnvironmentVariable("KORVI_APP_SUPPORT_DIR")).filePath(QStringLiteral("store.bl")));
    DatabaseService service(shared);
    service.open();
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--sign")); at >= 0 && at + 1 < args.size()) service.useZatcaGateway(args[at + 1]);
    WaiterServer waiter(service);
    PrimaryServerService server;
    server.setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    server.setDeviceProvider([&service] { return service.device; });
    server.setLanAddress([] { return QStringLiteral("127.0.0.1"); });
    server.setWaiterServer(&waiter);
    server.start();
    if (!server.port()) return 1;
    std::printf("serving %d\n", int(*server.port()));
    std::fflush(stdout);
    return app.exec();
}
