// The terminal's link, login and home screens' rules against a real primary on loopback.
#include "korvi_pos/screens/terminal/pos_link_confirm_state.h"
#include "korvi_pos/screens/terminal/pos_login_state.h"
#include "korvi_pos/screens/terminal/pos_terminal_home_state.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/platform/app_support.h"
#include "tests/pos_terminal/terminal_screen_fixture.h"
#include "tests/support/view_kit.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

// ---- link

class PosLinkConfirmTest : public TerminalScreenFixture {
protected:
    // The primary must be running with its manager account before the terminal opens, because each
    // test pairs against it. openTerminal(false) gives a device row without a link, so a test that
    // ends unlinked can be told from one that paired. The pick's names, "Al Noor" and "Olaya",
    // differ on purpose from the primary's own, which shows later where a stored name came from.
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        startPrimary();
        addUser(QStringLiteral("manager"), {QStringLiteral("posManage"), QStringLiteral("sell")});
        openTerminal(false);
        state.setProvider(provider.get());
        state.setRouter(&router);
        DiscoveredPrimary picked;
        picked.host = QStringLiteral("127.0.0.1");
        picked.companyName = QStringLiteral("Al Noor");
        picked.shopName = QStringLiteral("Olaya");
        picked.deviceId = service->device->id;
        state.setPrimary(picked);
    }
    // Submits and waits until the pairing has ended.
    void pair(const QString& name, const QString& username = QStringLiteral("manager"), const QString& password = QStringLiteral("pw-1")) {
        // The spy has to exist before submit(), since a pairing may end inside that call.
        // QSignalSpy::wait() notices just the signals that arrive while it waits, so waiting after
        // an early finish would run the full 8 seconds and fail; the isEmpty() check prevents
        // that.
        QSignalSpy done(&state, &PosLinkConfirmState::finished);
        state.submit(name, username, password);
        if (done.isEmpty()) {
            // A failed ASSERT leaves this helper only, and the calling test goes on with its next
            // line.
            ASSERT_TRUE(done.wait(8000));
        }
    }
    // Counts the rows on the primary's side, not what the terminal believes about itself.
    int pairedTerminals() { return int(service->posTerminalHelper->findAllTerminals().size()); }

    PosLinkConfirmState state;
};

TEST_F(PosLinkConfirmTest, TheHeaderAndTheOfferedNameComeFromThePickAndTheHost) {
    EXPECT_EQ(state.title(), QStringLiteral("Al Noor"));
    EXPECT_EQ(state.subtitle(), QStringLiteral("Olaya · 127.0.0.1"));
    DiscoveredPrimary bare;
    bare.host = QStringLiteral("127.0.0.7");
    state.setPrimary(bare);
    // Without a company name, both the title and the label fall back to the host.
    EXPECT_EQ(state.title(), QStringLiteral("127.0.0.7"));
    EXPECT_EQ(state.primaryLabel(), QStringLiteral("127.0.0.7"));
    EXPECT_EQ(state.subtitle(), QStringLiteral(" · 127.0.0.7"));
    // An empty host name gives the fixed name; any other is trimmed, so "  till-2 " becomes
    // "till-2".
    EXPECT_EQ(PosLinkConfirmState::deviceNameFrom(QString()), QStringLiteral("POS Terminal"));
    EXPECT_EQ(PosLinkConfirmState::deviceNameFrom(QStringLiteral("  till-2 ")), QStringLiteral("till-2"));
}

