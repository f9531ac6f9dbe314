/*
 * Checks how a device looks for primaries on its LAN: which addresses are probed, how a hit is
 * labelled, which answers count, and how the local address is chosen. The target, label and local
 * address tests need no server. The scan test runs real HTTP servers on several loopback addresses
 * within the test process, so scan and servers both progress only while an event loop runs.
 */
#include "korvi_pos/services/lan/lan_discovery_service.h"
#include "tests/lan/lan_fixture.h"

namespace korvi::test {
namespace {

TEST(LanDiscoveryTargets, TheOwnSubnetButNotItself) {
    const QStringList own = LanDiscoveryService::scanTargets(QStringLiteral("127.0.0.20"));
    // Hosts .1 to .254 make 254 addresses, and leaving out .20 gives 253.
    EXPECT_EQ(own.size(), 253);
    EXPECT_FALSE(own.contains(QStringLiteral("127.0.0.20")));
    EXPECT_EQ(own.front(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(own.back(), QStringLiteral("127.0.0.254"));
    // The last part is no number, so no host matches it and all 254 stay.
    EXPECT_EQ(LanDiscoveryService::scanTargets(QStringLiteral("127.0.0.x")).size(), 254);
    for (const char* none : {"fe80::1", "::1", "primary.local", "10.0.0", ""})
        EXPECT_TRUE(LanDiscoveryService::scanTargets(QString::fromLatin1(none)).isEmpty()) << none;
}

TEST(LanDiscoveryLabel, CompanyElseShopElseHostAndTheTaxSuffix) {
    DiscoveredPrimary p;
    p.host = QStringLiteral("127.0.0.5");
    // A suffix is passed, but taxNo is unset, so the label stays the bare host.
    EXPECT_EQ(p.displayLabelWith(QStringLiteral(" · VAT")), QStringLiteral("127.0.0.5"));
    p.shopName = QStringLiteral("Shop");
    EXPECT_EQ(p.displayLabelWith(std::nullopt), QStringLiteral("Shop"));
    p.companyName = QStringLiteral("Co");
    // A null string in the optional counts as no tax number, so the suffix is still dropped.
    p.taxNo = QString();
    EXPECT_EQ(p.displayLabelWith(QStringLiteral(" · VAT")), QStringLiteral("Co"));
    p.taxNo = QStringLiteral("300");
    EXPECT_EQ(p.displayLabelWith(QStringLiteral(" · VAT 300")), QStringLiteral("Co · VAT 300"));
}

class LanDiscoveryTest : public LanFixture {};

TEST_F(LanDiscoveryTest, AScanOfTheLoopbackSubnetFindsThePrimariesOnly) {
    seedDevice();
    // One port serves all three servers, because a scan tries a single port on every address; only
    // the loopback address tells them apart.
    const quint16 port = freePort();
    server->setListenAddress(QHostAddress(QStringLiteral("127.0.0.5")), port);
    server->start();
    // A device that answers the health route as something else is not listed.
    LanHttpServer other([](LanRequest) {
        return readyResponse(LanResponse::json({{"status", "ok"}, {"deviceType", "waiter"}}));
    });
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.6")), port));
    // Nor one whose answer nests deeper than outside JSON may.
    LanHttpServer deep([](LanRequest) {
        LanResponse r;
        // The brackets balance and both status and deviceType fit a primary, so only the nesting
        // depth can get this answer refused.
        r.body = "{\"status\":\"ok\",\"deviceType\":\"primary\",\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
        r.setHeader("Content-Type", "application/json");
        return readyResponse(r);
    });
    ASSERT_TRUE(deep.listen(QHostAddress(QStringLiteral("127.0.0.7")), port));

    LanDiscoveryService discovery;
    discovery.setPort(port);
    LanScan* scan = discovery.scan(QStringLiteral("127.0.0.20"));
    EXPECT_EQ(scan->probeCount(), 253);
    QList<DiscoveredPrimary> found;
    QObject::connect(scan, &LanScan::found, [&found](const DiscoveredPrimary& p) { found << p; });
    QEventLoop loop;
    QObject::connect(scan, &LanScan::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // If finished had already fired, the loop would miss it and sit until the 10 second timer.
    if (!scan->isFinished()) loop.exec();
    ASSERT_TRUE(scan->isFinished());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].host, QStringLiteral("127.0.0.5"));
    // The probed port is picked at run time, so this fixed value has to come from elsewhere than
    // the probe address.
    EXPECT_EQ(found[0].port, 4242);
    EXPECT_EQ(found[0].companyName, std::optional<QString>(QStringLiteral("Shop")));
    EXPECT_EQ(found[0].deviceId, service->device->id);

    const auto one = awaitBlocking(discovery.probeOne(QStringLiteral("127.0.0.6")));
    EXPECT_FALSE(one.has_value());
}

TEST(LanDiscoveryLocalIp, WifiThenTheFirstLanAddress) {
    LanDiscoveryService discovery;
    discovery.setWifiAddressLookup([] { return QString(); });
    // With no Wi-Fi address the list decides, and loopback is passed over although it comes first.
    discovery.setAddressLookup([] { return QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("10.1.2.3"))}; });
    EXPECT_EQ(discovery.getLocalIp(), std::optional<QString>(QStringLiteral("10.1.2.3")));
    discovery.setWifiAddressLookup([] { return QStringLiteral("192.168.7.7"); });
    EXPECT_EQ(discovery.getLocalIp(), std::optional<QString>(QStringLiteral("192.168.7.7")));
    discovery.setWifiAddressLookup(nullptr);
    discovery.setAddressLookup([] { return QList<QHostAddress>{}; });
    EXPECT_FALSE(discovery.getLocalIp());
    LanScan* scan = discovery.scan();
    EXPECT_EQ(scan->probeCount(), 0);
    // With nothing to probe the scan is finished on return, so callers must check isFinished()
    // before waiting for the signal.
    EXPECT_TRUE(scan->isFinished());
}

}  // namespace
}  // namespace korvi::test
