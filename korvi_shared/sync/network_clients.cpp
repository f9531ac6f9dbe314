/*
 * Builds the TLS settings, installs them as the process default, and makes clients with the common
 * time-out.
 */
#include "korvi_shared/sync/network_clients.h"

#include <QNetworkAccessManager>

namespace korvi {

QSslConfiguration networkTlsConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return tls;
}

void installNetworkClientSettings() { QSslConfiguration::setDefaultConfiguration(networkTlsConfiguration()); }

QNetworkAccessManager* makeNetworkClient(QObject* parent) {
    auto* client = new QNetworkAccessManager(parent);
    client->setTransferTimeout(kNetworkTimeoutMs);
    // A finished reply is not deleted by the client, so the code that sent the request must delete
    // it.
    client->setAutoDeleteReplies(false);
    return client;
}

}  // namespace korvi