TEST_F(PosLinkConfirmTest, MissingFieldsAreRefusedBeforeAnythingIsSent) {
    // Each case lacks exactly one field, so the key can only come from that field. Blanks count as
    // missing for the device name and the approver; the two login fields share one key.
    struct Case {
        const char* name;
        QString deviceName, username, password, key;
    } cases[] = {
        {"blank name", "   ", "manager", "pw-1", "posLinkNameRequired"},
        {"no approver", "Till 2", " ", "pw-1", "posLoginRequired"},
        {"no password", "Till 2", "manager", "", "posLoginRequired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.submit(c.deviceName, c.username, c.password);
        EXPECT_EQ(state.errorKey(), c.key);
        // Read straight after submit() with no wait: the refusal is made within the call and never
        // enters the busy state.
        EXPECT_FALSE(state.busy());
    }
    EXPECT_EQ(pairedTerminals(), 0);
    // A pairing stores its token under this key, so an empty entry shows that none was granted.
    EXPECT_FALSE(platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey)).size());
}

TEST_F(PosLinkConfirmTest, RefusalsTooManyAttemptsAndASilentPrimaryAreToldApart) {
    pair(QStringLiteral("Till 2"), QStringLiteral("manager"), QStringLiteral("wrong"));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLinkRefused"));
    EXPECT_FALSE(state.busy());
    // The clerk has sell but not posManage. The password is the right one, yet the terminal
    // reports the same key as for a wrong password.
    addUser(QStringLiteral("clerk"), {QStringLiteral("sell")});
    pair(QStringLiteral("Till 2"), QStringLiteral("clerk"));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLinkRefused"));
    // Two refusals came before, so the loop ends with the sixth attempt in this test. Only the key
    // left by that last attempt is checked.
    for (int i = 0; i < 4; ++i) pair(QStringLiteral("Till 2"), QStringLiteral("manager"), QStringLiteral("wrong"));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLinkTooManyAttempts"));
    // With the server stopped, no answer can arrive, so the correct login now gives the
    // unreachable key instead of the limit reported just before.
    server->stop();
    pair(QStringLiteral("Till 2"));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLinkUnreachable"));
    // None of the failed attempts may touch the device row or end the process.
    EXPECT_FALSE(terminalDevice().posTerminalMode);
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(PosLinkConfirmTest, APairingStoresTheProtectedTokenAndTheLinkThenOnlyTheRestartIsLeft) {
    // The blanks around the name are there to be trimmed: the primary's row below must read "Till
    // 2".
    pair(QStringLiteral("  Till 2 "));
    // Everything below reads what a successful pairing wrote, so the test stops here on failure
    // and prints the key and detail that explain it.
    ASSERT_TRUE(state.linked()) << state.errorKey().toStdString() << state.errorDetail().toStdString();
    EXPECT_TRUE(state.busy());  // the dialog is the only way on
    EXPECT_TRUE(state.errorKey().isEmpty());
    const Device row = terminalDevice();
    EXPECT_TRUE(row.posTerminalMode);
    EXPECT_EQ(row.primaryHost, std::optional<QString>(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(row.primaryDeviceId, service->device->id);
    // The stored name is built from the primary's own company and shop names, not from the pick:
    // the pick said "Al Noor" and "Olaya".
    EXPECT_EQ(row.primaryDeviceName, std::optional<QString>(QStringLiteral("Shop — Shop")));
    const auto terminals = service->posTerminalHelper->findAllTerminals();
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals.front().nickname, QStringLiteral("Till 2"));
    // The token is kept protected, never in the clear.
    const QString token = platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey));
    EXPECT_EQ(token.size(), 43);
    // The running client and the secure storage must hold the same token.
    EXPECT_EQ(api.deviceToken(), std::optional<QString>(token));
    // SecureStorage::read() hands back the plain token, so only the raw file can show in what form
    // it is kept on disk.
    const QByteArray file = readAll(platform::appSupportFile(QStringLiteral("secure_storage.json")));
    EXPECT_TRUE(file.contains("kvp1:"));
    EXPECT_FALSE(file.contains(token.toUtf8()));

    state.submit(QStringLiteral("Till 3"), QStringLiteral("manager"), QStringLiteral("pw-1"));  // nothing more
    EXPECT_EQ(service->posTerminalHelper->findAllTerminals().size(), 1u);
    // The exit code is recorded in exits and the test carries on, so the list proves both that the
    // exit was asked for and that it was asked for once.
    state.closeApplication();
    EXPECT_EQ(exits, QList<int>{0});
}

