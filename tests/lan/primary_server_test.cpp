/*
 * Drives the primary's HTTP server with real requests over loopback and checks status, text and
 * headers, and in places the database, log and console as well. A test starts the server with
 * serve(), pairs a terminal with pair() to get a device token, and then trades a user name for a
 * session token with login(). A request to a terminal route passes the body check, then the device
 * token, then the user session, and what a refusal says shows how far it got. Time never has to
 * pass for real: tests about expiry or waiting give the WaiterServer a clock that reads a local
 * variable, and move that variable.
 */
#include "korvi_shared/platform/firewall.h"
#include "tests/lan/lan_fixture.h"
#include "tests/support/interface_language.h"

#include <QTcpSocket>

namespace korvi::test {
namespace {

using PrimaryServerTest = LanFixture;

// Called on a 200, a 404 and a 401, since a browser hides a cross-origin answer from its page when
// these headers are missing, and a refusal would then look like a network error.
void expectCors(const Answer& a) {
    EXPECT_EQ(a.header("access-control-allow-origin"), "*");
    EXPECT_EQ(a.header("access-control-allow-methods"), "GET, POST, PUT, DELETE, OPTIONS");
    EXPECT_EQ(a.header("access-control-allow-headers"), "Content-Type, Authorization");
}

TEST_F(PrimaryServerTest, OptionsAndEveryAnswerCarryTheCorsHeaders) {
    serve();
    // Neither the path nor the token exists, so a 200 with an empty body shows that OPTIONS is
    // answered before routing and before the token check.
    const Answer options = client.call("OPTIONS", QStringLiteral("/anything"), {}, {{"X-Pos-Device-Token", "x"}});
    EXPECT_EQ(options.status, 200);
    EXPECT_TRUE(options.body.isEmpty());
    expectCors(options);
    const Answer missing = client.get(QStringLiteral("/nope"));
    EXPECT_EQ(missing.status, 404);
    expectCors(missing);
    const Answer refused = client.get(QStringLiteral("/api/pos/items"));
    EXPECT_EQ(refused.status, 401);
    expectCors(refused);
}

TEST_F(PrimaryServerTest, HealthWithoutAndWithDeviceRow) {
    serve();
    const Answer bare = client.get(QStringLiteral("/api/health"));
    ASSERT_EQ(bare.status, 200);
    EXPECT_EQ(bare.header("content-type"), "application/json");
    const Json h = bare.json();
    std::vector<std::string> keys;
    for (const auto& [k, v] : h.items()) keys.push_back(k);
    // The vector comparison is sensitive to order, so this fixes the order of the members as well
    // as their names. It works because Json keeps members in the order they were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"status", "deviceType", "serverVersion", "companyName", "shopName", "taxNo",
                                               "deviceId", "timestamp"}));
    EXPECT_EQ(h["status"], "ok");
    EXPECT_EQ(h["deviceType"], "primary");
    EXPECT_EQ(h["serverVersion"], 1);
    // The comparison with 1 would also pass for 1.0, because the JSON library compares numbers
    // across types. This line pins the integer form.
    EXPECT_TRUE(h["serverVersion"].is_number_integer());
    // Without a device row the members stay in the answer with the value null, so a client can
    // count on the same keys in both situations.
    for (const char* k : {"companyName", "shopName", "taxNo", "deviceId"}) EXPECT_TRUE(h[k].is_null()) << k;
    EXPECT_TRUE(DateTime::parse(qstr(h["timestamp"])).has_value());

    // The row is added while the server is already running, so the second answer shows that the
    // device is looked up after the start and not fixed at it.
    const Device d = seedDevice();
    const Json withDevice = client.get(QStringLiteral("/api/health")).json();
    EXPECT_EQ(qstr(withDevice["deviceId"]), *d.id);
    EXPECT_EQ(withDevice["shopName"], "Shop");
}

