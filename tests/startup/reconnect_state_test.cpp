// The link screen's one-time code and its one listener on the recovery channel.
#include "korvi_pos/screens/startup/reconnect_state.h"
#include "korvi_shared/platform/barcode_symbol.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace korvi::test {
namespace {

// A recovery channel of the test's own: handlers per event name, answers delivered by hand.
struct FakeChannel {
    // The lambdas in channel() read these flags at each call, so a test can flip one after the
    // channel has been handed over.
    bool exists = true;
    bool connected = true;
    bool storeAnswers = true;
    // A multimap keeps a second handler for the same event beside the first. A plain map would
    // drop it and hide a double registration.
    std::multimap<QString, std::function<void(const Json&)>> handlers;
    std::vector<Json> recovered;

    // The callbacks point back at this object, so it has to outlive the state that uses them; the
    // tests declare it first.
    RecoveryChannel channel() {
        RecoveryChannel c;
        c.exists = [this] { return exists; };
        c.connected = [this] { return connected; };
        c.on = [this](const QString& event, std::function<void(const Json&)> h) { handlers.emplace(event, std::move(h)); };
        // Nothing is awaited in the body, so the task is finished as soon as it is called and the
        // tests can check the result right after answer().
        c.handleDeviceRecovery = [this](Json record) -> QCoro::Task<bool> {
            recovered.push_back(record);
            co_return storeAnswers;
        };
        return c;
    }
    // Calls each handler registered under exactly this event name, and does nothing when there is
    // none.
    void answer(const QString& event, const Json& payload) {
        auto [from, to] = handlers.equal_range(event);
        for (auto it = from; it != to; ++it) it->second(payload);
    }
};

TEST(ReconnectState, TheCodeIsAVersion4UuidShownUpperCaseWithSpacedDashes) {
    const QRegularExpression uuid4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // Two objects, to show that each makes a code of its own.
    ReconnectState a, b;
    EXPECT_TRUE(uuid4.match(a.code()).hasMatch()) << a.code().toStdString();
    EXPECT_NE(a.code(), b.code());
    QString expected = a.code().toUpper();
    // Each dash grows from one character to three, so the 36 characters of the code with its four
    // dashes become 44 on screen.
    expected.replace("-", QString::fromUtf8(" \u2013 "));
    EXPECT_EQ(a.displayCode(), expected);
    EXPECT_EQ(ReconnectState::displayFormOf("ab-c"), QString::fromUtf8("AB \u2013 C"));
    // The QR holds the code as made: the same symbol as encoding the lower-case text.
    const auto qr = platform::BarcodeSymbol::encode(platform::BarcodeSymbol::Kind::Qr, a.code());
    ASSERT_TRUE(qr);
    EXPECT_EQ(a.qrModules(), int(qr->width));
    EXPECT_EQ(a.qrBars().size(), qr->bars.size());
}

TEST(ReconnectState, OneHandlerForItsOwnCodeHowEverOftenItIsBuilt) {
    FakeChannel cloud;
    int opened = 0;
    ReconnectState state;
    state.setChannel(cloud.channel());
    state.setOpenRecovery([&] { ++opened; });
    state.attach();
    state.attach();  // a rebuild (a language change)
    EXPECT_TRUE(state.online());
    // Two calls to attach() and one handler. With two, a single answer would be stored twice and
    // the recovery opened twice.
    ASSERT_EQ(cloud.handlers.size(), 1u);
    EXPECT_EQ(cloud.handlers.begin()->first, state.code());

    // An answer for another code: the channel has no handler under that name, so neither the store
    // nor the recovery screen is reached.
    cloud.answer(QStringLiteral("00000000-0000-4000-8000-000000000000"), Json{{"_id", "other"}});
    EXPECT_TRUE(cloud.recovered.empty());
    EXPECT_EQ(opened, 0);

    cloud.answer(state.code(), Json{{"_id", "dev-1"}});
    ASSERT_EQ(cloud.recovered.size(), 1u);
    EXPECT_EQ(cloud.recovered[0]["_id"], "dev-1");
    EXPECT_EQ(opened, 1);
}

TEST(ReconnectState, AnAnswerThatCannotBeStoredKeepsWaiting) {
    FakeChannel cloud;
    // The store refuses the first answer, so the recovery stays closed. The handler remains in
    // place, and the same answer opens it once storing works.
    cloud.storeAnswers = false;
    int opened = 0;
    ReconnectState state;
    state.setChannel(cloud.channel());
    state.setOpenRecovery([&] { ++opened; });
    state.attach();
    cloud.answer(state.code(), Json{{"_id", "dev-1"}});
    EXPECT_EQ(opened, 0);
    cloud.storeAnswers = true;
    cloud.answer(state.code(), Json{{"_id", "dev-1"}});
    EXPECT_EQ(opened, 1);
}

TEST(ReconnectState, WithoutAChannelItShowsOfflineAndListensToNothing) {
    FakeChannel cloud;
    // `connected` is still true here: without a channel that flag must not make the screen look
    // online.
    cloud.exists = false;
    ReconnectState state;
    state.setChannel(cloud.channel());
    state.attach();
    EXPECT_FALSE(state.online());
    EXPECT_FALSE(state.listening());
    EXPECT_TRUE(cloud.handlers.empty());
}

}  // namespace
}  // namespace korvi::test