// Company and shop name are joined with " — " even when both are empty, so a primary without names
// leaves just the separator in the terminal's row.
TEST_F(PosLinkConfirmTest, APrimaryWithoutNamesIsStoredAsTheBareSeparator) {
    Device primary = *service->device;
    primary.companyName.clear();
    primary.shopName.clear();
    // The names are cleared after the primary has started, so the terminal must receive the record
    // as it stands at pairing time.
    service->deviceHelper->updateDevice(primary);
    pair(QStringLiteral("Till 2"));
    ASSERT_TRUE(state.linked());
    EXPECT_EQ(terminalDevice().primaryDeviceName, std::optional<QString>(QStringLiteral(" — ")));
}

TEST_F(PosLinkConfirmTest, NoDeviceRowIsToldAndASecondPressWhileBusySendsNothing) {
    // This provider is never initialised with a database, so submit() finds no device row to write
    // the link to and reports that at once, although all three fields are filled in.
    PosLinkConfirmState bare;
    AppProvider empty;
    bare.setProvider(&empty);  // a central state without a device row
    bare.setPrimary(state.primary());
    bare.submit(QStringLiteral("Till 2"), QStringLiteral("manager"), QStringLiteral("pw-1"));
    EXPECT_EQ(bare.errorKey(), QStringLiteral("posLinkNoDevice"));

    QSignalSpy done(&state, &PosLinkConfirmState::finished);
    state.submit(QStringLiteral("Till 2"), QStringLiteral("manager"), QStringLiteral("pw-1"));
    // The second press only means something while the first is still running, hence the hard stop
    // here if it is not.
    ASSERT_TRUE(state.busy());
    // A different name makes the two presses distinguishable: a stored "Till 9" would mean that
    // this one got through.
    state.submit(QStringLiteral("Till 9"), QStringLiteral("manager"), QStringLiteral("pw-1"));
    ASSERT_TRUE(done.wait(8000));
    // Two presses, one finished signal and one row on the primary.
    EXPECT_EQ(done.count(), 1);
    const auto terminals = service->posTerminalHelper->findAllTerminals();
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals.front().nickname, QStringLiteral("Till 2"));
}

TEST_F(PosLinkConfirmTest, AFreshInstallationMakesItsOwnDeviceRecordAndLinks) {
    // A terminal's folder as the first start leaves it: the database, no device row.
    const QByteArray own = qgetenv("KORVI_APP_SUPPORT_DIR");
    // The support folder variable is saved before this and put back once the new database is open.
    // The new database therefore lives in a folder of its own, while the link itself runs with the
    // fixture's folder again.
    TempAppSupport freshEnv;
    LocalShared freshShared(freshEnv.file(QStringLiteral("store.bl")));
    DatabaseService fresh(freshShared);
    fresh.open();
    qputenv("KORVI_APP_SUPPORT_DIR", own);
    // The case depends on there being no device row; with one, the record made during submit()
    // would not be tested.
    ASSERT_FALSE(fresh.device.has_value());
    AppProvider freshProvider;
    freshProvider.init(fresh, freshShared);
    // Locals are destroyed in reverse order, so the link state goes before the provider it uses,
    // and the provider before its database. Keep the declarations in this order.
    PosLinkConfirmState link;
    link.setProvider(&freshProvider);
    link.setRouter(&router);
    link.setPrimary(state.primary());
    QSignalSpy done(&link, &PosLinkConfirmState::finished);
    link.submit(QStringLiteral("Till 3"), QStringLiteral("manager"), QStringLiteral("pw-1"));
    if (done.isEmpty()) ASSERT_TRUE(done.wait(8000));
    EXPECT_TRUE(link.errorKey().isEmpty()) << link.errorKey().toStdString();
    ASSERT_TRUE(fresh.device.has_value());
    // The row did not exist before submit(), so its uuid was made there. The primary's terminal
    // row must carry the same uuid, which is compared at the end.
    EXPECT_FALSE(fresh.device->uuid.isEmpty());
    EXPECT_TRUE(fresh.device->posTerminalMode);
    EXPECT_EQ(fresh.device->primaryDeviceId, service->device->id);
    const auto terminals = service->posTerminalHelper->findAllTerminals();
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals.front().deviceUuid, std::optional<QString>(fresh.device->uuid));
}

