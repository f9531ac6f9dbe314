#pragma once
// The tax-gateway double beside the local cloud, started on a free port for one test, and a device
// linked to it with the test certificate.
#include "korvi_shared/device/device.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/utils/json.h"
#include "tests/zatca/zatca_test_support.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <filesystem>
#include <memory>

namespace korvi::ztest {

inline const QString kSecret = QStringLiteral("s3cret");

// A device linked to the double: the test certificate with its token and secret.
inline Device gatewayDevice() {
    Device d;
    d.shopName = QStringLiteral("متجر");
    d.zatcaTaxNo = QStringLiteral("399999999900003");
    d.zatcaCrn = QStringLiteral("1010010000");
    d.zatcaCity = QStringLiteral("الرياض");
    d.taxPerc = 15;
    const std::string cert = ztest::sdkCertificate();
    d.zatcaCertificate = QString::fromStdString(cert);
    d.zatcaPrivateKey = QString::fromStdString(ztest::sdkPrivateKey());
    // The token carries the certificate's base64 body.
    d.zatcaSecurityToken = QString::fromStdString(zatca::base64Encode(cert));
    d.zatcaSecret = kSecret;
    return d;
}

// The authority's schema and rules the double checks documents with, or empty when the test
// material, java or Saxon is missing.
inline QString rulesDir() {
    const QString dir = QString::fromStdString(sharedDir()) + QStringLiteral("/testdata/zatca");
    if (dataDir().empty() || !std::filesystem::exists("/usr/share/java/Saxon-HE.jar")) return {};
    if (QProcess::execute(QStringLiteral("java"), {QStringLiteral("-version")}) != 0) return {};
    return dir;
}

// The gateway double, started for each test on a free port.
class GatewayDouble {
public:
    // Takes `token` with kSecret; without a token only the pairs it is told later. With `rules`
    // (a rulesDir()) it checks each document against the authority's schema and rules.
    bool start(const QString& token = {}, const QString& rules = {}) {
        const QString script = QStringLiteral(KORVI_SOURCE_DIR "/cloud_local/zatca_gateway.js");
        QStringList args{script};
        if (!rules.isEmpty()) args << QStringLiteral("--rules") << rules;
        if (!token.isEmpty()) args << token << kSecret;
        _p.start(QStringLiteral("node"), args);
        if (!_p.waitForStarted(10000) || !_p.waitForReadyRead(10000)) return false;
        const QString line = QString::fromUtf8(_p.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("listening "))) return false;
        _host = QStringLiteral("http://127.0.0.1:") + line.mid(10);
        return true;
    }
    ~GatewayDouble() {
        _p.kill();
        _p.waitForFinished(5000);
    }
    const QString& host() const { return _host; }
    Json call(const QString& path, const QByteArray& body = {}) {
        QNetworkAccessManager n;
        QNetworkRequest r(QUrl(_host + path));
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(body.isEmpty() ? n.get(r) : n.post(r, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return Json::parse(reply->readAll().toStdString());
    }
    void setMode(const char* mode) { call(QStringLiteral("/__mode"), QByteArray("{\"mode\":\"") + mode + "\"}"); }
    // The "400" mode, refusing with this error entry.
    void refuseWith(const Json& refusal) {
        call(QStringLiteral("/__mode"), QByteArray::fromStdString(Json{{"mode", "400"}, {"refusal", refusal}}.dump()));
    }
    // The rule messages of an XML document alone: {"errorMessages": [...], "warningMessages": [...]}.
    Json check(const std::string& xml) { return call(QStringLiteral("/__check"), QByteArray::fromStdString(xml)); }
    Json log() { return call(QStringLiteral("/__log")); }

private:
    QProcess _p;
    QString _host;
};

// The service's device takes the seller details and credentials of gatewayDevice().
inline bool holdGatewayCredentials(DatabaseService& service) {
    if (!service.device) return false;
    Device d = *service.device;
    const Device linked = gatewayDevice();
    d.zatcaTaxNo = linked.zatcaTaxNo;
    d.zatcaCrn = linked.zatcaCrn;
    d.zatcaCity = linked.zatcaCity;
    d.zatcaCertificate = linked.zatcaCertificate;
    d.zatcaPrivateKey = linked.zatcaPrivateKey;
    d.zatcaSecurityToken = linked.zatcaSecurityToken;
    d.zatcaSecret = linked.zatcaSecret;
    if (!service.deviceHelper->updateDevice(d)) return false;
    service.initDevice();
    return true;
}

// The same, and its reports go to the double.
inline bool linkToGateway(DatabaseService& service, const GatewayDouble& gateway) {
    if (!holdGatewayCredentials(service)) return false;
    service.useZatcaGateway(gateway.host());
    return true;
}

}  // namespace korvi::ztest