TEST_F(PrimaryServerTest, StartTwiceKeepsOneServerAndAPortTakenIsReported) {
    // A baseline, because the counter may already have moved earlier in the same process. Only the
    // difference is compared below.
    const int before = platform::firewallRuleChecks();
    serve();
    const quint16 port = *server->port();
    server->start();
    EXPECT_EQ(server->port(), std::optional<quint16>(port));
    // serve() and the second start() together add one check: starting a running server returns
    // without touching the firewall again, and the port stays the same.
    EXPECT_EQ(platform::firewallRuleChecks(), before + 1);
    server->stop();
    server->stop();  // harmless
    EXPECT_FALSE(server->port());

    // The squatter listens on a port picked by the system and keeps it for the rest of the test,
    // so the start() below is certain to find it taken.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress(QHostAddress::LocalHost), 0));
    server->setListenAddress(QHostAddress(QHostAddress::LocalHost), squatter.serverPort());
    // The capture has to exist before start(), because the failure line is printed during that
    // call, before the exception reaches the test.
    ConsoleCapture console;
    EXPECT_THROW(server->start(), ServerBindError);
    EXPECT_TRUE(console.contains(QStringLiteral("[PrimaryServer] BIND FAILED on 127.0.0.1:%1 — ").arg(squatter.serverPort())));
    // A failed bind must leave the server in the stopped state, with no port to report.
    EXPECT_FALSE(server->port());
}

TEST_F(PrimaryServerTest, WithoutWaiterServerOnlyHealthAnswers) {
    serve(false);
    EXPECT_EQ(client.get(QStringLiteral("/api/health")).status, 200);
    // 404 and not 401: without a WaiterServer the terminal routes do not exist, so no guard is
    // reached that could ask for a device token.
    EXPECT_EQ(client.get(QStringLiteral("/api/pos/items")).status, 404);
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/link"), {{"nickname", "x"}}).status, 404);
}

TEST_F(PrimaryServerTest, BodiesAreCheckedBeforeAnyRoute) {
    serve();
    // Refused on its declared length: the body is never sent.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress(QHostAddress::LocalHost), *server->port());
    ASSERT_TRUE(raw.waitForConnected(3000));
    // The declared length is 1024 × 1024 + 1 bytes. A raw socket is used because the headers must
    // go out alone, with the promised body held back.
    raw.write("POST /api/pos/link HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 1048577\r\n\r\n");
    QByteArray reply;
    // Up to 50 turns of 20 ms, about a second, ending early at the blank line that closes the
    // headers. Running an event loop instead of sleeping lets Qt flush the buffered write and
    // deliver this thread's socket events.
    for (int i = 0; i < 50 && !reply.contains("\r\n\r\n") ; ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        reply += raw.readAll();
    }
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 413")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("access-control-allow-origin: *"));

    // Linking needs no device token, so the broken body is the one thing wrong with this request.
    const Answer notJson = client.call("POST", QStringLiteral("/api/pos/link"), "{nope");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_EQ(notJson.text(), QStringLiteral("invalid JSON body"));
    const QString token = pair();
    // Valid JSON of the wrong shape. The token is a paired one, so the device check cannot be the
    // cause of the refusal.
    const Answer array = client.call("POST", QStringLiteral("/api/pos/login"), "[1,2]", {{"X-Pos-Device-Token", token.toUtf8()}});
    EXPECT_EQ(array.status, 400);
    EXPECT_EQ(array.text(), QStringLiteral("JSON object expected"));
}

TEST_F(PrimaryServerTest, GuardsRefuseInTheirOrder) {
    serve();
    const QString token = pair();
    addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
    const QString session = login(token, QStringLiteral("cashier2"));
    // The rows climb the guards one at a time: token present, token known, session present,
    // session known, route. Each text names the first guard that failed. Header names are spelled
    // in different cases on purpose, and an empty token counts as a missing one.
    struct Case {
        const char* what;
        const char* path;
        QHash<QByteArray, QByteArray> headers;
        int status;
        const char* text;
    } cases[] = {
        {"no device token", "/api/pos/items", {}, 401, "missing X-Pos-Device-Token"},
        {"empty device token", "/api/pos/items", {{"X-Pos-Device-Token", ""}}, 401, "missing X-Pos-Device-Token"},
        {"unknown token", "/api/pos/items", {{"X-Pos-Device-Token", "nope"}}, 401, "invalid or revoked terminal token"},
        {"no session", "/api/pos/items", {{"x-pos-device-token", token.toUtf8()}}, 401, "missing X-Pos-User-Session"},
        {"unknown session", "/api/pos/items", {{"X-POS-DEVICE-TOKEN", token.toUtf8()}, {"X-Pos-User-Session", "abc"}}, 401, "session expired"},
        {"both, any case", "/api/pos/units", {{"X-POS-DEVICE-TOKEN", token.toUtf8()}, {"x-pos-user-session", session.toUtf8()}}, 200, "[]"},
        {"login reached", "/api/pos/login", {{"X-Pos-Device-Token", token.toUtf8()}}, 400, "username required"},
    };
    for (const Case& c : cases) {
        // The login path is posted with an empty object, which passes the body check, so "username
        // required" can only come from the route itself. That row also shows that login needs a
        // device token but no session.
        const QByteArray method = QByteArray(c.path).endsWith("login") ? "POST" : "GET";
        const Answer a = client.call(method, QString::fromLatin1(c.path), method == "POST" ? "{}" : "", c.headers);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.text(), QString::fromLatin1(c.text)) << c.what;
    }
}

