// The primary's LAN server at scale, over real loopback sockets: 50 terminals selling through it
// from a separate driver process, the terminal catalog of 100,000 items with 200,000 units, and a
// /24 scan whose hosts all accept and never answer.
#include "korvi_pos/services/lan/lan_discovery_service.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/device/user.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "bench/primary_catalog.h"
#include "tests/sales/books_checks.h"
#include "tests/zatca/gateway_double.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace korvi;

namespace {

constexpr int kTerminals = 50;
constexpr int kSalesPerTerminal = 40;

// Runs the event loop until the condition holds or the time is up. The server and its in-process
// clients live on this thread, so a plain blocking wait would stop the very work being waited for.
// A timeout is not reported; callers look at the result afterwards.
void waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A primary over a fresh korvi.db in a folder of its own, serving on 127.0.0.1.
struct Primary {
    // Order matters: the service is open before the catalog is seeded, and the waiter server
    // exists before the HTTP server that gets a raw pointer to it. The device provider captures
    // this object, so a Primary must stay where it was built.
    explicit Primary(int items, int unitsPerItem) {
        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath(QStringLiteral("store.bl")));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        SqliteDatabase& db = service->database();
        bench::seedPrimaryCatalog(db, items, unitsPerItem);
        service->initDevice();
        service->applicationStarted();
        User cashier;
        cashier.name = QStringLiteral("Cashier");
        cashier.username = QStringLiteral("cashier");
        cashier.roles = {QStringLiteral("sell")};
        cashier.password = QStringLiteral("pw");
        cashierId = service->userHelper->createUser(cashier)->id.value_or(QString());
        waiter = std::make_unique<WaiterServer>(*service);
        server = std::make_unique<PrimaryServerService>();
        // Port 0 lets the system pick a free port, so two primaries can be alive at once; base()
        // reads back the port chosen.
        server->setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
        server->setDeviceProvider([this] { return service->device; });
        server->setWaiterServer(waiter.get());
        server->start();
    }
    // The server goes first, since it was given the waiter's pointer and a provider that reads the
    // service; then the waiter, built on the service, and only then the service.
    ~Primary() {
        server.reset();
        waiter.reset();
        service.reset();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(*server->port()); }

    // Declared first and so destroyed last: the folder is removed after the settings and database
    // objects that use it are gone.
    QTemporaryDir dir;
    std::unique_ptr<LocalShared> shared;
    std::unique_ptr<DatabaseService> service;
    std::unique_ptr<WaiterServer> waiter;
    std::unique_ptr<PrimaryServerService> server;
    QString cashierId;
};

// The content type is set after the caller's headers and so wins over one given there. The reply
// is unfinished when returned: the caller waits for it, reads it and schedules its deletion.
QNetworkReply* send(QNetworkAccessManager& http, const QString& url, const QByteArray& method, const QByteArray& body,
                    const QHash<QByteArray, QByteArray>& headers) {
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return http.sendCustomRequest(request, method, body);
}

// A terminal paired with the primary and its cashier logged in: the headers of its requests.
QHash<QByteArray, QByteArray> linkedTerminal(Primary& primary, QNetworkAccessManager& http) {
    // Two credentials are gathered in turn: registering yields the device token, and a login made
    // with that token yields the session. Later requests carry both.
    const QString token = primary.service->posTerminalHelper->registerTerminal(QStringLiteral("t"), QStringLiteral("T")).second;
    QNetworkReply* login = send(http, primary.base() + QStringLiteral("/api/pos/login"), "POST", R"({"username":"cashier","password":"pw"})",
                                {{"X-Pos-Device-Token", token.toUtf8()}});
    waitFor([login] { return login->isFinished(); }, 10000);
    const Json session = Json::parse(login->readAll().toStdString());
    login->deleteLater();
    return {{"X-Pos-Device-Token", token.toUtf8()},
            {"X-Pos-User-Session", QByteArray::fromStdString(session["sessionToken"].get<std::string>())}};
}

