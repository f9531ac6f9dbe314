// The REST client that every cloud call shares: address, headers, logging and answer reading.
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/sync/installation_fence.h"
#include "korvi_shared/sync/network_clients.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/local_shared.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QtDebug>

namespace korvi {

namespace {

class TimerClock : public SyncClock {
public:
    void start(int intervalMs, std::function<void()> onTick) override {
        _timer = std::make_unique<QTimer>();
        QObject::connect(_timer.get(), &QTimer::timeout, std::move(onTick));
        _timer->start(intervalMs);
    }
    void stop() override { _timer.reset(); }
    bool isActive() const override { return _timer && _timer->isActive(); }

private:
    std::unique_ptr<QTimer> _timer;
};

constexpr qint64 kReplyReadBufferBytes = 1 << 20;

bool isLoopback(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

}  // namespace

SyncResponse SyncResponse::fromMap(const Json& m) {
    if (!m.is_object()) throw std::invalid_argument("sync answer is not an object");
    SyncResponse r;
    if (m.contains("success") && !m["success"].is_null()) {
        if (!m["success"].is_boolean()) throw std::invalid_argument("sync answer: \"success\" is not a boolean");
        r.success = m["success"].get<bool>();
    }
    if (m.contains("code") && !m["code"].is_null()) {
        if (!m["code"].is_string()) throw std::invalid_argument("sync answer: \"code\" is not text");
        r.code = qstr(m["code"]);
    }
    return r;
}

SyncService::SyncService(SqliteDatabase& db, DatabaseService& service)
    : _db(db), _service(service), _owner(std::make_unique<QObject>()), _clock(std::make_unique<TimerClock>()) {
    const QString version = AppVersion::version.isEmpty() ? QStringLiteral("1.0.0") : AppVersion::version;
    _userAgent = QStringLiteral("KorviPOS/%1").arg(version).toUtf8();
    _dio = makeNetworkClient(_owner.get());
    setCloudAddress(cloudAddress(service.shared()));
}

SyncService::~SyncService() = default;

std::optional<QUrl> SyncService::cloudAddress(const LocalShared& shared) {
    QString text = qEnvironmentVariable("KORVI_CLOUD_URL").trimmed();
    if (text.isEmpty()) text = shared.getString(QStringLiteral("cloudUrl")).value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool allowed = url.isValid() && !url.host().isEmpty() &&
                         (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host())));
    if (!allowed) {
        qWarning().noquote() << "[sync] cloud address refused (https, or http to this machine only):" << text;
        return std::nullopt;
    }
    return url;
}

void SyncService::setCloudAddress(const std::optional<QUrl>& address) {
    _baseUrl.reset();
    if (!address) return;
    QUrl base = *address;
    QString path = base.path();
    while (path.endsWith('/')) path.chop(1);
    base.setPath(path + QStringLiteral("/sync"));
    _baseUrl = base;
}

void SyncService::ensureDeviceInfo() {
    if (_cachedDevice) return;
    if (!_service.deviceHelper.isReady()) return;
    try {
        _cachedDevice = _service.deviceHelper->getDevice();
        if (!_service.device && _cachedDevice) _service.initDevice();
    } catch (const std::exception& e) {
        qWarning().noquote() << "[sync] device row unreadable:" << e.what();
    }
}

QCoro::Task<CloudReply> SyncService::request(QByteArray method, QString path, std::optional<Json> body, QUrlQuery query) {
    std::optional<QByteArray> written;
    if (body) written = QByteArray::fromStdString(body->dump());
    co_return co_await send(std::move(method), std::move(path), std::move(written), std::move(query));
}

