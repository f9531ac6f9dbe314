// A terminal opening its register against a loopback primary holding 100,000 items with 200,000
// units and 10,000 customers: from the tap on the register card to the register, with the longest
// stall of the terminal's event loop meanwhile. The primary serves from a process of its own, as
// on the shop's network, so its work never counts as the terminal's stall.
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/terminal/pos_terminal_home_state.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/platform/secure_storage.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "bench/primary_catalog.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace korvi;

namespace {

constexpr int kItems = 100000;
constexpr int kUnitsPerItem = 2;
constexpr int kCustomers = 10000;

void waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// ---- the primary's process: the catalog, a paired terminal and a cashier, served on loopback ----

int runPrimary() {
    QTemporaryDir dir;
    qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
    LocalShared shared(dir.filePath(QStringLiteral("store.bl")));
    DatabaseService service(shared);
    service.open();
    SqliteDatabase& db = service.database();
    bench::seedPrimaryCatalog(db, kItems, kUnitsPerItem, [&db] {
        for (int c = 0; c < kCustomers; ++c) {
            Account customer;
            customer.id = QStringLiteral("cust-%1").arg(c);
            customer.name = QStringLiteral("Customer %1").arg(c);
            customer.accountNo = QStringLiteral("1250%1").arg(10000 + c);
            customer.parentNo = QStringLiteral("125");
            customer.isGeneral = false;
            customer.isPrimary = false;
            customer.type = QStringLiteral("debtor");
            customer.phone = QStringLiteral("05%1").arg(10000000 + c);
            db.insertRow("accounts", customer.toMap());
        }
    });
    service.initDevice();
    service.applicationStarted();
    User cashier;
    cashier.name = QStringLiteral("Cashier");
    cashier.username = QStringLiteral("cashier");
    cashier.roles = {QStringLiteral("sell")};
    cashier.password = QStringLiteral("pw");
    service.userHelper->createUser(cashier);
    const QString token = service.posTerminalHelper->registerTerminal(QStringLiteral("term"), QStringLiteral("Till")).second;
    WaiterServer waiter(service);
    PrimaryServerService server;
    server.setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    server.setDeviceProvider([&service] { return service.device; });
    server.setWaiterServer(&waiter);
    server.start();
    std::printf("%d %s\n", int(*server.port()), qPrintable(token));
    std::fflush(stdout);
    return QCoreApplication::exec();  // until the bench ends this process
}

// ---- the terminal: its own korvi.db, central state and home screen ----

struct Terminal {
    explicit Terminal(quint16 port, const QString& token) {
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        database = std::make_unique<DatabaseService>(*shared);
        database->open();
        Device d;
        d.uuid = QStringLiteral("term");
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = QStringLiteral("000000000");
        d.posTerminalMode = true;
        d.primaryHost = QStringLiteral("127.0.0.1");
        database->deviceHelper->createDevice(d);
        database->initDevice();
        provider.init(*database, *shared);
        client.setPort(port);
        client.init(QStringLiteral("127.0.0.1"));
        client.setDeviceToken(token);
        const PosLoginOutcome login = awaitBlocking(client.login(QStringLiteral("cashier"), QStringLiteral("pw")));
        ok = login.user.has_value();
        if (ok) provider.setUser(*login.user);
        router.replace(QStringLiteral("/pos-home"));
        home.setClient(&client);
        home.setProvider(&provider);
        home.setRouter(&router);
    }
    ~Terminal() { platform::SecureStorage::remove(QString::fromLatin1(PosTerminalApiClient::kTokenKey)); }

    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> database;
    AppProvider provider;
    PosTerminalApiClient client;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
    PosTerminalHomeState home;
    bool ok = false;
};

// One primary and one terminal for every repetition: each repetition is one tap.
struct World {
    QProcess primary;
    std::unique_ptr<Terminal> terminal;
    QString error;

    World() {
        primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        primary.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--primary")});
        waitFor([this] { return primary.canReadLine() || primary.state() == QProcess::NotRunning; }, 300000);
        const QStringList answer = QString::fromUtf8(primary.readLine()).trimmed().split(QLatin1Char(' '));
        if (answer.size() != 2) {
            error = QStringLiteral("the primary did not start");
            return;
        }
        terminal = std::make_unique<Terminal>(quint16(answer[0].toUInt()), answer[1]);
        if (!terminal->ok) error = QStringLiteral("login refused");
    }
    ~World() {
        terminal.reset();
        primary.kill();
        primary.waitForFinished();
    }
    static World& get() {
        static World* world = new World();
        return *world;
    }
};

void BM_OpenRegisterWithFullHydration(benchmark::State& state) {
    World& world = World::get();
    if (!world.error.isEmpty()) {
        state.SkipWithError(qPrintable(world.error));
        return;
    }
    Terminal& terminal = *world.terminal;
    double longestStall = 0;
    for (auto _ : state) {
        // A 2 ms tick: how late it fires is how long the loop was held.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        double stall = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            stall = std::max(stall, double(now - last) / 1e6 - 2.0);
            last = now;
        });
        tick.start(2);
        const qint64 tapped = clock.nsecsElapsed();
        last = tapped;
        terminal.home.openRegister();
        waitFor([&] { return terminal.router.currentRoute() == QStringLiteral("/sell") || !terminal.home.loading(); }, 600000);
        waitFor([&] { return terminal.router.currentRoute() == QStringLiteral("/sell"); }, 1000);
        const double seconds = double(clock.nsecsElapsed() - tapped) / 1e9;
        tick.stop();
        if (terminal.router.currentRoute() != QStringLiteral("/sell")) {
            state.SkipWithError("the register did not open");
            break;
        }
        state.SetIterationTime(seconds);
        longestStall = std::max(longestStall, stall);
        state.counters["stall_ms"] = stall;
        terminal.router.pop();  // back on home for the next tap
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["items"] = double(terminal.database->database().queryValue("SELECT COUNT(*) FROM items").get<qint64>());
    state.counters["units"] = double(terminal.database->database().queryValue("SELECT COUNT(*) FROM item_units").get<qint64>());
}
BENCHMARK(BM_OpenRegisterWithFullHydration)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && QByteArray(argv[1]) == "--primary") {
        QCoreApplication app(argc, argv);
        return runPrimary();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete &World::get();  // the primary's process ends with the bench
    return 0;
}