// Stopping the state does not cancel the request. The answer still delivers the token to the
// client and to secure storage, but the stopped state no longer writes the link to the device row,
// so the terminal stays unlinked.
TEST_F(PosLinkConfirmTest, LeavingMidRequestKeepsTheTokenButNotTheLink) {
    state.submit(QStringLiteral("Till 2"), QStringLiteral("manager"), QStringLiteral("pw-1"));
    state.stop();
    // The token's arrival is the sign that the answer came; the checks below would prove nothing
    // about the link if they ran earlier.
    ASSERT_TRUE(ViewKit::waitFor([&] { return api.deviceToken().has_value(); }));
    EXPECT_FALSE(platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey)).isEmpty());
    EXPECT_FALSE(terminalDevice().posTerminalMode);
    EXPECT_FALSE(terminalDevice().primaryHost.has_value());
    EXPECT_FALSE(state.linked());
}

// ---- login

class PosLoginTest : public TerminalScreenFixture {
protected:
    // pair() needs the running primary, and its token must be in the client before a state uses
    // it. The cashier's password has a blank at each end so that trimming it would break the
    // login.
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        startPrimary();
        api.setDeviceToken(pair());
        addUser(QStringLiteral("cashier2"), {QStringLiteral("sell"), QStringLiteral("closeSession")}, QStringLiteral(" pw 1 "), QStringLiteral("Noura"));
        openTerminal();
        state.setProvider(provider.get());
        state.setRouter(&router);
    }
    void check() {
        QSignalSpy checked(&state, &PosLoginState::checked);
        state.check();
        ASSERT_TRUE(checked.wait(8000));
    }
    // Submits; true when home was opened.
    bool submit(const QString& username, const QString& password) {
        // Both outcomes are watched from before the call, as either may come inside it. If neither
        // signal arrives within 8 seconds the result is also false, so tests of a refusal look at
        // errorKey() as well.
        QSignalSpy refused(&state, &PosLoginState::refused);
        QSignalSpy moved(&router, &Router::navigated);
        state.submit(username, password);
        if (refused.isEmpty() && moved.isEmpty()) ViewKit::waitFor([&] { return !refused.isEmpty() || !moved.isEmpty(); }, 8000);
        return !moved.isEmpty();
    }

    PosLoginState state;
};

TEST_F(PosLoginTest, ThePillChecksThePrimaryAndTheButtonWaitsForIt) {
    // Before the first check has ended the state counts as checking, and the button stays
    // disabled.
    EXPECT_TRUE(state.checking());
    EXPECT_FALSE(state.canPress());
    EXPECT_EQ(state.primaryName(), QStringLiteral("Shop — Shop"));
    check();
    EXPECT_TRUE(state.reachable());
    EXPECT_TRUE(state.canPress());
    server->stop();
    check();
    EXPECT_FALSE(state.reachable());
    EXPECT_FALSE(state.canPress());
    // Another primary's id at the stored host is not this terminal's primary.
    server->start();
    // The server answers again here, but its id no longer matches the row, so it must count as
    // unreachable. With the stored name removed too, the label falls back to "...".
    Device row = terminalDevice();
    row.primaryDeviceId = QStringLiteral("another");
    row.primaryDeviceName.reset();
    terminal->deviceHelper->updateDevice(row);
    check();
    EXPECT_FALSE(state.reachable());
    EXPECT_EQ(state.primaryName(), QStringLiteral("..."));
}