TEST_F(PrimaryServerTest, PairingNeedsAManagerAndStoresOnlyTheDigest) {
    serve();
    addUser(QStringLiteral("manager"), {QStringLiteral("posManage")});
    addUser(QStringLiteral("clerk"), {QStringLiteral("sell")});
    const auto link = [this](Json body) { return client.post(QStringLiteral("/api/pos/link"), body); };
    // The credentials are right here, so a nickname of blanks is refused for itself: it is trimmed
    // before it is judged.
    EXPECT_EQ(link({{"nickname", " "}, {"username", "manager"}, {"password", "pw-1"}}).text(), QStringLiteral("nickname required"));
    const Answer bare = link({{"nickname", "Till"}});
    EXPECT_EQ(bare.status, 401);
    EXPECT_EQ(bare.text(), QStringLiteral("pairing credentials required"));
    // A wrong password and a right password without posManage get the same status and text, so the
    // answer does not tell which of the two it was.
    for (const Json& who : {Json{{"username", "manager"}, {"password", "wrong"}}, Json{{"username", "clerk"}, {"password", "pw-1"}}}) {
        Json body = who;
        body["nickname"] = "Till";
        const Answer refused = link(body);
        EXPECT_EQ(refused.status, 403);
        EXPECT_EQ(refused.text(), QStringLiteral("pairing refused"));
    }
    // None of the four refusals above may leave a terminal row behind.
    EXPECT_EQ(count("pos_terminals"), 0);

    const Answer ok = link({{"nickname", "Till"}, {"deviceUuid", " t-1 "}, {"username", "manager"}, {"password", "pw-1"}});
    ASSERT_EQ(ok.status, 200);
    const Json a = ok.json();
    const QString token = qstr(a["token"]);
    // 43 characters without '=' is the length 32 bytes take in unpadded base64: 256 bits at 6 per
    // character, rounded up.
    EXPECT_EQ(token.size(), 43);
    EXPECT_FALSE(token.contains(QLatin1Char('=')));
    // The lookup by 't-1' finds the row although " t-1 " was sent, so the device id is trimmed
    // before it is stored.
    const QString stored = qstr(db().queryValue("SELECT token FROM pos_terminals WHERE deviceUuid = 't-1'"));
    // The table holds the lower-case hex SHA-256 of the token. The plain token is handed over in
    // the answer's own "token" member, while the nested terminal object carries the digest.
    EXPECT_EQ(stored, QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(qstr(a["terminal"]["token"]), stored);
    // No device was seeded in this test, so the primary has no id to give.
    EXPECT_TRUE(a["primaryDevice"]["id"].is_null());
}

TEST_F(PrimaryServerTest, ARevokedTerminalComesBackOnlyByAPairedLink) {
    serve();
    const QString first = pair(QStringLiteral("t-9"));
    const QString id = qstr(db().queryValue("SELECT id FROM pos_terminals WHERE deviceUuid = 't-9'"));
    service->posTerminalHelper->revokeTerminal(id);
    // The body is an empty object because the token is what is being tested: a refused token stops
    // the request before the login looks at it.
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/login"), "{}", {{"X-Pos-Device-Token", first.toUtf8()}}).text(),
              QStringLiteral("invalid or revoked terminal token"));
    // Asking again without the manager is not enough.
    client.post(QStringLiteral("/api/pos/link"), {{"nickname", "Till"}, {"deviceUuid", "t-9"}});
    // The link's own answer is not examined. What matters is that the row still carries its
    // revocation time.
    EXPECT_TRUE(db().queryValue("SELECT revokedAt FROM pos_terminals WHERE id = ?", Json::array({id.toStdString()})).is_string());

    const QString second = pair(QStringLiteral("t-9"));
    EXPECT_NE(second, first);
    // Looked up by the old id: pairing the same device id again revives the existing row and gives
    // it a new token.
    EXPECT_TRUE(db().queryValue("SELECT revokedAt FROM pos_terminals WHERE id = ?", Json::array({id.toStdString()})).is_null());
    EXPECT_TRUE(appLog().contains(QStringLiteral("[pos.link] revoked terminal \"Till 2\" (t-9) reinstated, approved by manager")));
    const QHash<QByteArray, QByteArray> old{{"X-Pos-Device-Token", first.toUtf8()}};
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/login"), "{}", old).text(), QStringLiteral("invalid or revoked terminal token"));
    // "username required" is the sign of success here: the new token got past the device guard and
    // the login itself answered. The old token, one line earlier, is still stopped at the guard.
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/login"), "{}", {{"X-Pos-Device-Token", second.toUtf8()}}).text(),
              QStringLiteral("username required"));
}