// The floor: the same number of sales of the same shape, handed to the sale writer at once on a
// fresh primary, so that one thread stores them all in one transaction, without the HTTP road.
double floorSalesPerSecond() {
    Primary primary(10000, 1);
    std::vector<Sell> sales;
    for (int n = 0; n < kTerminals * kSalesPerTerminal; ++n) {
        Sell sale;
        sale.type = QStringLiteral("Cash");
        sale.user = primary.cashierId;
        sale.userName = QStringLiteral("Cashier");
        sale.createdAt = DateTime::now();
        for (int l = 0; l < 5; ++l) {
            SellItem line;
            line.item = QStringLiteral("item-%1").arg(QRandomGenerator::global()->bounded(10000));
            line.name = line.item;
            line.unit = line.item + QStringLiteral("-u0");
            line.unitName = QStringLiteral("pc");
            line.qty = 1;
            line.price = 10;
            line.tax = 1.5;
            sale.items.push_back(line);
        }
        // Five lines of 10 plus 1.5 tax give 5 × 11.5 = 57.5, of which 5 × 1.5 = 7.5 is tax, the
        // same amounts the driver sends.
        sale.total = sale.cash = 57.5;
        sale.tax = 7.5;
        sales.push_back(std::move(sale));
    }
    const qint64 groupsBefore = primary.service->salesHelper->saleGroupsWritten();
    QElapsedTimer timer;
    timer.start();
    std::vector<QCoro::Task<std::optional<Sell>>> handed;
    // All the sales are handed over before the first is awaited. Awaiting each before handing over
    // the next would leave the writer nothing to group, and the floor has to be a single group.
    for (Sell& sale : sales) handed.push_back(primary.service->salesHelper->createSale(std::move(sale)));
    int stored = 0;
    for (auto& task : handed) stored += awaitBlocking(std::move(task)) ? 1 : 0;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Zero stands for an unusable floor: a sale was missing, or the writer's group count rose by
    // something other than one. The caller turns it into a skip.
    if (stored != kTerminals * kSalesPerTerminal || primary.service->salesHelper->saleGroupsWritten() != groupsBefore + 1) return 0;
    return stored / seconds;
}