TEST_F(PosLoginTest, TheNameIsTrimmedThePasswordGoesAsTypedAndNoLocalShiftOpens) {
    ASSERT_TRUE(submit(QStringLiteral(" cashier2 "), QStringLiteral(" pw 1 ")));
    ASSERT_TRUE(provider->user().has_value());
    EXPECT_EQ(provider->user()->username, QStringLiteral("cashier2"));
    EXPECT_EQ(provider->user()->roles, (QStringList{QStringLiteral("sell"), QStringLiteral("closeSession")}));
    // The user that comes back from the primary carries no password into the terminal.
    EXPECT_TRUE(provider->user()->password.isEmpty());
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/pos-home"));
    // The shift lives on the primary: the terminal opened none of its own.
    EXPECT_FALSE(terminal->session.has_value());
    // The table is read as well as the session in memory, so a shift written to the database but
    // not held would still be noticed.
    EXPECT_TRUE(Json(terminal->database().query("SELECT id FROM sessions")).empty());
    EXPECT_TRUE(api.sessionToken.has_value());
}

TEST_F(PosLoginTest, OnlyALinkedTerminalLeavesTheShiftToThePrimary) {
    User local;
    local.name = QStringLiteral("Local");
    local.username = QStringLiteral("local");
    local.roles = {QStringLiteral("sell")};
    local.password = QStringLiteral("pw");
    const User stored = *terminal->userHelper->createUser(local);
    provider->setUser(stored);
    // The row has both the terminal flag and a host, so setting a user opens no shift here.
    EXPECT_FALSE(terminal->session.has_value());
    // The user is cleared so that the same one can be set again under the changed row.
    provider->setUser(std::nullopt);
    // A terminal flag without its primary runs the full program: its own shift opens.
    Device row = terminalDevice();
    // The host is set to an empty string, not removed: the optional still has a value, and
    // posTerminalMode stays true. An empty host must count as no primary.
    row.primaryHost = QString();
    terminal->deviceHelper->updateDevice(row);
    provider->setUser(stored);
    ASSERT_TRUE(terminal->session.has_value());
    EXPECT_EQ(terminal->session->user, *stored.id);
}

TEST_F(PosLoginTest, EachFailureHasItsOwnMessageAndNothingOpens) {
    // A user name of blanks counts as missing, just like the empty password below.
    state.submit(QStringLiteral("  "), QStringLiteral("pw"));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLoginRequired"));
    state.submit(QStringLiteral("cashier2"), QString());
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLoginRequired"));
    // Enter submits whatever the pill shows: here before any check ended.
    EXPECT_FALSE(submit(QStringLiteral("cashier2"), QStringLiteral("pw 1")));
    // "pw 1" is the stored password without its outer blanks, so it is wrong. No check has run
    // yet, which shows that submit() does not depend on canPress().
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLoginWrong"));
    EXPECT_FALSE(state.busy());

    // The login data is correct from here on, so the new message can only come from the revoked
    // terminal.
    service->posTerminalHelper->revokeTerminal(*service->posTerminalHelper->findAllTerminals().front().id);
    EXPECT_FALSE(submit(QStringLiteral("cashier2"), QStringLiteral(" pw 1 ")));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLoginRevoked"));

    // The terminal is still revoked, but a stopped server cannot say so, and the message changes
    // to unreachable.
    server->stop();
    EXPECT_FALSE(submit(QStringLiteral("cashier2"), QStringLiteral(" pw 1 ")));
    EXPECT_EQ(state.errorKey(), QStringLiteral("posLoginUnreachable"));
    EXPECT_FALSE(state.errorDetail().isEmpty());
    EXPECT_FALSE(provider->user().has_value());
}