TEST_F(PrimaryServerTest, LoginTrimsTheNameButNotThePassword) {
    serve();
    const QString token = pair();
    addUser(QStringLiteral("admin"), {QStringLiteral("sell")}, QStringLiteral("pw-1"));
    const QHash<QByteArray, QByteArray> device{{"X-Pos-Device-Token", token.toUtf8()}};
    // Opened after pair(), so the lines searched below begin with the login request.
    ConsoleCapture console;
    const Answer ok = client.call("POST", QStringLiteral("/api/pos/login"), R"({"username":" admin ","password":"pw-1"})", device);
    ASSERT_EQ(ok.status, 200);
    // The request log names the request, never its credentials.
    EXPECT_TRUE(console.contains(QStringLiteral("[PrimaryServer] POST /api/pos/login 200 ")));
    for (const QString& line : console.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("pw-1")) || line.contains(token) || line.contains(qstr(ok.json()["sessionToken"])))
            << line.toStdString();
    }
    const Json a = ok.json();
    EXPECT_FALSE(a["user"].contains("password"));
    EXPECT_EQ(a["user"]["username"], "admin");
    // 48 lower-case hex digits, which is 24 bytes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{48}$")).match(qstr(a["sessionToken"])).hasMatch());
    // The leading blank is part of the password, so this is a wrong password, while the blanks
    // around the name above were dropped.
    const Answer blank = client.call("POST", QStringLiteral("/api/pos/login"), R"({"username":"admin","password":" pw-1"})", device);
    EXPECT_EQ(blank.status, 401);
    EXPECT_EQ(blank.text(), QStringLiteral("wrong password"));
    // The user is looked up before the password is considered: with no password at all, an unknown
    // name still answers 404.
    const Answer nobody = client.call("POST", QStringLiteral("/api/pos/login"), R"({"username":"ghost"})", device);
    EXPECT_EQ(nobody.status, 404);
}

TEST_F(PrimaryServerTest, SessionsLastTwelveHoursOnTheirOwnTerminalUntilLogout) {
    DateTime clock = DateTime::fromCivil(2026, 5, 1, 10, 0, 0);
    // The lambda holds a reference, so assigning to clock moves the server's time at once. The
    // variable has to outlive the WaiterServer's use of it.
    waiter->setClock([&clock] { return clock; });
    serve();
    const QString token = pair(QStringLiteral("t-a"));
    const QString other = pair(QStringLiteral("t-b"));
    addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
    const QString session = login(token, QStringLiteral("cashier2"));
    const QHash<QByteArray, QByteArray> headers{{"X-Pos-Device-Token", token.toUtf8()}, {"X-Pos-User-Session", session.toUtf8()}};
    // Another terminal cannot use it.
    EXPECT_EQ(client.call("GET", QStringLiteral("/api/pos/units"), {},
                          {{"X-Pos-Device-Token", other.toUtf8()}, {"X-Pos-User-Session", session.toUtf8()}}).text(),
              QStringLiteral("session expired"));
    clock = DateTime::fromCivil(2026, 5, 1, 22, 0, 0);
    // Login was at 10:00, so 22:00:00 is exactly twelve hours and still inside. The refusal from
    // the other terminal above did not end the session either.
    EXPECT_EQ(client.call("GET", QStringLiteral("/api/pos/units"), {}, headers).status, 200);
    clock = DateTime::fromCivil(2026, 5, 1, 22, 0, 0, 1);
    // A fraction past twelve hours is too late, although the session was used a moment before: use
    // does not extend it. Asked twice, because the answer must stay the same once the expired
    // session has been met.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.call("GET", QStringLiteral("/api/pos/units"), {}, headers).text(), QStringLiteral("session expired"));

    clock = DateTime::fromCivil(2026, 5, 2, 9, 0, 0);
    const QString fresh = login(token, QStringLiteral("cashier2"));
    const QHash<QByteArray, QByteArray> again{{"X-Pos-Device-Token", token.toUtf8()}, {"X-Pos-User-Session", fresh.toUtf8()}};
    // Logout ends a session that has hardly begun, so the refusal after it cannot come from age.
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/logout"), {}, again).status, 200);
    EXPECT_EQ(client.call("GET", QStringLiteral("/api/pos/units"), {}, again).text(), QStringLiteral("session expired"));

    // A restart forgets every session; the device token still works.
    const QString beforeRestart = login(token, QStringLiteral("cashier2"));
    // The server goes before the WaiterServer it routes to is replaced. Sessions live in that
    // object and terminals in the database, so a new WaiterServer on the same service forgets the
    // first and keeps the second. It also needs the test clock again, as it starts without it.
    server.reset();
    waiter = std::make_unique<WaiterServer>(*service);
    waiter->setClock([&clock] { return clock; });
    server = std::make_unique<PrimaryServerService>();
    server->setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
    serve();
    // "session expired" proves both halves: the device guard, which comes first, accepted the
    // token, and the session was unknown.
    EXPECT_EQ(client.call("GET", QStringLiteral("/api/pos/units"), {},
                          {{"X-Pos-Device-Token", token.toUtf8()}, {"X-Pos-User-Session", beforeRestart.toUtf8()}}).text(),
              QStringLiteral("session expired"));

    // The sweep drops what nobody presents again.
    login(token, QStringLiteral("cashier2"));
    EXPECT_EQ(waiter->sessionCount(), 1);
    clock = DateTime::fromCivil(2026, 5, 3, 9, 0, 0);
    // A day has passed and no request presents the session, so its removal can only be the work of
    // the sweep.
    waiter->sweepSessions();
    EXPECT_EQ(waiter->sessionCount(), 0);
}

