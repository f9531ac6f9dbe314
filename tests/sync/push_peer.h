#pragma once
// The local cloud's push side seen from the tests: pushing events, dropping connections and
// reading what the devices sent over the socket.
#include "tests/sync/cloud_peer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <functional>

namespace korvi::test {

// Runs the event loop until `condition` holds or `timeoutMs` passed; whether it held.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sent to every connection of the namespace ("/device" or "/recover"); how many got it.
inline int pushEvent(CloudPeer& peer, const QString& nsp, const QString& event, const Json& payload) {
    const Json answer = peer.call("POST", "/__test/push",
                                  Json{{"nsp", nsp.toStdString()}, {"event", event.toStdString()}, {"payload", payload}});
    return answer.value("sent", 0);
}

inline int dropConnections(CloudPeer& peer, const QString& nsp) {
    return peer.call("POST", "/__test/drop", Json{{"nsp", nsp.toStdString()}}).value("dropped", 0);
}

// {"connections": [{nsp, query}], "events": [{nsp, event, payload}]}
inline Json socketLog(CloudPeer& peer) { return peer.call("GET", "/__test/socket-log"); }

// The events of one name the devices sent on a namespace, in order.
inline std::vector<Json> sentEvents(CloudPeer& peer, const QString& nsp, const QString& event) {
    std::vector<Json> out;
    const Json log = socketLog(peer);
    for (const Json& e : log["events"]) {
        if (qstr(e["nsp"]) == nsp && qstr(e["event"]) == event) out.push_back(e["payload"]);
    }
    return out;
}

inline void seedCloudTable(CloudPeer& peer, const QString& table, const Json& rows) {
    peer.call("POST", "/__test/seed", Json{{"table", table.toStdString()}, {"rows", rows}});
}

// The owner's answer on the local cloud's link page: the form posted as a browser would; the
// page's text, and its status in `status`.
inline QString postLinkForm(const QUrl& cloud, const QList<QPair<QString, QString>>& fields, int* status) {
    QUrlQuery form;
    for (const auto& [k, v] : fields) form.addQueryItem(k, QString::fromUtf8(QUrl::toPercentEncoding(v)));
    QUrl target = cloud;
    target.setPath("/link");
    QNetworkRequest req(target);
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkAccessManager client;
    QNetworkReply* reply = client.post(req, form.toString(QUrl::FullyEncoded).toUtf8());
    waitUntil([&] { return reply->isFinished(); });
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString page = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    return page;
}

}  // namespace korvi::test

namespace korvi::test {

// Events of many payloads in one go, back to back.
inline int pushEvents(CloudPeer& peer, const QString& nsp, const QString& event, const Json& payloads) {
    const Json answer = peer.call("POST", "/__test/push",
                                  Json{{"nsp", nsp.toStdString()}, {"event", event.toStdString()}, {"payloads", payloads}});
    return answer.value("sent", 0);
}

// The bodies of the device's requests to one path, in arrival order.
inline std::vector<Json> requestBodies(CloudPeer& peer, const QString& method, const QString& path) {
    std::vector<Json> out;
    for (const Json& r : peer.requests()) {
        if (qstr(r["method"]) == method && qstr(r["path"]) == path) out.push_back(r["body"]);
    }
    return out;
}

}  // namespace korvi::test