// Arg 0: terminals selling as fast as they are answered; 1: with pauses of up to half a
// second; 2: as fast, on a primary that signs every sale and reports it to the local gateway.
void BM_FiftyTerminalsSell(benchmark::State& state) {
    // The primary runs here while the driver is this program started again, so the clients' work
    // does not hold up the server's loop. The iteration time takes in seeding, the driver's run
    // and the floor; the figures to compare are the counters.
    const bool pauses = state.range(0) == 1;
    const bool eInvoices = state.range(0) == 2;
    // QProcess::execute gives a negative value when the program cannot be started, so testing for
    // anything but 0 covers both a missing node and one that fails.
    if (eInvoices && (ztest::dataDir().empty() || QProcess::execute(QStringLiteral("node"), {QStringLiteral("--version")}) != 0)) {
        state.SkipWithError("no e-invoice test material or no node");
        return;
    }
    for (auto _ : state) {
        Primary primary(10000, 1);
        ztest::GatewayDouble gateway;
        if (eInvoices && (!gateway.start(*ztest::gatewayDevice().zatcaSecurityToken) || !ztest::linkToGateway(*primary.service, gateway))) {
            state.SkipWithError("the local gateway did not start");
            return;
        }
        QStringList tokens;
        for (int t = 0; t < kTerminals; ++t) {
            tokens << primary.service->posTerminalHelper->registerTerminal(QStringLiteral("term-%1").arg(t), QStringLiteral("T%1").arg(t)).second;
        }
        const qint64 groupsBefore = primary.service->salesHelper->saleGroupsWritten();
        QProcess driver;
        driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        driver.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--driver"), primary.base(), pauses ? QStringLiteral("1") : QStringLiteral("0"), tokens.join(',')});
        // Waiting on the process also turns the loop that serves the driver's requests. If the
        // driver could not start, the state is NotRunning and its empty output fails the count of
        // figures below.
        waitFor([&driver] { return driver.state() == QProcess::NotRunning; }, 600000);
        // The driver's one line holds median, 99th percentile, accepted sales and wall time in ms.
        // A line of 8.40 35.20 2000 3125 gives 2000 / 3.125 = 640 sales a second.
        const QStringList figures = QString::fromUtf8(driver.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (figures.size() != 4) {
            state.SkipWithError("driver failed");
            return;
        }
        state.counters["median_ms"] = figures[0].toDouble();
        state.counters["p99_ms"] = figures[1].toDouble();
        state.counters["sales_ok"] = figures[2].toDouble();
        const double salesPerSecond = figures[2].toDouble() / (figures[3].toDouble() / 1000);
        state.counters["sales_per_s"] = salesPerSecond;
        // The goals, beside the figures (quiet machine): at least 500 sales/s; p99 at most 200 ms,
        // 100 ms with every sale signed.
        state.counters["goal_min_sales_per_s"] = 500;
        state.counters["goal_max_p99_ms"] = eInvoices ? 100 : 200;
        const qint64 groups = primary.service->salesHelper->saleGroupsWritten() - groupsBefore;
        state.counters["sales_per_commit"] = groups > 0 ? figures[2].toDouble() / double(groups) : 0;
        // Each sale stored once, numbered 1..n without gap or repeat, and the books after them.
        SqliteDatabase& db = primary.service->database();
        const int sales = kTerminals * kSalesPerTerminal;
        // The cast compares the numbers as numbers; as text, 999 would sort above 2000. With 2,000
        // rows, no repeated number, a lowest of 1 and a highest of 2,000, no gap is possible.
        const Json row = db.queryOne("SELECT COUNT(*) AS n, COUNT(DISTINCT invoiceNo) AS d, MIN(CAST(invoiceNo AS INTEGER)) AS lo, "
                                     "MAX(CAST(invoiceNo AS INTEGER)) AS hi FROM sales").value();
        const bool exact = row["n"] == sales && row["d"] == row["n"] && row["lo"] == 1 && row["hi"] == sales;
        state.counters["numbers_exact"] = exact ? 1 : 0;
        const bool balanced = test::books::leafTrialBalance(db) == 0;
        // Stock seeded at 1,000,000 a line; what left it is what the movements say.
        const bool stockExact = db.queryValue("SELECT (SELECT SUM(1000000 - qty) FROM items) - (SELECT COALESCE(SUM(quantity), 0) FROM "
                                              "stock_movements WHERE type = 'OUT')").get<double>() == 0;
        const bool entries = db.queryValue("SELECT COUNT(*) FROM sales s WHERE NOT EXISTS (SELECT 1 FROM journal_entries j "
                                           "WHERE j.sourceId = s.id)").get<qint64>() == 0;
        // The rows the sales wrote (the seeded chart was never queued).
        const bool queued = test::books::unqueuedRows(db, {"sales", "journal_entries", "stock_movements"}).isEmpty();
        if (eInvoices) {
            state.counters["signed_sales"] =
                double(db.queryValue("SELECT COUNT(*) FROM zatca_einvoices e JOIN sales s ON s.id = e.saleId").get<qint64>());
        }
        state.counters["trial_balance_zero"] = balanced ? 1 : 0;
        state.counters["stock_equals_movements"] = stockExact ? 1 : 0;
        state.counters["each_sale_has_entry"] = entries ? 1 : 0;
        state.counters["each_row_queued"] = queued ? 1 : 0;
        if (!exact || !balanced || !stockExact || !entries || !queued) {
            std::fprintf(stderr, "numbers %d, trial balance %d, stock %d, entries %d, queue %d\n", exact, balanced, stockExact, entries, queued);
            state.SkipWithError("the books do not hold after the run");
        }
        // Measured once the driver has exited, so the two do not compete for the processor.
        const double floor = floorSalesPerSecond();
        state.counters["floor_sales_per_s"] = floor;
        state.counters["ratio_to_floor"] = floor > 0 ? salesPerSecond / floor : 0;
        // Of the floor: 0.8 as they come, 0.6 with every sale signed (none set for the pauses).
        if (!pauses) state.counters["goal_min_ratio_to_floor"] = eInvoices ? 0.6 : 0.8;
        if (floor == 0) state.SkipWithError("the floor's sales were not stored in one transaction");
    }
}
BENCHMARK(BM_FiftyTerminalsSell)->Arg(1)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// Server and client share this thread, so the time covers producing the answer, sending it over
// loopback and receiving it. Linking the terminal happens before the loop and is not counted.
void BM_PosItemsRoute(benchmark::State& state) {
    Primary primary(100000, 2);
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy);
    const QHash<QByteArray, QByteArray> headers = linkedTerminal(primary, http);
    qint64 bytes = 0;
    for (auto _ : state) {
        QNetworkReply* reply = send(http, primary.base() + QStringLiteral("/api/pos/items"), "GET", {}, headers);
        waitFor([reply] { return reply->isFinished(); }, 120000);
        bytes = reply->readAll().size();
        reply->deleteLater();
    }
    state.counters["body_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PosItemsRoute)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_ScanSilentSubnet(benchmark::State& state) {
    // 253 hosts of 127.0.0.0/24 that accept the connection and never answer.
    QTcpServer probe;
    // Borrows a free port number from the system, because the scan is given one port for all
    // hosts. The probe has to be closed before the loop below, whose first host binds the same
    // address and port.
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    std::vector<std::unique_ptr<QTcpServer>> hosts;
    std::vector<QTcpSocket*> held;
    for (int n = 1; n <= 254; ++n) {
        // Address 20 is the one passed to scan() below, so it gets no listener; 254 − 1 leaves 253
        // hosts.
        if (n == 20) continue;
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(n)), port)) {
            state.SkipWithError("could not bind the silent hosts");
            return;
        }
        // Taking each pending connection keeps the server accepting and leaves the socket open and
        // silent. The sockets belong to their server; the list only counts them.
        QObject::connect(server.get(), &QTcpServer::newConnection, [s = server.get(), &held] {
            while (QTcpSocket* socket = s->nextPendingConnection()) held.push_back(socket);
        });
        hosts.push_back(std::move(server));
    }
    LanDiscoveryService discovery;
    discovery.setPort(port);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        LanScan* scan = discovery.scan(QStringLiteral("127.0.0.20"));
        waitFor([scan] { return scan->isFinished(); }, 10000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        scan->deleteLater();
        state.counters["found"] = scan->results().size();
    }
    state.counters["accepted"] = double(held.size());
}
BENCHMARK(BM_ScanSilentSubnet)->UseManualTime()->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The longest the event loop went without a turn while it ran: what every other request to the
// primary (and its own screen) waited at worst.
class LoopStall {
public:
    // A 1 ms timer marks the turns of the loop, and the gap between two marks is the stall: a
    // handler that runs for 80 ms delays the next tick and leaves a gap of about 80. The object
    // must be made on the thread whose loop is measured.
    LoopStall() {
        _tick.setInterval(1);
        _tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_tick, &QTimer::timeout, [this] {
            _worst = std::max(_worst, _since.nsecsElapsed());
            _since.restart();
        });
        _since.start();
        _tick.start();
    }
    // Counts the gap still open as well, so that a stall just before the reading, with no tick
    // after it, is not missed.
    double worstMs() const { return double(std::max(_worst, _since.nsecsElapsed())) / 1e6; }

