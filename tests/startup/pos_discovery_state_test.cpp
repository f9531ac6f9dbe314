// The discovery screen's state against real health servers on loopback addresses: the scan of
// the own /24, a typed address, the labels, the pick and the switch to primary.
#include "korvi_pos/screens/startup/pos_discovery_state.h"
#include "korvi_pos/services/lan/lan_http.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace korvi::test {
namespace {

// Port 0 lets the system choose a free port. The probe closes on return, so the number is not
// reserved and another process may take it before it is used; serve() copes with that by drawing
// again.
quint16 unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.serverPort();
}

// A device answering the health call at `address`, as a primary unless told otherwise.
std::unique_ptr<LanHttpServer> healthServer(const char* address, quint16 port, Json health) {
    // `health` is captured by value, so the handler doesn't depend on the caller's Json once this
    // function has returned.
    auto server = std::make_unique<LanHttpServer>([health](LanRequest request) {
        if (request.path != QLatin1String("/api/health")) return readyResponse(LanResponse::json({{"error", "not found"}}, 404));
        return readyResponse(LanResponse::json(health));
    });
    // Null means the address and port could not be bound, which serve() takes as the sign to try
    // another port.
    if (!server->listen(QHostAddress(QString::fromLatin1(address)), port)) return nullptr;
    return server;
}

// Runs an event loop until `done` holds or `ms` has passed, since timers and sockets get no turn
// while a test blocks. The condition is polled every 10 ms. The result is `done` asked once more
// at the end, so a timeout shows as false.
bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    tick.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // A condition that already holds skips the loop altogether.
    if (!done()) loop.exec();
    return done();
}

// Drives one PosDiscoveryState without a window. The routes and modes it asks for land in
// `pushed`, `replaced` and `stored`, so a test can tell a screen opened on top from one that takes
// the place of the current one.
class PosDiscoveryStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = unusedPort();
        state.discovery().setPort(port);
        state.discovery().setWifiAddressLookup([] { return QStringLiteral("127.0.0.37"); });
        state.setActions([this](const QString& mode) { stored << mode; }, [this](const QString& r) { pushed << r; },
                         [this](const QString& r) { replaced << r; });
    }
    // Health servers on one port at every address given. Tests run side by side, and another may
    // have drawn the same free port for the same addresses, so a port taken at one of them is
    // given up for another.
    using Device = std::pair<const char*, Json>;
    // Returns a server for every device or an empty list, never a part, so callers compare the
    // size before they index. `port` may have changed by then, and has to be read after this call.
    std::vector<std::unique_ptr<LanHttpServer>> serve(const std::vector<Device>& devices) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            // Declared inside the loop, so a set that came up short is destroyed at the end of the
            // round and lets go of its addresses before the next one.
            std::vector<std::unique_ptr<LanHttpServer>> servers;
            for (const auto& [address, health] : devices) {
                auto server = healthServer(address, port, health);
                // Leaving early makes the list shorter than `devices`. If the second of three
                // addresses is taken, one server is held against three wanted, and the round is
                // given up.
                if (!server) break;
                servers.push_back(std::move(server));
            }
            if (servers.size() == devices.size()) return servers;
            port = unusedPort();
            // The state has to ask on the port the servers will use, so both change together.
            state.discovery().setPort(port);
        }
        // An ASSERT would not compile here, as it returns without a value and this method returns
        // a list.
        ADD_FAILURE() << "no port was free at every address";
        return {};
    }
    void scanToTheEnd() {
        state.startScan();
        // A failed ASSERT leaves this helper, not the test that called it. The failure is recorded
        // and the test goes on.
        ASSERT_TRUE(waitFor([this] { return !state.scanning(); }));
    }
    QStringList hosts() const {
        QStringList out;
        for (const DiscoveredPrimary& p : state.primaries()) out << p.host;
        return out;
    }

    quint16 port = 0;
    PosDiscoveryState state;
    QStringList stored, pushed, replaced;
};

TEST_F(PosDiscoveryStateTest, TheScanListsEachPrimaryOnceAndAManualEntryOfTheSameHostAddsNothing) {
    // One primary with a company name, one with just a shop name and an empty tax number, and a
    // waiter that answers the health call but must not be listed.
    auto devices = serve({{"127.0.0.5", {{"deviceType", "primary"}, {"companyName", "Al Noor Trading"}, {"taxNo", "300000000000003"}}},
                          {"127.0.0.9", {{"deviceType", "primary"}, {"shopName", "Branch 2"}, {"taxNo", ""}}},
                          {"127.0.0.11", {{"deviceType", "waiter"}}}});
    ASSERT_EQ(devices.size(), 3u);
    // A reference into the list, so resetting it later shuts down that very server.
    auto& five = devices[0];
    QSignalSpy finished(&state, &PosDiscoveryState::scanFinished);

    state.startScan();
    EXPECT_TRUE(state.scanning());
    EXPECT_EQ(state.localAddress(), QStringLiteral("127.0.0.37"));
    state.startScan();  // a second start while one runs changes nothing
    ASSERT_TRUE(waitFor([&] { return !state.scanning(); }));
    // A single signal shows that the second startScan() did not begin a run of its own.
    EXPECT_EQ(finished.count(), 1);
    QStringList found = hosts();
    // Answers may come in any order, so the hosts are sorted before they are compared.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("127.0.0.5"), QStringLiteral("127.0.0.9")}));

    // The blanks around the address are trimmed. The host is listed already, so the count stays at
    // two, and it isn't reported as not found.
    state.probe(QStringLiteral("  127.0.0.5 "));
    ASSERT_TRUE(waitFor([&] { return !state.probing(); }));
    EXPECT_EQ(state.primaries().size(), 2);
    EXPECT_TRUE(state.notFoundAddress().isEmpty());

    // A rescan empties the list first and fills it again.
    five.reset();
    scanToTheEnd();
    EXPECT_EQ(hosts(), QStringList{QStringLiteral("127.0.0.9")});
}

