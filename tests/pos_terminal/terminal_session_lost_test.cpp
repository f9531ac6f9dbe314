// The terminal program as it starts, against a real primary on 127.0.0.1 that no longer knows the
// cashier's session (it restarted, or it revoked the terminal): Save on the register sends the
// cashier to the login with the reason in the terminal's language, and nothing is stored.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "tests/pos_terminal/terminal_screen_fixture.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>

namespace korvi::test {
namespace {

// Plays a cashier's whole path through the terminal's own window: login by keyboard, a scanned
// item in the cart, then a save after the primary has dropped the session. F7 is the first step
// after the loss, so the checks follow what that save sets off: the route, the card, the login's
// box, the cleared user and token, and the primary's unchanged books. The program talks through
// the process-wide client instance, so what a case sets on it is undone in TearDown before the
// next one starts.
enum class Loss { PrimaryRestarted, TerminalRevoked };

// `language` also ends the generated test name, and GoogleTest accepts just letters, digits and
// underscores there: "en" works, "en-US" would not.
struct LossCase {
    Loss loss;
    const char* language;
};

class TerminalSessionLostTest : public TerminalScreenFixture, public ::testing::WithParamInterface<LossCase> {
protected:
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        // The base SetUp has just installed these seams. Its TearDown resets the pointer again,
        // which does nothing on an empty one.
        seams.reset();  // the program's own client, bar and exit
        startPrimary();
        addUser(QStringLiteral("cashier2"), {QStringLiteral("sell")});
        addPricedItem(QStringLiteral("tea"), 11.5, QStringLiteral("6281000000017"));

        // Resolved before the ViewKit is made: the same call two lines down has to name the kit's
        // folder. Taken later, source and target would be one path and no key would be carried
        // over.
        const QString keyFile = platform::appSupportFile(QStringLiteral("secret.key"));
        kit = std::make_unique<ViewKit>(QString::fromLatin1(GetParam().language), 1280, 800);
        QFile::copy(keyFile, platform::appSupportFile(QStringLiteral("secret.key")));
        addTerminalDevice(kit->database(), true);
        kit->settings().setString(QStringLiteral("deviceMode"), QStringLiteral("POS"));
        kit->settings().setString(QStringLiteral("locale"), QString::fromLatin1(GetParam().language));
    }
    // The StartSequence is a child of the kit's view and dies with it, so the alert centre is
    // stopped and the process-wide hooks are cleared before kit.reset(). `start` is still null
    // when SetUp failed, as GoogleTest runs TearDown then too.
    void TearDown() override {
        if (start) start->alertCenter()->stop();
        AlertStack::install(nullptr);
        PosTerminalApiClient::instance().setSessionLostHandler(nullptr);
        PosTerminalApiClient::instance().sessionToken.reset();
        PosTerminalApiClient::instance().clearAll();
        PosTerminalApiClient::instance().setPort(PosTerminalApiClient::kPort);
        kit.reset();
        TerminalScreenFixture::TearDown();
    }

    // The snackbar's cards as "title: message", oldest first.
    QStringList cards() const {
        QStringList out;
        SnackbarModel* model = start->snackbar();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i);
            out << model->data(at, SnackbarModel::TitleRole).toString() + QStringLiteral(": ") +
                       model->data(at, SnackbarModel::MessageRole).toString();
        }
        return out;
    }

    std::unique_ptr<ViewKit> kit;
    QPointer<StartSequence> start;
};