TEST_F(PrimaryServerTest, RepeatedRefusedLoginsFromOneAddressAreHeldOff) {
    DateTime clock = DateTime::fromCivil(2026, 5, 1, 10, 0, 0);
    waiter->setClock([&clock] { return clock; });
    serve();
    const QString token = pair();
    addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
    const QHash<QByteArray, QByteArray> device{{"X-Pos-Device-Token", token.toUtf8()}};
    const QByteArray wrong = R"({"username":"cashier2","password":"bad"})";
    const QByteArray right = R"({"username":"cashier2","password":"pw-1"})";
    for (int i = 0; i < WaiterServer::kMaxRefusals; ++i) EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/login"), wrong, device).status, 401);
    // The right password is refused too, so the hold is decided before the password is compared.
    const Answer held = client.call("POST", QStringLiteral("/api/pos/login"), right, device);
    EXPECT_EQ(held.status, 429);
    EXPECT_EQ(held.text(), QStringLiteral("too many attempts"));
    // Another route and another user name, yet still 429: the count belongs to the address and is
    // shared by login and pairing.
    EXPECT_EQ(client.post(QStringLiteral("/api/pos/link"), {{"nickname", "x"}, {"username", "manager"}, {"password", "pw-1"}}).status, 429);
    clock = clock.addMicros(61LL * 1000000);
    EXPECT_EQ(client.call("POST", QStringLiteral("/api/pos/login"), right, device).status, 200);
}

