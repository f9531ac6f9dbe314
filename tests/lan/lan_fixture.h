#pragma once
// A primary over a fresh korvi.db serving on 127.0.0.1 (a free port), and a real HTTP client that
// waits for each answer on the event loop, as a terminal or waiter device would talk to it.
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/sales/restaurant_table_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "tests/sales/sale_road_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace korvi::test {

struct Answer {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QString text() const { return QString::fromUtf8(body); }
    Json json() const { return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false); }
    QByteArray header(const QByteArray& name) const {
        for (const auto& [n, v] : headers) {
            if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
        }
        return {};
    }
    bool hasHeader(const QByteArray& name) const {
        for (const auto& h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
        }
        return false;
    }
};

// A free TCP port on 127.0.0.1 at the moment of asking.
inline quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

class HttpClient {
public:
    explicit HttpClient(QString base) : _base(std::move(base)) { _http.setProxy(QNetworkProxy::NoProxy); }
    void setBase(QString base) { _base = std::move(base); }
    QHash<QByteArray, QByteArray> headers;

    Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QHash<QByteArray, QByteArray>& extra = {}, int timeoutMs = 10000) {
        QNetworkRequest request(QUrl(_base + path));
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) request.setRawHeader(it.key(), it.value());
        if (!body.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = _http.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        if (!reply->isFinished()) reply->abort();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return answer;
    }
    Answer get(const QString& path) { return call("GET", path); }
    Answer post(const QString& path, const Json& body) { return call("POST", path, QByteArray::fromStdString(body.dump())); }

private:
    QString _base;
    QNetworkAccessManager _http;
};

// Bytes written as given on one raw connection, in pieces if asked, and what came back.
class RawClient {
public:
    // From `from` (another loopback address stands for another machine on the shop's network).
    explicit RawClient(quint16 port, const QHostAddress& from = {}) {
        if (!from.isNull()) _socket.bind(from);
        _socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    bool connected() { return _socket.state() == QAbstractSocket::ConnectedState || _socket.waitForConnected(3000); }
    // The same with the event loop running, so that a server in this process accepts meanwhile.
    bool connectedServing(int ms = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (_socket.state() != QAbstractSocket::ConnectedState && _socket.state() != QAbstractSocket::UnconnectedState &&
               clock.elapsed() < ms)
            spin(2);
        return _socket.state() == QAbstractSocket::ConnectedState;
    }
    // One whole request on a fresh connection and its answer: status and body.
    static Answer request(quint16 port, const QHostAddress& from, const QByteArray& method, const QString& path, const QByteArray& body = {},
                          const QHash<QByteArray, QByteArray>& headers = {}) {
        RawClient raw(port, from);
        Answer answer;
        if (!raw.connected()) return answer;
        QByteArray head;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it) head += it.key() + ": " + it.value() + "\r\n";
        raw.send(method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n" + head +
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        const QByteArray reply = raw.answer();
        const qsizetype end = reply.indexOf("\r\n\r\n");
        answer.status = reply.mid(9, 3).toInt();
        if (end >= 0) answer.body = reply.mid(end + 4);
        return answer;
    }
    void send(const QByteArray& bytes) {
        _socket.write(bytes);
        _socket.flush();
        spin(10);
    }
    // Writes as given and takes nothing in: the answers stay with the server.
    void sendWithoutReading(const QByteArray& bytes) {
        _socket.setReadBufferSize(1);
        _socket.write(bytes);
        spin(10);
    }
    // Reads until a whole answer (head and declared body) is in, the peer closes, or `ms` pass.
    QByteArray answer(int ms = 5000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !complete() && _socket.state() == QAbstractSocket::ConnectedState) {
            spin(10);
            _reply += _socket.readAll();
        }
        _reply += _socket.readAll();
        return _reply;
    }
    // Whether the server closed the connection within `ms`.
    bool closedWithin(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && _socket.state() == QAbstractSocket::ConnectedState) {
            spin(20);
            _reply += _socket.readAll();
        }
        return _socket.state() != QAbstractSocket::ConnectedState;
    }
    static void spin(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    bool complete() const {
        const qsizetype end = _reply.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const QRegularExpression length(QStringLiteral("(?i)content-length: *(\\d+)"));
        const auto m = length.match(QString::fromLatin1(_reply.left(end)));
        return !m.hasMatch() || _reply.size() - end - 4 >= m.captured(1).toLongLong();
    }
    QTcpSocket _socket;
    QByteArray _reply;
};

class LanFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        waiter = std::make_unique<WaiterServer>(*service);
        server = std::make_unique<PrimaryServerService>();
        server->setListenAddress(QHostAddress(QHostAddress::LocalHost), 0);
        server->setDeviceProvider([this] { return service->device; });
        server->setLanAddress([] { return QStringLiteral("127.0.0.1"); });
    }
    void TearDown() override {
        server.reset();
        waiter.reset();
        SaleRoadFixture::TearDown();
    }

    // A selling primary with 50 cans of cola at 15 % VAT, the rate the sale bodies carry, sold
    // at 5.75 a can (5.00 before VAT).
    void stockCola() {
        readyToSell();
        addItem(QStringLiteral("cola"), QStringLiteral("Cola"), 50);
        db().execute("UPDATE items SET taxPerc = 15 WHERE id = 'cola'");
        db().execute("UPDATE item_units SET price = 5.75 WHERE id = 'cola-u'");
    }

    // Serves with the LAN routes; the client points at it.
    void serve(bool withWaiter = true) {
        server->setWaiterServer(withWaiter ? waiter.get() : nullptr);
        server->start();
        client.setBase(base());
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(*server->port()); }

    User addUser(const QString& username, const QStringList& roles, const QString& password = QStringLiteral("pw-1"),
                 const QString& name = QString()) {
        User u;
        u.name = name.isEmpty() ? username : name;
        u.username = username;
        u.roles = roles;
        u.password = password;
        return *service->userHelper->createUser(u);
    }

    // A manager who approves pairings and a paired terminal's token.
    QString pair(const QString& deviceUuid = QStringLiteral("term-1")) {
        if (!service->userHelper->userExists(QStringLiteral("manager")))
            addUser(QStringLiteral("manager"), {QStringLiteral("posManage"), QStringLiteral("sell")});
        const Answer a = client.post(QStringLiteral("/api/pos/link"), {{"nickname", "Till 2"}, {"deviceUuid", deviceUuid.toStdString()},
                                                                       {"username", "manager"}, {"password", "pw-1"}});
        EXPECT_EQ(a.status, 200) << a.text().toStdString();
        return qstr(a.json()["token"]);
    }
    QString login(const QString& deviceToken, const QString& username, const QString& password = QStringLiteral("pw-1")) {
        const Answer a = client.call("POST", QStringLiteral("/api/pos/login"),
                                     QByteArray::fromStdString(Json({{"username", username.toStdString()}, {"password", password.toStdString()}}).dump()),
                                     {{"X-Pos-Device-Token", deviceToken.toUtf8()}});
        EXPECT_EQ(a.status, 200) << a.text().toStdString();
        return a.status == 200 ? qstr(a.json()["sessionToken"]) : QString();
    }
    // A terminal paired and a user logged in on it: the client carries both headers.
    void signIn(const QStringList& roles = {QStringLiteral("sell")}, const QString& username = QStringLiteral("cashier2")) {
        const QString token = pair();
        if (!service->userHelper->userExists(username)) addUser(username, roles);
        client.headers["X-Pos-Device-Token"] = token.toUtf8();
        client.headers["X-Pos-User-Session"] = login(token, username).toUtf8();
    }
    // A waiter who logs in through the waiter login from this client's address.
    User waiterLogin(const QString& username, const QStringList& roles = {QStringLiteral("sell")}) {
        const User user = service->userHelper->userExists(username) ? *userNamed(username) : addUser(username, roles);
        const Answer a = client.post(QStringLiteral("/login"), {{"username", username.toStdString()}, {"password", "pw-1"}});
        EXPECT_EQ(a.status, 200) << a.text().toStdString();
        return user;
    }
    std::optional<User> userNamed(const QString& username) {
        for (const User& u : service->userHelper->findUsers()) {
            if (u.username == username) return u;
        }
        return std::nullopt;
    }
    QString addTable(const QString& name) {
        RestaurantTable t;
        t.name = name;
        return *service->restaurantTableHelper->createTable(t)->id;
    }

    // What a refused request must leave as it was: row counts, counters, stock and balances.
    Json books() {
        Json out = Json::object();
        for (const char* table : {"sales", "sales_items", "journal_entries", "stock_movements", "pos_terminals", "items",
                                  "item_units", "price_previews"}) {
            out[table] = count(table);
        }
        out["counters"] = db().query("SELECT currentSell FROM device");
        out["stock"] = db().query("SELECT id, qty FROM items ORDER BY id");
        out["balances"] = db().query("SELECT id, balance FROM accounts ORDER BY id");
        return out;
    }

    std::unique_ptr<WaiterServer> waiter;
    std::unique_ptr<PrimaryServerService> server;
    HttpClient client{QString()};
};

}  // namespace korvi::test
