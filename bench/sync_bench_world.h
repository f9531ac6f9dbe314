#pragma once
// What the sync benchmarks share: the local cloud on a free loopback port (with its test hooks,
// to script answers and put work in place) and a database service with a device that talks to it.
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/json.h"
#include "korvi_shared/utils/local_shared.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

struct CloudWorld {
    QTemporaryDir dir;
    QProcess cloud;
    QUrl url;
    std::unique_ptr<korvi::LocalShared> shared;
    std::unique_ptr<korvi::DatabaseService> service;

    CloudWorld() {
        using namespace korvi;
        cloud.start(QStringLiteral("node"),
                    {QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/server.js"), "--port", "0", "--test-hooks"});
        cloud.waitForStarted();
        QByteArray line;
        while (!line.contains('\n') && cloud.waitForReadyRead(10000)) line += cloud.readLine();
        url = QUrl(QString::fromUtf8(line.mid(line.indexOf("http")).trimmed()));

        qputenv("KORVI_APP_SUPPORT_DIR", dir.path().toUtf8());
        shared = std::make_unique<LocalShared>(dir.filePath("store.bl"));
        service = std::make_unique<DatabaseService>(*shared);
        service->open();
        Device d;
        d.uuid = "bench";
        d.currentSell = d.currentBuy = d.currentBond = d.currentJournalEntry = "000000000";
        service->deviceHelper->createDevice(d);
        service->initDevice();
        service->syncService().setCloudAddress(url);
    }
    ~CloudWorld() {
        cloud.terminate();
        cloud.waitForFinished();
    }
    korvi::SyncService& sync() { return service->syncService(); }
    korvi::SqliteDatabase& db() { return service->database(); }

    // POST to one of the cloud's test hooks ("script", "reset", "pending", ...).
    void hook(const QString& name, const korvi::Json& body = korvi::Json::object()) { call("POST", name, body); }
    // GET of a test hook ("requests", "records").
    korvi::Json read(const QString& name) { return korvi::Json::parse(call("GET", name, std::nullopt).toStdString()); }

private:
    QByteArray call(const QByteArray& method, const QString& name, const std::optional<korvi::Json>& body) {
        QNetworkAccessManager client;
        QUrl target = url;
        target.setPath("/__test/" + name);
        QNetworkRequest req(target);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = client.sendCustomRequest(req, method, body ? QByteArray::fromStdString(body->dump()) : QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return answer;
    }
};

// The benches' main: the client's request log would time the terminal, not the calls.
inline int runSyncBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