private:
    QTimer _tick;
    QElapsedTimer _since;
    qint64 _worst = 0;
};

Json largestLines() {
    // A different item on each line, so no two lines repeat an item; the seeded catalog must hold
    // at least kMaxLinesPerSale items.
    Json lines = Json::array();
    for (std::size_t i = 0; i < kMaxLinesPerSale; ++i) {
        const std::string item = "item-" + std::to_string(i);
        lines.push_back({{"item", item}, {"unit", item + "-u0"}, {"name", item}, {"unitName", "pc"}, {"qty", 1}, {"price", 10},
                         {"tax", 1.5}, {"discount", 0}});
    }
    return lines;
}

// The largest table order a waiter device may send (2,000 lines, each a new line of the order),
// then paid: each request must leave the server's loop to the others within 50 ms.
void BM_LargestTableOrder(benchmark::State& state) {
    Primary primary(10000, 1);
    primary.waiter->start();
    RestaurantTable table;
    table.name = QStringLiteral("T1");
    const QString tableId = *primary.service->restaurantTableHelper->createTable(table)->id;
    const QByteArray body = QByteArray::fromStdString(largestLines().dump());
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy);
    // The waiter logs in on the device first.
    QNetworkReply* login = send(http, primary.base() + QStringLiteral("/login"), "POST", R"({"username":"cashier","password":"pw"})", {});
    waitFor([login] { return login->isFinished(); }, 10000);
    login->deleteLater();
    double orderStall = 0, invoiceStall = 0, invoiceMs = 0;
    for (auto _ : state) {
        // Removes an order left open by an earlier pass. The lines go first: they are found
        // through the sales rows, which the second statement deletes.
        primary.service->database().execute("DELETE FROM sales_items WHERE invoiceId IN (SELECT id FROM sales WHERE status = 'open')");
        primary.service->database().execute("DELETE FROM sales WHERE status = 'open'");
        QElapsedTimer timer;
        timer.start();
        {
            // The block ends this watch before the payment is measured with one of its own. Client
            // and server share the loop, so the client's part in a stall counts too.
            LoopStall stall;
            QNetworkReply* reply = send(http, primary.base() + QStringLiteral("/items?table=") + tableId, "POST", body, {});
            waitFor([reply] { return reply->isFinished(); }, 60000);
            // The benchmark's time is the order alone; the payment is reported only through the
            // counters.
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) state.SkipWithError("the order was refused");
            reply->deleteLater();
            orderStall = std::max(orderStall, stall.worstMs());
        }
        // The order paid: a sale of 2,000 lines stored from a waiter device.
        QElapsedTimer paying;
        paying.start();
        LoopStall stall;
        QNetworkReply* reply = send(http, primary.base() + QStringLiteral("/invoice?table=%1&user=%2").arg(tableId, primary.cashierId), "POST",
                                    R"({"type":"Cash"})", {});
        waitFor([reply] { return reply->isFinished(); }, 60000);
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) state.SkipWithError("the invoice was refused");
        reply->deleteLater();
        invoiceMs = std::max(invoiceMs, double(paying.nsecsElapsed()) / 1e6);
        invoiceStall = std::max(invoiceStall, stall.worstMs());
    }
    state.counters["order_loop_stall_ms"] = orderStall;
    state.counters["invoice_ms"] = invoiceMs;
    state.counters["invoice_loop_stall_ms"] = invoiceStall;
    // The goal beside them: the loop held at most 50 ms by either.
    state.counters["goal_max_loop_stall_ms"] = 50;
}
BENCHMARK(BM_LargestTableOrder)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The largest sale a terminal may send (2,000 lines): timed to its answer, with the longest the
// server's loop was held meanwhile.
void BM_LargestTerminalSale(benchmark::State& state) {
    Primary primary(10000, 1);
    QNetworkAccessManager http;
    http.setProxy(QNetworkProxy::NoProxy);
    const QHash<QByteArray, QByteArray> headers = linkedTerminal(primary, http);
    // Each line is 10 plus 1.5 tax, so 2,000 lines come to 23,000, of which 3,000 is tax.
    const double total = 11.5 * double(kMaxLinesPerSale);
    int n = 0;
    double worstStall = 0;
    for (auto _ : state) {
        // The counter gives each pass a new id, so a pass does not resend a sale already stored.
        const Json sale = {{"id", "largest-" + std::to_string(n++)}, {"type", "Cash"}, {"cash", total}, {"tax", 1.5 * double(kMaxLinesPerSale)},
                           {"discount", 0}, {"total", total}, {"paid", total}, {"items", largestLines()}};
        const QByteArray body = QByteArray::fromStdString(sale.dump());
        QElapsedTimer timer;
        timer.start();
        LoopStall stall;
        QNetworkReply* reply = send(http, primary.base() + QStringLiteral("/api/pos/sales"), "POST", body, headers);
        waitFor([reply] { return reply->isFinished(); }, 60000);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        worstStall = std::max(worstStall, stall.worstMs());
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            std::fprintf(stderr, "%s\n", reply->readAll().constData());
            state.SkipWithError("the sale was refused");
        }
        reply->deleteLater();
    }
    state.counters["loop_stall_ms"] = worstStall;
    state.counters["goal_max_loop_stall_ms"] = 50;
}
BENCHMARK(BM_LargestTerminalSale)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// ---- the driver process: 50 terminals, each with its own connection, token and session ----

