// The terminal's three screens in a real window against a real primary, driven by keys and
// clicks in English and Arabic. With KORVI_SCREENS_DIR set, each screen is also saved as a PNG.
#include "korvi_pos/screens/terminal/pos_link_confirm_state.h"
#include "korvi_pos/screens/terminal/terminal_screens.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/device/pos_terminal_helper.h"
#include "tests/pos_terminal/terminal_screen_fixture.h"
#include "tests/support/view_kit.h"

#include "korvi_shared/platform/app_support.h"

#include <QDir>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>

namespace korvi::test {
namespace {

// Each test runs once per language; the parameter picks the window's locale and ends the
// screenshot's file name. The provider is the fixture's member, but wire() connects it to the
// window's database, so a test must call wire() before open() and before it touches the provider.
class PosTerminalViewTest : public TerminalScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TerminalScreenFixture::SetUp();
        startPrimary();
        addUser(QStringLiteral("manager"), {QStringLiteral("posManage"), QStringLiteral("sell")});
        addUser(QStringLiteral("cashier2"), {QStringLiteral("sell"), QStringLiteral("closeSession")});
        // The path is taken before the ViewKit exists, since creating the kit changes the support
        // folder. The same call further down then gives the new folder, and the key is copied from
        // the old one to it.
        const QString keyFile = platform::appSupportFile(QStringLiteral("secret.key"));
        // The window's own folder from here on; the primary's stored passwords need the same key.
        kit = std::make_unique<ViewKit>(QString::fromLatin1(GetParam()), 1000, 800);
        QFile::copy(keyFile, platform::appSupportFile(QStringLiteral("secret.key")));
        installUiKit(kit->view().engine());
        installTerminalScreens();
    }
    // The title bar session is a singleton and outlives the test, so it lets go of the provider
    // and router first. The provider then goes before the kit that owns its database, and the base
    // class comes last.
    void TearDown() override {
        TitleBarSession::instance().attach(nullptr, nullptr);
        provider.reset();  // before the database it listens to
        kit.reset();
        platform::SecureStorage::remove(QString::fromLatin1(PosTerminalApiClient::kTokenKey));
        TerminalScreenFixture::TearDown();
    }
    // The terminal's device row (linked or not) and its central state in the window.
    void wire(bool linked) {
        // The device row is in place before the provider is initialised with the database, and the
        // context properties are set before a screen is loaded, so that its bindings find them.
        addTerminalDevice(kit->database(), linked);
        provider = std::make_unique<AppProvider>();
        provider->init(kit->database(), kit->settings(), &kit->locale());
        TitleBarSession::instance().attach(provider.get(), &router);
        kit->setContextProperty(QStringLiteral("appProvider"), provider.get());
        kit->setContextProperty(QStringLiteral("router"), &router);
    }
    void open(const char* route, const char* qml) {
        // The route is set by hand and the QML loaded directly, so the two arguments must belong
        // together.
        router.replace(QString::fromLatin1(route));
        ASSERT_TRUE(kit->load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/terminal/") + QString::fromLatin1(qml))));
    }
    // The item must exist, as the pointer is used directly; shown() is the one to ask when an
    // object may be missing.
    QString text(const char* name) { return kit->item(QString::fromLatin1(name))->property("text").toString(); }
    // Items and popups alike.
    bool shown(const char* name) {
        // An object that is not found counts as not shown, so a wait may start before a popup
        // exists.
        QObject* o = kit->object(QString::fromLatin1(name));
        return o && o->property("visible").toBool();
    }
    void focus(const char* name) { kit->item(QString::fromLatin1(name))->forceActiveFocus(); }
    void shoot(const char* name) {
        const QString dir = qEnvironmentVariable("KORVI_SCREENS_DIR");
        if (dir.isEmpty()) return;
        // Pending events are handled first so that the picture shows the latest state. For
        // "pos-login" in Arabic the file is pos-login-ar.png.
        QCoreApplication::processEvents();
        kit->view().grabWindow().save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(GetParam()))));
    }
    S s() { return kit->locale().s(); }
    // Most expected texts come from the same lookup as the screen, so a wrong translation would
    // agree with itself. The literal Arabic strings in the tests close that gap.
    bool arabic() const { return QString::fromLatin1(GetParam()) == QLatin1String("ar"); }

    std::unique_ptr<ViewKit> kit;
};

