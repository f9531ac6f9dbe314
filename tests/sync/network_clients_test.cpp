/*
 * Installs the process-wide TLS defaults, then builds one client and checks that servers are
 * verified, TLS 1.2 is the lowest protocol, and the client has its owner as parent and the shared
 * timeout.
 */
#include "korvi_shared/sync/network_clients.h"

#include <QNetworkAccessManager>
#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(NetworkClients, EveryClientChecksServerCertificatesAndTimesOut) {
    installNetworkClientSettings();
    const QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    EXPECT_EQ(tls.peerVerifyMode(), QSslSocket::VerifyPeer);
    EXPECT_EQ(tls.protocol(), QSsl::TlsV1_2OrLater);
    QObject owner;
    QNetworkAccessManager* client = makeNetworkClient(&owner);
    EXPECT_EQ(client->parent(), &owner);
    EXPECT_EQ(client->transferTimeout(), kNetworkTimeoutMs);
}

}  // namespace
}  // namespace korvi