TEST_F(PosDiscoveryStateTest, ATypedAddressIsListedWhenAPrimaryAnswersAndReportedWhenNot) {
    const auto devices = serve({{"127.0.0.9", {{"deviceType", "primary"}, {"companyName", "Co"}}}, {"127.0.0.11", {{"deviceType", "waiter"}}}});
    ASSERT_EQ(devices.size(), 2u);
    // Neither lookup gives an address, so there is no /24 to scan. The servers are up, yet the
    // list stays empty.
    state.discovery().setWifiAddressLookup(nullptr);
    state.discovery().setAddressLookup([] { return QList<QHostAddress>{}; });
    scanToTheEnd();  // no address: ends at once, nothing listed
    EXPECT_TRUE(state.localAddress().isEmpty());
    EXPECT_TRUE(state.primaries().isEmpty());

    for (const char* absent : {"127.0.0.11", "127.0.0.12"}) {
        // A new spy each round starts counting at zero, and it is in place before the probe so
        // that no answer is missed.
        QSignalSpy answered(&state, &PosDiscoveryState::probeFinished);
        state.probe(QString::fromLatin1(absent));
        ASSERT_TRUE(waitFor([&] { return answered.count() == 1; }));
        EXPECT_FALSE(answered.at(0).at(0).toBool());
        EXPECT_EQ(state.notFoundAddress(), QString::fromLatin1(absent));
        EXPECT_TRUE(state.primaries().isEmpty());
    }

    state.probe(QStringLiteral("   "));  // blank: nothing asked
    EXPECT_FALSE(state.probing());
    state.probe(QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(waitFor([&] { return !state.probing(); }));
    EXPECT_TRUE(state.notFoundAddress().isEmpty());
    ASSERT_EQ(hosts(), QStringList{QStringLiteral("127.0.0.9")});
    EXPECT_TRUE(pushed.isEmpty());  // the entry is listed, not opened
}

TEST(PosDiscoveryLabel, CompanyElseShopElseHostAndTheTaxOnlyWhenKnown) {
    // The company wins over the shop, and the host stands in when both are missing. An empty tax
    // number counts as unknown, so the second case has no tax part.
    const struct {
        std::optional<QString> company, shop, tax;
        const char* label;
    } cases[] = {
        {QStringLiteral("Co"), QStringLiteral("Shop"), QStringLiteral("300"), "Co — Tax 300"},
        {std::nullopt, QStringLiteral("Shop"), QStringLiteral(""), "Shop"},
        {std::nullopt, std::nullopt, std::nullopt, "192.168.1.9"},
        {std::nullopt, std::nullopt, QStringLiteral("300"), "192.168.1.9 — Tax 300"},
    };
    for (const auto& c : cases) {
        DiscoveredPrimary p;
        p.host = QStringLiteral("192.168.1.9");
        p.companyName = c.company;
        p.shopName = c.shop;
        p.taxNo = c.tax;
        EXPECT_EQ(PosDiscoveryState::labelFor(p), QString::fromUtf8(c.label));
    }
}

TEST_F(PosDiscoveryStateTest, APickHandsThePrimaryToThePairingAndTheSwitchOpensTheLink) {
    const auto devices = serve({{"127.0.0.5", {{"deviceType", "primary"}, {"companyName", "Co"}, {"deviceId", "dev-5"}}}});
    ASSERT_EQ(devices.size(), 1u);
    scanToTheEnd();
    // Index 0 is then the sole valid pick, and 3 is clearly past the end.
    ASSERT_EQ(state.primaries().size(), 1);
    state.pick(3);  // out of range: nothing
    EXPECT_TRUE(pushed.isEmpty());
    state.pick(0);
    EXPECT_EQ(pushed, QStringList{QString::fromLatin1(PosDiscoveryState::kPairingRoute)});
    // The choice is read from the class, not the object, so the pairing needs no pointer to this
    // state.
    ASSERT_TRUE(PosDiscoveryState::chosenPrimary());
    EXPECT_EQ(PosDiscoveryState::chosenPrimary()->deviceId, std::optional<QString>(QStringLiteral("dev-5")));
    EXPECT_EQ(state.primaries().size(), 1);  // the list stays for the way back

    state.switchToPrimary();
    // The switch stores the mode and replaces the route, where the pick pushed one.
    EXPECT_EQ(stored, QStringList{QStringLiteral("PRIMARY")});
    EXPECT_EQ(replaced, QStringList{QStringLiteral("/reconnect")});

    state.stop();  // gone: nothing more happens
    state.switchToPrimary();
    state.startScan();
    EXPECT_EQ(stored.size(), 1);
    EXPECT_FALSE(state.scanning());
}

TEST_F(PosDiscoveryStateTest, AStoppedScanNoLongerFillsTheList) {
    const auto devices = serve({{"127.0.0.5", {{"deviceType", "primary"}}}});
    ASSERT_EQ(devices.size(), 1u);
    state.startScan();
    state.stop();
    LanDiscoveryService other;  // a scan of its own shows when the probes have had their answers
    // The same port and /24, started later, so its end is a fair sign that the first scan's
    // answers have come in. The stopped state can't tell: it no longer reports scanning.
    other.setPort(port);
    LanScan* scan = other.scan(QStringLiteral("127.0.0.37"));
    ASSERT_TRUE(waitFor([&] { return scan->isFinished(); }));
    EXPECT_TRUE(state.primaries().isEmpty());
}

}  // namespace
}  // namespace korvi::test