TEST_F(PrimaryServerTest, GuessingOneUsernameFromManyAddressesIsHeldOffWhateverTheRoute) {
    // A translated interface makes the text checks stricter. The assertion further down makes sure
    // that the translation differs from the English fallback, as otherwise the comparison would
    // prove nothing.
    InterfaceLanguage arabic(QStringLiteral("ar"));
    DateTime clock = DateTime::fromCivil(2026, 5, 1, 10, 0, 0);
    waiter->setClock([&clock] { return clock; });
    serve();
    ASSERT_TRUE(waiter->start());
    const QString token = pair();
    // One user serves the three routes, so it needs posManage for the pairing besides the right to
    // sell.
    addUser(QStringLiteral("admin"), {QStringLiteral("sell"), QStringLiteral("posManage")}, QStringLiteral("428193"));
    const quint16 port = *server->port();
    const QHash<QByteArray, QByteArray> device{{"X-Pos-Device-Token", token.toUtf8()}};
    const auto body = [](const char* password) {
        return QByteArray::fromStdString(Json({{"nickname", "Till 9"}, {"username", "admin"}, {"password", password}}).dump());
    };
    const QString wrongText = logicText("lanWrongPassword", QStringLiteral("wrong password"));
    const QString pairingText = logicText("lanPairingRefused", QStringLiteral("pairing refused"));
    const auto heldText = [](int minutes) {
        const QString m = QString::number(minutes);
        return logicText("lanUserLoginHeldOff", QStringLiteral("Too many wrong passwords for this user: try again in %1 min").arg(m), {m});
    };
    ASSERT_NE(wrongText, QStringLiteral("wrong password"));
    struct Route {
        const char* what;
        QString path;
        QHash<QByteArray, QByteArray> headers;
        int refused;
        QString refusedText;
    } routes[] = {
        {"waiter login", QStringLiteral("/login"), {}, 401, wrongText},
        {"terminal login", QStringLiteral("/api/pos/login"), device, 401, wrongText},
        {"terminal link", QStringLiteral("/api/pos/link"), {}, 403, pairingText},
    };
    int round = 0;
    for (const Route& r : routes) {
        // Two guesses from each of forty addresses: no address reaches its own limit.
        int refused = 0, held = 0;
        for (int a = 0; a < 40; ++a) {
            // Each round uses its own third octet, so refusals counted against an address in one
            // round cannot affect the next.
            const QHostAddress from(QStringLiteral("127.0.%1.%2").arg(round + 1).arg(a + 10));
            for (int g = 0; g < 2; ++g) {
                const Answer answer = RawClient::request(port, from, "POST", r.path, body(g ? "000001" : "000002"), r.headers);
                if (answer.status == r.refused && answer.text() == r.refusedText) ++refused;
                else if (answer.status == 429 && answer.text() == heldText(1)) ++held;
                else ADD_FAILURE() << r.what << ": " << answer.status << ' ' << answer.text().toStdString();
            }
        }
        // 80 guesses per route: the first kMaxRefusals reach the password check and the rest are
        // held. The wait stays at one minute throughout, so held guesses are not counted as
        // further failures.
        EXPECT_EQ(refused, WaiterServer::kMaxRefusals) << r.what;
        EXPECT_EQ(held, 80 - WaiterServer::kMaxRefusals) << r.what;
        // The right password waits too, then logs in and clears the count.
        const QHostAddress owner(QStringLiteral("127.0.%1.200").arg(round + 1));
        // This address has no refusals of its own, so the 429 comes from the count kept for the
        // user name.
        EXPECT_EQ(RawClient::request(port, owner, "POST", r.path, body("428193"), r.headers).status, 429) << r.what;
        clock = clock.addMicros(61LL * 1000000);
        EXPECT_EQ(RawClient::request(port, owner, "POST", r.path, body("428193"), r.headers).status, 200) << r.what;
        // Shows that the success cleared the count. Had it stayed at the limit, this wrong
        // password would start a new wait and the right one after it would get 429.
        EXPECT_EQ(RawClient::request(port, owner, "POST", r.path, body("1"), r.headers).status, r.refused) << r.what;
        EXPECT_EQ(RawClient::request(port, owner, "POST", r.path, body("428193"), r.headers).status, 200) << r.what;
        clock = clock.addMicros(61LL * 1000000);
        ++round;
    }

    // Each failure past the limit doubles the wait, up to a quarter of an hour.
    const QHostAddress guesser(QStringLiteral("127.0.9.9"));
    const auto guess = [&](const char* password) { return RawClient::request(port, guesser, "POST", QStringLiteral("/login"), body(password)); };
    for (int i = 0; i < WaiterServer::kMaxRefusals; ++i) {
        EXPECT_EQ(guess("9").status, 401);
        clock = clock.addMicros(13LL * 1000000);  // slow enough for the address's own limit
    }
    for (const int minutes : {2, 4, 8, 15, 15}) {
        // 16 minutes outlast the longest wait of 15, so the next guess is judged and counted as
        // one more failure. The limit itself gave 1 minute, so the following waits are 2, 4 and 8,
        // and then 16 cut to 15.
        clock = clock.addMicros(16LL * 60 * 1000000);
        EXPECT_EQ(guess("9").status, 401) << minutes;
        const Answer waiting = guess("9");
        EXPECT_EQ(waiting.status, 429) << minutes;
        EXPECT_EQ(waiting.text(), heldText(minutes)) << minutes;
        // Leaves just under a minute of the wait. For 4 minutes, 3 minutes and a microsecond have
        // gone, and even the right password is still held. The two held guesses in a turn do not
        // lengthen the next wait.
        clock = clock.addMicros((minutes - 1) * 60LL * 1000000 + 1);
        EXPECT_EQ(guess("428193").status, 429) << minutes;
    }
}

}  // namespace
}  // namespace korvi::test
