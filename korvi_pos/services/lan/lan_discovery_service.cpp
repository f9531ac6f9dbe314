/*
 * Asks the hosts of the local /24 for /api/health over HTTP and collects those that answer as a
 * primary. scan picks the local address, builds the host list and starts one probeOne coroutine
 * per host without waiting for the one before. Each outcome, also an empty one, goes to
 * LanScan::probeDone, which counts down and ends the scan at zero.
 */
#include "korvi_pos/services/lan/lan_discovery_service.h"

#include "korvi_shared/sync/network_clients.h"
#include "korvi_pos/services/lan/waiter_server.h"
#include "korvi_shared/utils/json.h"
#include "korvi_shared/utils/json_input.h"

#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace korvi {

QString DiscoveredPrimary::displayLabelWith(const std::optional<QString>& suffix) const {
    const QString name = companyName ? *companyName : shopName ? *shopName : host;
    // The suffix is appended as given, so it has to bring its own separator.
    if (taxNo && !taxNo->isEmpty() && suffix) return name + *suffix;
    return name;
}

void LanScan::probeDone(const std::optional<DiscoveredPrimary>& primary) {
    // Counted for empty and cancelled probes too, or the scan would never end. A cancelled scan
    // still becomes finished at zero, but without the signal.
    --_pending;
    if (primary && !_cancelled && !_finished) {
        // Stored before the signal, so a slot on found already sees it in results().
        _results << *primary;
        Q_EMIT found(*primary);
    }
    if (_pending == 0 && !_finished) {
        _finished = true;
        if (!_cancelled) Q_EMIT finished();
    }
}

LanDiscoveryService::LanDiscoveryService(QObject* parent)
    : QObject(parent), _http(makeNetworkClient(this)), _addresses(&WaiterServer::lanAddresses) {
    // Hosts of the own subnet are asked directly, never through a configured proxy.
    _http->setProxy(QNetworkProxy::NoProxy);
}

// An exception from either lookup is logged and counts as no answer, so a failing Wi-Fi lookup
// still lets the interface addresses have their turn.
std::optional<QString> LanDiscoveryService::getLocalIp() {
    try {
        if (_wifi) {
            const QString wifi = _wifi();
            if (!wifi.isEmpty()) return wifi;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[LanDiscovery] getWifiIP failed: ") + QString::fromUtf8(e.what());
    }
    try {
        for (const QHostAddress& address : _addresses()) {
            if (!address.isLoopback()) return address.toString();
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("[LanDiscovery] NetworkInterface fallback failed: ") + QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

QStringList LanDiscoveryService::scanTargets(const QString& localIp) {
    const QStringList parts = localIp.split(QLatin1Char('.'));
    if (parts.size() != 4) return {};
    bool numeric = false;
    const int own = parts[3].toInt(&numeric);
    const QString prefix = parts.mid(0, 3).join(QLatin1Char('.'));
    QStringList hosts;
    // 0 and 255 are left out as the network and broadcast addresses of a /24.
    for (int n = 1; n <= 254; ++n) {
        // A last part of 7 gives 1 to 6 and 8 to 254, 253 hosts. If it is no number, or lies
        // outside 1 to 254, nothing is skipped and all 254 are asked.
        if (numeric && n == own) continue;
        hosts << prefix + QLatin1Char('.') + QString::number(n);
    }
    return hosts;
}

LanScan* LanDiscoveryService::scan(const std::optional<QString>& localIp) {
    auto* scan = new LanScan(this);
    const std::optional<QString> local = localIp ? localIp : getLocalIp();
    QStringList hosts;
    if (!local) qInfo().noquote() << QStringLiteral("[LanDiscovery] no local IPv4 known — skipping scan");
    else hosts = scanTargets(*local);
    // Set to the full count before the first probe starts, so _pending cannot reach zero while
    // others are still to be sent.
    scan->_probes = scan->_pending = int(hosts.size());
    if (hosts.isEmpty()) {
        scan->_finished = true;
        // Queued, so that finished comes after scan() has returned and the caller could connect to
        // it. With the scan as context, the call is dropped if the scan is deleted first.
        QMetaObject::invokeMethod(scan, [scan] { Q_EMIT scan->finished(); }, Qt::QueuedConnection);
        return scan;
    }
    for (const QString& host : hosts) {
        // The QPointer turns null when the scan is deleted, so a late answer is dropped instead of
        // reaching a dead object.
        probeOne(host).then([guard = QPointer<LanScan>(scan)](const std::optional<DiscoveredPrimary>& primary) {
            if (guard) guard->probeDone(primary);
        });
    }
    return scan;
}

// The host is taken by value: the coroutine outlives the call, and a reference could dangle after
// the first wait.
QCoro::Task<std::optional<DiscoveredPrimary>> LanDiscoveryService::probeOne(QString host) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(_port);
    url.setPath(QStringLiteral("/api/health"));
    QNetworkRequest request(url);
    request.setTransferTimeout(_timeoutMs);
    request.setRawHeader("Accept", "application/json");
    // The manager owns its replies: one still running when the service goes is deleted with it.
    QPointer<QNetworkReply> reply = _http->get(request);
    co_await reply.data();
    if (!reply) co_return std::nullopt;
    // Deletion waits for the event loop, so the reads below still have a live reply.
    reply->deleteLater();
    // Without an HTTP answer the attribute is empty, toInt gives 0 and the range check turns it
    // away.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) co_return std::nullopt;
    const QByteArray body = reply->readAll();
    // Any host of the subnet may answer: its answer is read like any other outside input.
    const Json health = parseJsonInput(std::string_view(body.constData(), std::size_t(body.size()))).value_or(Json());
    // A body that does not parse has become a null Json, which is no object and ends here.
    if (!health.is_object() || health.value("deviceType", Json()) != Json("primary")) co_return std::nullopt;
    DiscoveredPrimary primary;
    primary.host = host;
    primary.port = kPort;
    // True for a missing or null field, which leaves its optional empty; false only for a value
    // that is not text. One such field discards the whole answer.
    const auto field = [&health](const char* key, std::optional<QString>& into) {
        const auto found = health.find(key);
        if (found == health.end() || found->is_null()) return true;
        if (!found->is_string()) return false;
        into = qstr(*found);
        return true;
    };
    if (!field("companyName", primary.companyName) || !field("shopName", primary.shopName) || !field("taxNo", primary.taxNo) ||
        !field("deviceId", primary.deviceId))
        co_return std::nullopt;
    co_return primary;
}

}  // namespace korvi