TEST_P(PosTerminalViewTest, TheLinkScreenPairsByKeysAndAsksForARestart) {
    wire(false);
    open("/pos-link-confirm", "PosLinkConfirmScreen.qml");
    auto* state = qobject_cast<PosLinkConfirmState*>(kit->object(QStringLiteral("posLinkConfirmState")));
    ASSERT_TRUE(state);
    DiscoveredPrimary picked;
    picked.host = QStringLiteral("127.0.0.1");
    picked.companyName = QStringLiteral("Al Noor");
    picked.shopName = QStringLiteral("Olaya");
    // The pick is set after the screen has loaded, so the title has to follow the change.
    state->setPrimary(picked);
    // U+2068 and U+2069 isolate the name's writing direction, so that a Latin name does not
    // disturb an Arabic sentence around it, or the reverse.
    EXPECT_EQ(text("posLinkPrimaryTitle"), QStringLiteral("\u2068Al Noor\u2069"));
    EXPECT_FALSE(text("posLinkNameInput").isEmpty());  // the host's name, or "POS Terminal"

    // A name of blanks is refused before anything is sent.
    focus("posLinkNameInput");
    // The field is already filled with an offered name; selecting all makes the typing replace it
    // instead of adding to it.
    kit->key(Qt::Key_A, Qt::ControlModifier);
    kit->type(QStringLiteral("   "));
    ASSERT_TRUE(kit->click(QStringLiteral("posLinkButton")));
    // No wait is needed, because the refusal happens within the click.
    ASSERT_TRUE(shown("posLinkError"));
    EXPECT_EQ(text("posLinkErrorText"), s().posLinkNameRequired());
    if (arabic()) {
        EXPECT_EQ(text("posLinkErrorText"), QStringLiteral("الاسم مطلوب"));
    }
    shoot("pos-link-confirm");

    focus("posLinkNameInput");
    kit->key(Qt::Key_A, Qt::ControlModifier);
    kit->type(QStringLiteral("Till 2"));
    // Return moves from the name to the approver and on to the password, and the last Return
    // submits. The typed text goes wherever the focus is, so this part also fixes the order of the
    // fields.
    kit->key(Qt::Key_Return);
    kit->type(QStringLiteral("manager"));
    kit->key(Qt::Key_Return);
    kit->type(QStringLiteral("pw-1"));
    kit->key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posLinkDoneDialog"); }, 8000)) << state->errorKey().toStdString();
    // Read from the window's own database, which is the terminal's side; the next line reads the
    // primary's.
    EXPECT_EQ(kit->database().device->primaryHost, std::optional<QString>(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(service->posTerminalHelper->findAllTerminals().front().nickname, QStringLiteral("Till 2"));
    EXPECT_EQ(text("posLinkDoneText"), s().posLinkDoneText(QStringLiteral("\u2068Al Noor\u2069")));
    shoot("pos-link-done");
    ASSERT_TRUE(kit->click(QStringLiteral("posLinkCloseApp")));
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_P(PosTerminalViewTest, TheLoginScreenChecksThePrimaryAndLogsInByEnter) {
    // The client needs its device token before the screen opens, as the screen starts checking the
    // primary by itself.
    api.setDeviceToken(pair());
    wire(true);
    open("/pos-login", "PosLoginScreen.qml");
    EXPECT_EQ(text("posLoginConnectedTo"), s().posLoginConnectedTo(QStringLiteral("\u2068Shop — Shop\u2069")));
    // The check runs in the background, so the button is only looked at once the pill reports the
    // primary as available.
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("posLoginPillText") == s().posLoginPrimaryAvailable(); }, 8000));
    EXPECT_TRUE(kit->item(QStringLiteral("posLoginButton"))->isEnabled());
    shoot("pos-login");

    // Enter in the password field with nothing typed.
    focus("posLoginPasswordInput");
    // Return submits even with both fields empty, and the missing fields are then reported without
    // a request to wait for.
    kit->key(Qt::Key_Return);
    EXPECT_EQ(text("posLoginErrorText"), s().posLoginRequired());
    if (arabic()) {
        EXPECT_EQ(text("posLoginErrorText"), QStringLiteral("اسم المستخدم وكلمة المرور مطلوبة"));
    }

    focus("posLoginUserInput");
    // The blanks are typed on purpose; the user name read at the end must be without them.
    kit->type(QStringLiteral(" cashier2 "));
    kit->key(Qt::Key_Return);  // on to the password
    kit->type(QStringLiteral("pw-1"));
    kit->key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/pos-home"); }, 8000));
    EXPECT_EQ(provider->user()->username, QStringLiteral("cashier2"));
}