// One terminal's connection, from an address of its own (127.0.0.2, .3, …) as each terminal on a
// LAN has its own: HTTP/1.1 kept alive, one request at a time. The server caps connections per
// address, so fifty terminals behind one address would not be fifty terminals.
class TerminalLink {
public:
    using Answer = std::function<void(int status, const QByteArray& body)>;

    TerminalLink(int terminal, quint16 port) : _source(QStringLiteral("127.0.0.%1").arg(2 + terminal)), _port(port) {
        QObject::connect(&_socket, &QTcpSocket::readyRead, [this] { read(); });
        QObject::connect(&_socket, &QTcpSocket::disconnected, [this] { fail(); });
        QObject::connect(&_socket, &QTcpSocket::errorOccurred, [this] { fail(); });
    }

    // A second call before the answer would replace the waiting callback and drop the bytes
    // received. The connection is opened at the first request and after a loss, and otherwise
    // reused; what is written while it is still connecting is buffered by the socket.
    void post(const QByteArray& path, const QHash<QByteArray, QByteArray>& headers, const QByteArray& body, Answer answer) {
        _answer = std::move(answer);
        _in.clear();
        if (_socket.state() == QAbstractSocket::UnconnectedState) {
            _socket.bind(_source);
            _socket.connectToHost(QHostAddress(QHostAddress::LocalHost), _port);
        }
        QByteArray request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\n";
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) request += it.key() + ": " + it.value() + "\r\n";
        _socket.write(request + "\r\n" + body);
    }