TEST_F(PosLoginTest, UnlinkingForgetsTheLinkAndTheTokenAndEndsTheProcess) {
    // No wait follows: the row, the stored token, the client's token and the exit are all dealt
    // with by the time unlink() returns.
    state.unlink();
    const Device row = terminalDevice();
    EXPECT_FALSE(row.posTerminalMode);
    EXPECT_FALSE(row.primaryHost.has_value());
    EXPECT_FALSE(row.primaryDeviceId.has_value());
    EXPECT_FALSE(row.primaryDeviceName.has_value());
    EXPECT_TRUE(platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey)).isEmpty());
    EXPECT_FALSE(api.deviceToken().has_value());
    EXPECT_EQ(exits, QList<int>{0});

    // Without a device row the token still goes.
    api.setDeviceToken(QStringLiteral("stale"));
    PosLoginState bare;
    AppProvider empty;
    bare.setProvider(&empty);
    // With no row to clear, unlinking still removes the token and asks for the exit, which adds
    // the second 0 to the list.
    bare.unlink();
    EXPECT_TRUE(platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey)).isEmpty());
    EXPECT_EQ(exits, (QList<int>{0, 0}));
}

// ---- home

class PosTerminalHomeTest : public TerminalScreenFixture {
protected:
    // linkAndLogin() gives the client its device token and a user session on the primary. The user
    // set on the provider afterwards is built from JSON, so the name shown is "Noura" without
    // passing through the login screen.
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        startPrimary();
        linkAndLogin();
        openTerminal();
        provider->setUser(User::fromLan(Json{{"id", "u2"}, {"name", "Noura"}, {"username", "noura"}, {"roles", "sell"}}));
        router.replace(QStringLiteral("/pos-home"));  // as the login leaves it
        state.setProvider(provider.get());
        state.setRouter(&router);
    }
    // Runs one of the screen's requests to its end.
    void settle(const std::function<void()>& action) {
        // An action may settle at once or after an answer from the primary; the count covers the
        // first and the wait the second.
        QSignalSpy settled(&state, &PosTerminalHomeState::settled);
        action();
        ASSERT_TRUE(settled.count() > 0 || settled.wait(10000));
    }
    // The argument is a raw SQL condition on the primary's sessions table; the default "1" matches
    // every row.
    int primarySessions(const char* where = "1") {
        return int(Json(db().query(std::string("SELECT id FROM sessions WHERE ") + where)).size());
    }

    PosTerminalHomeState state;
};

TEST_F(PosTerminalHomeTest, TheStatusCardStartsGreenAndNamesTheUser) {
    // Reachable is the starting value, before any request. It turns false only when a request
    // finds the server gone, as refresh() does at the end.
    EXPECT_TRUE(state.reachable());
    EXPECT_EQ(state.primaryName(), QStringLiteral("Shop — Shop"));
    EXPECT_EQ(state.userName(), QStringLiteral("Noura"));
    provider->setUser(std::nullopt);
    EXPECT_EQ(state.userName(), QStringLiteral("—"));
    server->stop();
    settle([&] { state.refresh(); });
    EXPECT_FALSE(state.reachable());
}

TEST_F(PosTerminalHomeTest, TheShiftOpensAndClosesOnThePrimary) {
    settle([&] { state.load(); });
    EXPECT_FALSE(state.shiftOpen());
    settle([&] { state.toggleShift(); });
    EXPECT_TRUE(state.shiftOpen());
    EXPECT_FALSE(state.shiftBusy());
    EXPECT_EQ(primarySessions("finished IS NULL"), 1);
    // The same call closes the shift, because toggleShift() goes by the state last learned from
    // the primary.
    settle([&] { state.toggleShift(); });
    EXPECT_FALSE(state.shiftOpen());
    EXPECT_EQ(primarySessions("finished IS NULL"), 0);
}