QCoro::Task<CloudReply> SyncService::send(QByteArray method, QString path, std::optional<QByteArray> body, QUrlQuery query) {
    if (!_baseUrl || installationReplaced()) {
        CloudReply none;
        none.method = method;
        none.clientError = _baseUrl ? QStringLiteral("this installation was replaced by a later one on its device")
                                    : QStringLiteral("no cloud address is configured");
        co_return none;
    }
    QUrl url = *_baseUrl;
    url.setPath(url.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    if (!query.isEmpty()) url.setQuery(query);
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    req.setRawHeader("User-Agent", _userAgent);
    req.setTransferTimeout(kNetworkTimeoutMs);
    ensureDeviceInfo();
    if (_cachedDevice && !_cachedDevice->uuid.isEmpty()) req.setRawHeader("Device-ID", _cachedDevice->uuid.toUtf8());

    // The request line and headers only: bodies carry customer data, the device id is a credential.
    QStringList headers;
    for (const QByteArray& name : req.rawHeaderList()) {
        headers << QString::fromUtf8(name) + ": " +
                       (name == "Device-ID" ? QStringLiteral("<redacted>") : QString::fromUtf8(req.rawHeader(name)));
    }
    qDebug().noquote() << "[sync] >" << method << url.path() << headers.join(QStringLiteral("; "));

    QNetworkReply* reply = body ? _dio->sendCustomRequest(req, method, *body) : _dio->sendCustomRequest(req, method);
    CloudReply out;
    // Taken in as it arrives, a bounded piece at a time: a large answer (a recovery table) never
    // holds the event loop while it is copied.
    reply->setReadBufferSize(kReplyReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &out] { out.body += reply->readAll(); });
    co_await qCoro(reply).waitForFinished();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body += reply->readAll();
    out.method = method;
    out.url = url;
    out.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (out.status == 0) out.clientError = reply->errorString();
    // An HTTP error status is an answer; an error of the transfer itself after it is not.
    const QNetworkReply::NetworkError error = reply->error();
    if (out.status != 0 && error != QNetworkReply::NoError && (error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure)) {
        out.cut = true;
        out.clientError = reply->errorString();
    }
    out.headers = reply->rawHeaderPairs();
    // Qt can take a connection closed part-way for the end of the answer; a stated length the
    // body never reached is a cut answer all the same.
    if (out.status != 0 && !out.cut && !reply->hasRawHeader("Content-Encoding")) {
        bool known = false;
        const qint64 stated = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && out.body.size() < stated) {
            out.cut = true;
            out.clientError = QStringLiteral("the answer ended after %1 of its %2 bytes").arg(out.body.size()).arg(stated);
        }
    }
    if (reply->error() != QNetworkReply::NoError && out.status == 0) {
        qDebug().noquote() << "[sync] <" << method << url.path() << "failed:" << reply->errorString();
    } else {
        qDebug().noquote() << "[sync] <" << out.status << method << url.path();
    }
    reply->deleteLater();
    if (out.status == 409) noteIfReplaced(out);
    if (out.status == 426) {
        // Any 426 counts: its body may be the code as JSON, as text, or something else.
        qWarning().noquote() << "[sync] CLIENT_TOO_OLD received but listener not wired yet";
    }
    co_return out;
}

bool SyncService::installationReplaced() {
    if (!_replaced) {
        try {
            _replaced = InstallationFence::replaced(_db);
        } catch (const std::exception& e) {
            qWarning().noquote() << "[sync] the installation's fence is unreadable:" << e.what();
            return false;  // read again next time
        }
    }
    return *_replaced;
}

void SyncService::noteIfReplaced(const CloudReply& reply) {
    const std::optional<Json> body = parseJsonInput(reply.body.toStdString());
    if (!body || !body->is_object() || body->value("code", Json()) != "DEVICE_REPLACED") return;
    const Json at = body->value("replacedAt", Json());
    InstallationFence::markReplaced(_db, at.is_string() ? qstr(at) : QString::fromStdString(DateTime::now().toIso()));
    _replaced = true;
    qWarning().noquote() << "[sync] the cloud refused this installation: a later one was linked to its device";
    announceReplaced();
}

// The cashier hears it on the alert bell; the home screen says it for as long as it holds.
void SyncService::announceReplaced() {
    if (_replacedAnnounced || !_service.alertCenter) return;
    _replacedAnnounced = true;
    _service.alertCenter->postNotice(QStringLiteral("installationReplaced"), InstallationFence::title(),
                                     InstallationFence::message(InstallationFence::heldBack(_db)));
}

SyncResponse SyncService::responseOf(const CloudReply& reply) {
    const bool away = reply.unreachable();
    // A success whose body cannot be read is no answer either: something between the device and
    // the cloud answers in its place, and every later row would get the same, so the pass backs off.
    const bool unusable = away || reply.ok();
    if (reply.status == 0 || reply.body.isEmpty()) return SyncResponse::networkError(unusable);
    Json body;
    // A text body, or one nested deeper than any the cloud sends.
    if (auto parsed = parseJsonInput(reply.body.toStdString())) body = std::move(*parsed);
    else return SyncResponse::networkError(unusable);
    if (!body.is_object()) {
        // A success without an object is unusable; an error answer with another JSON value fails
        // that call only.
        return reply.ok() ? SyncResponse::networkError(true) : SyncResponse{false, std::nullopt, away};
    }
    try {
        SyncResponse r = SyncResponse::fromMap(body);
        r.unreachable = away;
        return r;
    } catch (const std::exception&) {
        return SyncResponse::networkError(unusable);
    }
}

QCoro::Task<SyncResponse> SyncService::serverCreate(QString tableName, Json payload) {
    co_return responseOf(co_await request("POST", "/" + tableName, std::move(payload)));
}

QCoro::Task<SyncResponse> SyncService::serverUpdate(QString tableName, Json payload, QString recordId) {
    co_return responseOf(co_await request("PUT", "/" + tableName + "/" + QUrl::toPercentEncoding(recordId), std::move(payload)));
}

QCoro::Task<SyncResponse> SyncService::serverDelete(QString tableName, QString recordId) {
    co_return responseOf(co_await request("DELETE", "/" + tableName + "/" + QUrl::toPercentEncoding(recordId)));
}

void SyncService::setClock(std::unique_ptr<SyncClock> clock) {
    if (_clock) _clock->stop();
    _clock = std::move(clock);
}

}  // namespace korvi