TEST_P(TerminalSessionLostTest, SaveSendsTheCashierToTheLoginWithTheReasonAndStoresNothing) {
    PosTerminalApiClient& client = PosTerminalApiClient::instance();
    start = new StartSequence({}, &kit->view());  // goes with the window
    start->setSettings(&kit->settings());
    start->setLocaleController(&kit->locale());
    // The LocalShared passed in is ignored: the program must run on the kit's database, where
    // SetUp put the linked device row.
    start->setDatabaseOpener([this](LocalShared&) -> DatabaseService* { return &kit->database(); });
    ASSERT_TRUE(start->prepare());
    ASSERT_TRUE(start->isTerminal());
    client.setPort(*server->port());
    client.setTimeouts(2000, 3000);
    client.setDeviceToken(pair());
    ASSERT_TRUE(start->showRoot(&kit->view()));
    ASSERT_TRUE(kit->show());
    Router& router = *start->router();
    // bootTerminal() is not run here, so the test brings up the login itself.
    router.replace(QStringLiteral("/pos-login"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit->item(QStringLiteral("posLoginUserInput")) != nullptr; }));
    InvoiceOptionsDetails options = start->appProvider()->invoiceOptions();
    options.fastSellMode = true;  // F7 saves at once, without the tender dialog
    start->appProvider()->setInvoiceOptions(options);

    // The cashier logs in, opens the register and rings up a tea.
    kit->item(QStringLiteral("posLoginUserInput"))->forceActiveFocus();
    kit->type(QStringLiteral("cashier2"));
    // The first Return moves on to the password, the second submits the login.
    kit->key(Qt::Key_Return);
    kit->type(QStringLiteral("pw-1"));
    kit->key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/pos-home"); }, 8000));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit->item(QStringLiteral("posHomeRegister")) != nullptr; }));
    kit->item(QStringLiteral("posHomeRegister"))->forceActiveFocus();
    kit->key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/sell"); }, 15000));
    // The route alone does not prove that the page is ready: the scan needs the controller object
    // to be called on and an active tab to put the item in.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit->object(QStringLiteral("sellController")) != nullptr; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return start->sellTabs()->activeTab() != nullptr; }));
    QMetaObject::invokeMethod(kit->object(QStringLiteral("sellController")), "scan", Q_ARG(QString, QStringLiteral("6281000000017")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return start->sellTabs()->activeTab()->sellItems().size() == 1; }));

    // Meanwhile the primary forgets the session.
    if (GetParam().loss == Loss::PrimaryRestarted) {
        // The old WaiterServer is detached before the assignment destroys it, so the server never
        // holds a dangling pointer. The new one works on the same service: the shop's data stays,
        // the cashier's session does not. The port is read again because a new start may bind
        // another.
        server->stop();
        server->setWaiterServer(nullptr);
        waiter = std::make_unique<WaiterServer>(*service);
        server->setWaiterServer(waiter.get());
        server->start();
        client.setPort(*server->port());
    } else {
        // Takes the first terminal to be the one pair() registered; with a second pairing before
        // this line, front() could revoke the wrong one.
        service->posTerminalHelper->revokeTerminal(*service->posTerminalHelper->findAllTerminals().front().id);
    }
    // Taken after the loss, so whatever the login or the revocation wrote is already in it and a
    // difference can come only from the save.
    const Json before = books();
    kit->key(Qt::Key_F7);

    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/pos-login"); }, 8000));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit->item(QStringLiteral("posLoginScreen")) != nullptr; }));
    const S s = kit->locale().s();
    const QString reason = GetParam().loss == Loss::PrimaryRestarted ? s.posSessionExpired() : s.posLoginRevoked();
    // Comparing the whole list also demands exactly one card: reporting the same loss twice would
    // fail here.
    EXPECT_EQ(cards(), QStringList{s.posSessionLost() + QStringLiteral(": ") + reason});
    // And it stays in the login's own box after the card has gone.
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit->item(QStringLiteral("posLoginErrorText"))->property("text").toString() == reason; }))
        << kit->item(QStringLiteral("posLoginErrorText"))->property("text").toString().toStdString();
    // The texts above come from the kit's own locale on both sides and would match in the wrong
    // language too; this literal pins the Arabic.
    if (QString::fromLatin1(GetParam().language) == QLatin1String("ar")) {
        EXPECT_TRUE(cards().value(0).startsWith(QStringLiteral("انتهت جلستك على الجهاز الرئيسي"))) << cards().value(0).toStdString();
    }
    if (const QString dir = qEnvironmentVariable("KORVI_SCREENS_DIR"); !dir.isEmpty()) {
        // The condition is never true, so this simply lets 1200 ms pass.
        ViewKit::waitFor([] { return false; }, 1200);  // the page and the card have come in
        kit->view().grabWindow().save(QDir(dir).filePath(QStringLiteral("pos-session-lost-%1.png").arg(QString::fromLatin1(GetParam().language))));
    }
    EXPECT_FALSE(start->appProvider()->user().has_value());
    EXPECT_FALSE(client.sessionToken.has_value());
    EXPECT_EQ(books(), before);
    // Equal books would also hold with a sale already in the snapshot; the zero rules that out.
    EXPECT_EQ(count("sales"), 0);
    // The cart waits for the cashier's next login.
    EXPECT_EQ(start->sellTabs()->activeTab()->sellItems().size(), 1u);
}

// Gives Restarted_ar, Revoked_ar and Restarted_en. GoogleTest needs these names unique, so a new
// case must differ in loss or language.
INSTANTIATE_TEST_SUITE_P(Losses, TerminalSessionLostTest,
                         ::testing::Values(LossCase{Loss::PrimaryRestarted, "ar"}, LossCase{Loss::TerminalRevoked, "ar"},
                                           LossCase{Loss::PrimaryRestarted, "en"}),
                         [](const auto& info) {
                             return std::string(info.param.loss == Loss::PrimaryRestarted ? "Restarted" : "Revoked") + "_" +
                                    info.param.language;
                         });

}  // namespace
}  // namespace korvi::test