TEST_F(PosTerminalHomeTest, AnotherUsersShiftStaysOpenAndANetworkErrorClearsBusy) {
    const User someoneElse = addUser(QStringLiteral("other"), {QStringLiteral("sell")});
    Session other;
    other.user = *someoneElse.id;
    other.userName = someoneElse.name;
    other.started = DateTime::now();
    ASSERT_TRUE(service->sessionHelper->createSession(other));
    settle([&] { state.load(); });
    // An open shift of any user counts as open here, so the next toggle tries to close it and not
    // to open another.
    EXPECT_TRUE(state.shiftOpen());
    settle([&] { state.toggleShift(); });  // 404 "no open session"
    EXPECT_TRUE(state.shiftOpen());
    EXPECT_FALSE(state.shiftBusy());
    // A refusal is still an answer, so the primary stays reachable and the shift stays shown as
    // open.
    EXPECT_TRUE(state.reachable());

    server->stop();
    settle([&] { state.toggleShift(); });
    EXPECT_TRUE(state.shiftOpen());
    EXPECT_FALSE(state.shiftBusy());
    EXPECT_FALSE(state.reachable());
    EXPECT_TRUE(bar.isShown());
    // Only the fixed beginning is compared, as the rest of the text depends on the network error.
    EXPECT_TRUE(bar.text().startsWith(QStringLiteral("Could not reach the Primary: ")));
}

TEST_F(PosTerminalHomeTest, TheRegisterOpensAfterOneCopyOfTheCatalog) {
    QSignalSpy moves(&router, &Router::navigated);
    settle([&] {
        // Both taps happen inside one settle(), before the copy has ended. The single move counted
        // below shows that the second tap started no second opening.
        state.openRegister();
        EXPECT_TRUE(state.loading());
        state.openRegister();  // a second tap while copying
    });
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/sell"));
    EXPECT_FALSE(Json(terminal->database().query("SELECT id FROM items WHERE id = 'cola'")).empty());

    // The primary refuses now: a bar, and the register stays shut.
    router.pop();
    // Moving the primary's clock 13 hours ahead makes it refuse the request. That is
    // 46,800,000,000 microseconds, beyond a 32-bit integer, which is why the product starts with
    // 13LL.
    waiter->setClock([] { return DateTime::now().addMicros(13LL * 3600 * 1000000); });
    settle([&] { state.openRegister(); });
    // The spy has counted since the start of the test: one move to the register and one for the
    // pop. A third would mean the register opened despite the refusal.
    EXPECT_EQ(moves.count(), 2);  // the pop only
    EXPECT_TRUE(bar.isShown());
    EXPECT_EQ(bar.text(), QStringLiteral("Could not load the data from the Primary. Check the connection."));
}

TEST_F(PosTerminalHomeTest, LogOutEndsTheSessionOnThePrimaryAndLeavesNoWayBack) {
    // Copied now because logging out clears it from the client.
    const QString oldToken = *api.sessionToken;
    QSignalSpy moves(&router, &Router::navigated);
    state.logout();
    ASSERT_TRUE(moves.count() > 0 || moves.wait(8000));
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/pos-login"));
    EXPECT_FALSE(provider->user().has_value());
    EXPECT_FALSE(api.sessionToken.has_value());
    EXPECT_TRUE(api.deviceToken().has_value());  // the link stays
    // A separate client presents the old session with the still valid device token. The 401
    // therefore proves that the primary ended the session, not merely that the terminal forgot it.
    client.headers["X-Pos-Device-Token"] = api.deviceToken()->toUtf8();
    client.headers["X-Pos-User-Session"] = oldToken.toUtf8();
    const Answer refused = client.get(QStringLiteral("/api/pos/items"));
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.text().contains(QStringLiteral("session expired"))) << refused.text().toStdString();
    // Nothing to go back to.
    router.pop();
    // The login route has nothing beneath it, so pop() leaves it in place.
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/pos-login"));
}

}  // namespace
}  // namespace korvi::test