TEST_P(PosTerminalViewTest, UnlinkingAsksFirstAndEndsTheProcess) {
    wire(true);
    open("/pos-login", "PosLoginScreen.qml");
    api.setDeviceToken(pair());
    ASSERT_TRUE(kit->click(QStringLiteral("posLoginUnlink")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posUnlinkDialog"); }));
    shoot("pos-unlink");
    ASSERT_TRUE(kit->click(QStringLiteral("posUnlinkBack")));
    // The dialog has to be gone before the button behind it is clicked again.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !shown("posUnlinkDialog"); }));
    // Going back must leave the link as it was and ask for no exit.
    EXPECT_TRUE(kit->database().device->posTerminalMode);
    EXPECT_TRUE(exits.isEmpty());

    ASSERT_TRUE(kit->click(QStringLiteral("posLoginUnlink")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return shown("posUnlinkDialog"); }));
    ASSERT_TRUE(kit->click(QStringLiteral("posUnlinkConfirm")));
    // The exit is the signal to wait for; the row and the stored token are examined after it and
    // must already be cleared.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_FALSE(kit->database().device->posTerminalMode);
    EXPECT_TRUE(platform::SecureStorage::read(QString::fromLatin1(PosTerminalApiClient::kTokenKey)).isEmpty());
}

TEST_P(PosTerminalViewTest, TheHomeScreenOpensTheShiftTheRegisterAndLogsOut) {
    // The session on the primary comes first. The user can be set only after wire(), which creates
    // the provider.
    linkAndLogin();
    wire(true);
    provider->setUser(User::fromLan(Json{{"id", "u2"}, {"name", "Noura"}, {"username", "noura"}, {"roles", "sell"}}));
    open("/pos-home", "PosTerminalHomeScreen.qml");
    EXPECT_EQ(text("posHomeLoggedInAs"), s().posHomeLoggedInAs(QStringLiteral("\u2068Noura\u2069")));
    EXPECT_EQ(text("posHomeShiftTitle"), s().posHomeOpenShift());
    shoot("pos-home");

    ASSERT_TRUE(kit->click(QStringLiteral("posHomeShift")));
    // The title changes once the primary has answered, so the row can be looked up right after it.
    ASSERT_TRUE(ViewKit::waitFor([&] { return text("posHomeShiftTitle") == s().posHomeCloseShift(); }, 8000));
    EXPECT_EQ(Json(db().query("SELECT id FROM sessions WHERE finished IS NULL")).size(), 1u);

    // Enter on the focused register card copies the catalog, then opens the register.
    kit->item(QStringLiteral("posHomeRegister"))->forceActiveFocus();
    kit->key(Qt::Key_Return);
    // The route changes only when the catalog has been copied, hence the longer limit of 15
    // seconds and the item check that follows.
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/sell"); }, 15000));
    EXPECT_FALSE(Json(kit->database().database().query("SELECT id FROM items WHERE id = 'cola'")).empty());
    // Leaves the register, so that logging out starts from the home route.
    router.pop();

    ASSERT_TRUE(kit->click(QStringLiteral("posHomeLogout")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return router.currentRoute() == QStringLiteral("/pos-login"); }, 8000));
    EXPECT_FALSE(provider->user().has_value());
}

// A further language needs only its code here; the window and the screenshot names follow from the
// parameter, while the literal text checks stay limited to "ar".
INSTANTIATE_TEST_SUITE_P(Languages, PosTerminalViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