private:
    // Collects an answer that may arrive in pieces and returns until it is whole. With the head
    // ending at byte 100 and a length of 25, it waits for 100 + 4 + 25 = 129 bytes, the 4 being
    // the blank line that closes the head. A head with no length line is taken as an empty body.
    void read() {
        _in += _socket.readAll();
        const qsizetype headEnd = _in.indexOf("\r\n\r\n");
        if (headEnd < 0 || !_answer) return;
        const QList<QByteArray> head = _in.left(headEnd).split('\n');
        qsizetype length = 0;
        for (const QByteArray& line : head) {
            // Header names are matched in any case; 15 is the length of the name with its colon,
            // and trimming drops the carriage return left by the split.
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        }
        if (_in.size() < headEnd + 4 + length) return;
        const QList<QByteArray> statusLine = head.front().split(' ');
        const int status = statusLine.size() > 1 ? statusLine[1].toInt() : 0;
        const QByteArray body = _in.mid(headEnd + 4, length);
        _in.remove(0, headEnd + 4 + length);
        // The callback is taken out before it is called, and the answered bytes are removed before
        // that. The login's callback posts the first sale from inside this call, which sets a new
        // callback; clearing it afterwards would lose that sale's answer.
        std::exchange(_answer, nullptr)(status, body);
    }
    // Reports a lost connection as status 0 with an empty body, so a caller's test for 200 covers
    // it. With no request waiting it does nothing, and the next post() connects again.
    void fail() {
        if (_answer) std::exchange(_answer, nullptr)(0, {});
    }

    QTcpSocket _socket;
    QHostAddress _source;
    quint16 _port;
    QByteArray _in;
    Answer _answer;
};

