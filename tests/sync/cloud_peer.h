#pragma once
// The local cloud started on a free loopback port with its test hooks: answers can be scripted
// per route and every request it received can be read back.
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/utils/json.h"
#include "tests/shop/dbs_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace korvi::test {

class CloudPeer {
public:
    // `extra`: more arguments of the server (--gateway URL).
    explicit CloudPeer(const QString& storeDir = {}, const QStringList& extra = {}) {
        QStringList args{QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0", "--test-hooks"};
        if (!storeDir.isEmpty()) args << "--store" << storeDir;
        args << extra;
        _process.setProgram(QStringLiteral("node"));
        _process.setArguments(args);
        _process.start();
        if (!_process.waitForStarted(10000)) return;
        QByteArray line;
        while (!line.contains('\n') && _process.waitForReadyRead(10000)) line += _process.readLine();
        const QByteArray prefix = "cloud_local listening on ";
        if (line.startsWith(prefix)) _url = QUrl(QString::fromUtf8(line.mid(prefix.size()).trimmed()));
    }
    ~CloudPeer() { stop(); }

    bool isUp() const { return _url.isValid() && !_url.isEmpty(); }
    QUrl url() const { return _url; }
    void stop() {
        if (_process.state() == QProcess::NotRunning) return;
        _process.terminate();
        if (!_process.waitForFinished(5000)) _process.kill();
    }
    // Ends the cloud as a crash would (SIGKILL): nothing of it runs after the call.
    void kill() {
        if (_process.state() == QProcess::NotRunning) return;
        _process.kill();
        _process.waitForFinished(5000);
    }

    // A rule: method, path (exact, or a prefix with "prefix": true), and any of status, body,
    // delayMs, times, failShare, ratePerSecond.
    void script(Json rule) { call("POST", "/__test/script", rule); }
    // Work put in place for the device: "commands" (a command), "zatca" (the credentials answer),
    // "pending" ({"kind", "row"}: a document waiting for the device's number).
    void put(const QString& hook, Json value) { call("POST", "/__test/" + hook, value); }
    Json requests() { return call("GET", "/__test/requests"); }
    Json records() { return call("GET", "/__test/records"); }
    // The requests without the socket delivery switch that opening a device's push connection sends.
    Json recordRequests() {
        Json out = Json::array();
        for (const Json& r : requests()) {
            if (r["path"] != "/sync/device/enable-socket-sync") out.push_back(r);
        }
        return out;
    }
    // "METHOD path" of every device request, in arrival order.
    QStringList requestLines() {
        QStringList out;
        for (const Json& r : requests()) out << qstr(r["method"]) + " " + qstr(r["path"]);
        return out;
    }

    // Any route or hook of the local cloud, answered as JSON; `deviceId`: sent as the installation's
    // Device-ID.
    Json call(const QByteArray& method, const QString& path, const std::optional<Json>& body = std::nullopt,
              const QByteArray& deviceId = {}) {
        QNetworkAccessManager client;
        QUrl target = _url;
        target.setPath(path);
        QNetworkRequest req(target);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!deviceId.isEmpty()) req.setRawHeader("Device-ID", deviceId);
        QNetworkReply* reply = client.sendCustomRequest(req, method, body ? QByteArray::fromStdString(body->dump()) : QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        EXPECT_FALSE(bytes.isEmpty()) << "no answer from the local cloud's " << path.toStdString();
        return bytes.isEmpty() ? Json() : Json::parse(bytes.toStdString());
    }

private:
    QProcess _process;
    QUrl _url;
};

// Lets the event loop run for a while, so that a call started by the test gets under way.
inline void spinFor(int ms) {
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// A database service whose cloud client talks to a fresh local cloud.
class CloudFixture : public DbServiceFixture {
protected:
    void SetUp() override {
        DbServiceFixture::SetUp();
        ASSERT_TRUE(peer.isUp()) << "the local cloud did not start (node missing?)";
        sync().setCloudAddress(peer.url());
    }
    void TearDown() override {
        // Pulls started by device reloads finish before the service goes.
        QDeadlineTimer deadline(10000);
        while (sync().zatcaPullsRunning() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        DbServiceFixture::TearDown();
    }
    SyncService& sync() { return service->syncService(); }
    // The device row, seeded without a cloud: its reload's credential pull would be one request
    // more in every test.
    Device seedDevice(const QString& currentSell = QStringLiteral("000000000")) {
        sync().setCloudAddress(std::nullopt);
        Device d = DbServiceFixture::seedDevice(currentSell);
        sync().setCloudAddress(peer.url());
        return d;
    }

    CloudPeer peer;
};

}  // namespace korvi::test
