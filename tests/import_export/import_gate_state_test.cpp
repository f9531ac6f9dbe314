/*
 * Tests the password gate in front of a catalog import, from the choice of a user to the route
 * that follows. Loading and password checks finish later, so the tests wait for loading() or
 * checking() to turn false before they look at the outcome. The gate reports through signals,
 * which the fixture records in fields.
 */
#include "korvi_pos/import_export/export_service.h"
#include "korvi_pos/import_export/import_gate_state.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "tests/catalog_screens/catalog_screen_fixture.h"
#include "tests/support/view_kit.h"

namespace korvi::test {
namespace {

class ImportGateStateTest : public CatalogScreenFixture {
protected:
    void SetUp() override {
        CatalogScreenFixture::SetUp();
        User admin = makeUser(QStringLiteral("admin"), QStringLiteral("Admin"));
        admin.roles = canonicalRoleNames();
        ASSERT_TRUE(service->userHelper->createUser(admin));
        User clerk = makeUser(QStringLiteral("clerk"), QStringLiteral("Clerk"));
        // The clerk gets the first sixteen role names where the administrator gets the full list,
        // so a correct password alone is not enough to pass.
        clerk.roles = canonicalRoleNames().mid(0, 16);
        ASSERT_TRUE(service->userHelper->createUser(clerk));
        // Has to be set before load(), which reads the file's header.
        provider.setPendingImportFile(ExportService(db().path()).exportCatalog(env.path(), QStringLiteral("c")));
        gate.setCheckPauseMs(5);
        QObject::connect(&gate, &ImportGateState::replaceWith, [this](const QString& r) { replaced = r; });
        QObject::connect(&gate, &ImportGateState::focusPassword, [this] { ++focused; });
        gate.load();
        ASSERT_TRUE(ViewKit::waitFor([this] { return !gate.loading(); }));
    }
    void choose(const QString& name) { gate.setSelectedUser(static_cast<int>(gate.userNames().indexOf(name))); }
    bool settle() { return ViewKit::waitFor([this] { return !gate.checking(); }); }

    ImportGateState gate{provider};
    QString replaced;
    int focused = 0;
};

TEST_F(ImportGateStateTest, AnAdministratorPassesToThePreview) {
    ASSERT_TRUE(gate.hasHeader()) << gate.errorText().toStdString();
    EXPECT_EQ(gate.shopName(), "Shop");
    EXPECT_EQ(gate.selectedUser(), 0);
    choose("Admin");
    gate.setPassword("secret-1");
    gate.authenticate();
    EXPECT_TRUE(gate.checking());
    // The second call comes while checking() is true and must not upset the check under way.
    gate.authenticate();  // Enter again during the check
    ASSERT_TRUE(settle());
    EXPECT_EQ(replaced, "/import-preview");
    ASSERT_TRUE(provider.user().has_value());
    EXPECT_EQ(provider.user()->name, "Admin");
}

TEST_F(ImportGateStateTest, RefusalsOfTheGate) {
    // An empty password is refused at once, without starting a check, so there is nothing to wait
    // for.
    gate.authenticate();
    EXPECT_EQ(gate.passwordError(), "Password is required");
    EXPECT_FALSE(gate.checking());

    choose("Admin");
    gate.setPassword("wrong");
    gate.authenticate();
    ASSERT_TRUE(settle());
    // A wrong password is cleared and the field focused again for another try.
    EXPECT_EQ(gate.password(), "");
    EXPECT_EQ(gate.passwordError(), "Incorrect password");
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(replaced.isEmpty());

    choose("Clerk");
    gate.setPassword("secret-1");
    gate.authenticate();
    ASSERT_TRUE(settle());
    EXPECT_EQ(gate.errorText(), "Only administrators can import data");
    // Unlike a wrong password, missing rights close the gate to further attempts, and no user is
    // signed in.
    EXPECT_FALSE(gate.canAuthenticate());
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_FALSE(provider.user().has_value());
}

TEST_F(ImportGateStateTest, CancelEndsTheProgramOnlyForACommandLineFile) {
    int code = -1;
    QString route;
    QObject::connect(&gate, &ImportGateState::quitRequested, [&](int c) { code = c; });
    QObject::connect(&gate, &ImportGateState::navigate, [&](const QString& r) { route = r; });
    gate.cancel();
    EXPECT_EQ(route, "/settings");
    // Still the starting value, so quitRequested was not emitted.
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(provider.pendingImportFile().has_value());
    gate.setFromCommandLine(true);
    gate.cancel();
    EXPECT_EQ(code, 0);
    // cancel() has dropped the pending file, so load() fails without any waiting.
    gate.load();
    EXPECT_EQ(gate.errorText(), "Exception: No import file specified");  // nothing to read: at once
}

}  // namespace
}  // namespace korvi::test
