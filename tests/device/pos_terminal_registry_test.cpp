// The primary's register of POS terminals and their device tokens.
#include "korvi_shared/device/pos_terminal_helper.h"
#include "tests/shop/dbs_fixture.h"

#include <QRegularExpression>

namespace korvi::test {
namespace {

class PosTerminalRegistryTest : public DbServiceFixture {
protected:
    PosTerminalHelper& registry() { return *service->posTerminalHelper; }
    User manager(QStringList roles) {
        User u = makeUser(QStringLiteral("boss"));
        u.roles = std::move(roles);
        return u;
    }
};

TEST_F(PosTerminalRegistryTest, TokensAreRandomBase64UrlAndOnlyTheirDigestIsStored) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString token = PosTerminalHelper::newDeviceToken();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 50);

    const auto [terminal, token] = registry().registerTerminal(QStringLiteral("dev-1"), QStringLiteral("Till 1"));
    const Json row = *db().queryOne("SELECT * FROM pos_terminals");
    EXPECT_EQ(row["token"], PosTerminal::digestToken(token).toStdString());
    EXPECT_EQ(qstr(row["token"]).size(), 64);
    EXPECT_FALSE(terminal.lastSeenAt.has_value());
    EXPECT_EQ(registry().validateToken(token)->id, terminal.id);
    EXPECT_FALSE(registry().validateToken(token + "x").has_value());
    EXPECT_FALSE(registry().validateToken(QString()).has_value());
}

TEST_F(PosTerminalRegistryTest, TerminalsWithoutDeviceIdAlwaysGetANewRow) {
    registry().registerTerminal(std::nullopt, QStringLiteral("Till"));
    registry().registerTerminal(QString(), QStringLiteral("Till"));
    EXPECT_EQ(registry().findAllTerminals().size(), 2u);
}

TEST_F(PosTerminalRegistryTest, RegisteringAgainKeepsTheRowAndReplacesTheToken) {
    const auto [first, oldToken] = registry().registerTerminal(QStringLiteral("dev-1"), QStringLiteral("Till 1"));
    const auto [again, newToken] = registry().registerTerminal(QStringLiteral("dev-1"), QStringLiteral("Front"));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.registeredAt, first.registeredAt);
    EXPECT_EQ(again.nickname, "Front");
    EXPECT_TRUE(again.lastSeenAt.has_value());
    EXPECT_FALSE(registry().validateToken(oldToken).has_value());
    EXPECT_TRUE(registry().validateToken(newToken).has_value());
}

TEST_F(PosTerminalRegistryTest, RevocationIsLiftedOnlyWithAManagersApproval) {
    const auto [terminal, token] = registry().registerTerminal(QStringLiteral("dev-1"), QStringLiteral("Till 1"));
    registry().revokeTerminal(*terminal.id);
    const auto revokedAt = registry().findTerminal(*terminal.id)->revokedAt;
    ASSERT_TRUE(revokedAt.has_value());
    EXPECT_FALSE(registry().validateToken(token).has_value());
    registry().revokeTerminal(*terminal.id);
    EXPECT_EQ(registry().findTerminal(*terminal.id)->revokedAt, revokedAt) << "the first revocation time stays";

    struct Case {
        std::optional<User> approval;
        bool active;
    };
    const Case cases[] = {
        {std::nullopt, false},
        {manager({QStringLiteral("sell"), QStringLiteral("reports")}), false},
        {manager({QStringLiteral("posManage")}), true},
    };
    for (const Case& c : cases) {
        const auto [row, newToken] = registry().registerTerminal(QStringLiteral("dev-1"), QStringLiteral("Till 1"), c.approval);
        EXPECT_EQ(registry().validateToken(newToken).has_value(), c.active);
        EXPECT_EQ(row.revokedAt.has_value(), !c.active);
    }
}

TEST_F(PosTerminalRegistryTest, TouchStampsLastSeenOnly) {
    const auto [terminal, token] = registry().registerTerminal(std::nullopt, QStringLiteral("Till"));
    registry().touchLastSeen(*terminal.id);
    const PosTerminal seen = *registry().findTerminal(*terminal.id);
    EXPECT_TRUE(seen.lastSeenAt.has_value());
    EXPECT_EQ(seen.token, terminal.token);
    EXPECT_TRUE(queued().isEmpty());
}

}  // namespace
}  // namespace korvi::test