// Runs the terminals on one thread: each logs in, then each answer drives its next sale, while
// waitFor turns the loop until all have finished. One line of figures goes to standard output for
// the parent, which reads that line and not the exit code.
int runDriver(const QString& base, bool pauses, const QStringList& tokens) {
    struct Terminal {
        std::unique_ptr<TerminalLink> link;
        QHash<QByteArray, QByteArray> headers;
        int sold = 0;
    };
    const quint16 port = quint16(QUrl(base).port());
    std::vector<Terminal> terminals(tokens.size());
    std::vector<double> latencies;
    int failures = 0;
    int finished = 0;
    std::function<void(int)> sellNext;
    // Sends one sale and returns; the answer schedules the next. Refused sales count as sold too,
    // so a terminal stops after 40 answers of whatever status.
    sellNext = [&](int t) {
        Terminal& term = terminals[t];
        if (term.sold == kSalesPerTerminal) {
            ++finished;
            return;
        }
        Json lines = Json::array();
        for (int l = 0; l < 5; ++l) {
            const std::string item = "item-" + std::to_string(QRandomGenerator::global()->bounded(10000));
            lines.push_back({{"item", item}, {"name", item}, {"unit", item + "-u0"}, {"unitName", "pc"}, {"qty", 1}, {"price", 10},
                             {"tax", 1.5}, {"discount", 0}});
        }
        const Json sale = {{"id", "drv-" + std::to_string(t) + "-" + std::to_string(term.sold)}, {"type", "Cash"}, {"cash", 57.5},
                           {"tax", 7.5}, {"discount", 0}, {"total", 57.5}, {"paid", 57.5}, {"items", lines}};
        // Shared, because the callback reads it after this call has returned. For the same reason
        // the callback copies t and reaches the terminal through the vector.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        term.link->post("/api/pos/sales", term.headers, QByteArray::fromStdString(sale.dump()), [&, timer, t](int status, const QByteArray& body) {
            latencies.push_back(double(timer->nsecsElapsed()) / 1e6);
            if (status != 200) {
                if (failures++ < 5) std::fprintf(stderr, "sale refused: %d %s\n", status, body.left(200).constData());
            }
            ++terminals[t].sold;
            // The bound is exclusive, so a pause is 0 to 500 ms. Even without a pause the next
            // sale goes through the timer, so it starts from the event loop and not from inside
            // the socket's signal.
            const int pause = pauses ? int(QRandomGenerator::global()->bounded(501)) : 0;
            QTimer::singleShot(pause, [&, t] { sellNext(t); });
        });
    };
    for (int t = 0; t < int(tokens.size()); ++t) {
        Terminal& term = terminals[t];
        term.link = std::make_unique<TerminalLink>(t, port);
        term.headers = {{"X-Pos-Device-Token", tokens[t].toUtf8()}};
        term.link->post("/api/pos/login", term.headers, R"({"username":"cashier","password":"pw"})", [&, t](int, const QByteArray& body) {
            // Parsing without exceptions turns a broken or empty answer into a value that is no
            // object, so a lost connection ends here as well. The terminal then counts as
            // finished; otherwise the wait below would last its full ten minutes.
            const Json answer = Json::parse(body.toStdString(), nullptr, false);
            if (!answer.is_object() || !answer.contains("sessionToken")) {
                if (failures++ < 5) std::fprintf(stderr, "login refused: %s\n", body.left(200).constData());
                ++finished;
                return;
            }
            terminals[t].headers["X-Pos-User-Session"] = QByteArray::fromStdString(answer["sessionToken"].get<std::string>());
            sellNext(t);
        });
    }
    // No answer is handled before the loop turns, so the wall time takes in the logins as well as
    // the sales.
    QElapsedTimer wall;
    wall.start();
    waitFor([&] { return finished == int(tokens.size()); }, 600000);
    const double wallMs = double(wall.elapsed());
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) return 1;
    // With 2,000 sorted latencies, index 1,000 is the median and index 1,980 the 99th percentile.
    // Refused sales are among them.
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    std::printf("%.2f %.2f %d %.0f\n", median, p99, int(latencies.size()) - failures, wallMs);
    return failures == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Five arguments are the program name, the switch and the three values the benchmark passes.
    // The driver branches off before the benchmark library sees them, but after the application
    // object exists, which its sockets and timers need.
    if (argc == 5 && QByteArray(argv[1]) == "--driver") {
        return runDriver(QString::fromUtf8(argv[2]), QByteArray(argv[3]) == "1", QString::fromUtf8(argv[4]).split(QLatin1Char(',')));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
