#include "korvi_pos/pos_terminal/pos_catalog_hydrator.h"
#include "korvi_pos/pos_terminal/pos_terminal_app.h"
#include "korvi_pos/services/lan/lan_discovery_service.h"
#include "korvi_shared/catalog/item_helper.h"
#include "tests/pos_terminal/terminal_screen_fixture.h"

namespace korvi::test {
namespace {

class PosTerminalBootTest : public PosTerminalFixture {};

// The primary serves at 127.0.0.5 of L1's loopback /24; the terminal is 127.0.0.1.
TEST_F(PosTerminalBootTest, TheBootFindsThePrimaryOrEndsStranded) {
    seedDevice();
    const quint16 port = freePort();
    server->setListenAddress(QHostAddress(QStringLiteral("127.0.0.5")), port);
    server->start();
    const QString primaryId = *service->device->id;
    struct Case {
        const char* name;
        QString storedHost;
        std::optional<QString> expectedId;
        bool hasIpv4;
        PosTerminalBootOutcome outcome;
        QString host;  // the client's host afterwards
        bool scans;
    } cases[] = {
        {"answers with the expected id", "127.0.0.5", primaryId, true, PosTerminalBootOutcome::reachable, "127.0.0.5", false},
        {"answers, no id stored", "127.0.0.5", std::nullopt, true, PosTerminalBootOutcome::reachable, "127.0.0.5", false},
        {"silent, no id stored", "127.0.0.9", std::nullopt, true, PosTerminalBootOutcome::stranded, "127.0.0.9", false},
        {"found elsewhere by its id", "127.0.0.9", primaryId, true, PosTerminalBootOutcome::recovered, "127.0.0.5", true},
        {"another primary's id at the host", "127.0.0.5", QStringLiteral("other-id"), true, PosTerminalBootOutcome::stranded, "127.0.0.5", true},
        {"no IPv4 address", "127.0.0.9", primaryId, false, PosTerminalBootOutcome::stranded, "127.0.0.9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LanDiscoveryService discovery;
        discovery.setPort(port);
        int lookups = 0;
        const bool ipv4 = c.hasIpv4;
        // The platform's address lookup names this device's address (the interface list skips loopback).
        discovery.setWifiAddressLookup([&lookups, ipv4] {
            ++lookups;
            return ipv4 ? QStringLiteral("127.0.0.1") : QString();
        });
        discovery.setAddressLookup([] { return QList<QHostAddress>{}; });
        PosTerminalApiClient client;
        QStringList written;
        bool initialisedWhenWritten = true;
        auto onHostChanged = [&written, &client, &initialisedWhenWritten](QString host) -> QCoro::Task<void> {
            written << host;
            initialisedWhenWritten = client.isInitialised();
            co_return;
        };
        const PosTerminalBootOutcome outcome =
            awaitBlocking(PosTerminalApp::bootstrap(onHostChanged, c.expectedId, c.storedHost, discovery, client));
        EXPECT_EQ(toString(outcome), toString(c.outcome));
        EXPECT_EQ(client.host(), c.host);
        EXPECT_EQ(lookups > 0, c.scans);
        if (c.outcome == PosTerminalBootOutcome::recovered) {
            EXPECT_EQ(written, QStringList{QStringLiteral("127.0.0.5")});
            EXPECT_FALSE(initialisedWhenWritten);  // the row first, then the client
        } else {
            EXPECT_TRUE(written.isEmpty());
        }
    }
}

class PosCatalogHydratorTest : public TerminalScreenFixture {
protected:
    Json table(const char* sql) { return Json(terminal->database().query(sql)); }
};

TEST_F(PosCatalogHydratorTest, TheCatalogIsCopiedWholeAndAgainTheSame) {
    startPrimary();
    addItem(QStringLiteral("tea"), QStringLiteral("Tea"), 5, {{QStringLiteral("tea-box"), 12}});
    linkAndLogin();
    openTerminal(false);
    ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    const Json items = table("SELECT id, name FROM items ORDER BY id");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]["id"], "tea");
    EXPECT_EQ(table("SELECT id FROM item_units WHERE item = 'tea' ORDER BY id"),
              Json(db().query("SELECT id FROM item_units WHERE item = 'tea' ORDER BY id")));
    EXPECT_FALSE(table("SELECT id FROM item_units WHERE item = 'tea'").empty());
    // The payment accounts are there for the register to post to.
    EXPECT_FALSE(table("SELECT id FROM accounts WHERE accountNo = '12101'").empty());
    EXPECT_NE(terminal->accounts.findByNo(QStringLiteral("12101")), nullptr);

    const Json before = table("SELECT * FROM items ORDER BY id");
    const Json unitsBefore = table("SELECT * FROM item_units ORDER BY id");
    ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    EXPECT_EQ(table("SELECT * FROM items ORDER BY id"), before);
    EXPECT_EQ(table("SELECT * FROM item_units ORDER BY id"), unitsBefore);

    // Gone on the primary, gone here after the next copy.
    db().execute("DELETE FROM item_units WHERE item = 'tea'");
    db().execute("DELETE FROM items WHERE id = 'tea'");
    ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    EXPECT_TRUE(table("SELECT id FROM items WHERE id = 'tea'").empty());
}

TEST_F(PosCatalogHydratorTest, ARefusedFetchWritesNothing) {
    startPrimary();
    linkAndLogin();
    openTerminal(false);
    ASSERT_TRUE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    const Json before = table("SELECT * FROM items ORDER BY id");
    ASSERT_FALSE(before.empty());
    // The primary now refuses (the session ran out): the catalog here stays as it was.
    waiter->setClock([] { return DateTime::now().addMicros(13LL * 3600 * 1000000); });
    ConsoleCapture console;
    EXPECT_FALSE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    EXPECT_TRUE(console.contains(QStringLiteral("[pos-hydrate] failed: ")));
    EXPECT_EQ(table("SELECT * FROM items ORDER BY id"), before);
    // And a primary that is gone.
    server->stop();
    EXPECT_FALSE(awaitBlocking(PosCatalogHydrator(api, *terminal).hydrate()));
    EXPECT_EQ(table("SELECT * FROM items ORDER BY id"), before);
}

}  // namespace
}  // namespace korvi::test
