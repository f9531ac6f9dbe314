// scripts/screens: renders the named routes in Arabic and in English to PNG files, to look at.
// Runs only when KORVI_SCREENS_ROUTES names the routes (space-separated) and KORVI_SCREENS_DIR
// the output folder; "start-error" renders the start-up error page, "expiry-warning" the warning,
// "recovery-failed" the device recovery stopped with its details open.
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/start_sequence.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/utils/local_shared.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Slashes become underscores and one leading underscore is dropped: "/sell" in "ar" gives
// sell-ar.png, "ui-kit" gives ui-kit-ar.png. "/" alone would leave no name, so it is turned into
// "_root" first and gives root-ar.png.
QString fileNameOf(const QString& route, const QString& language) {
    QString name = route;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String("_")) name = QStringLiteral("_root");
    return name.mid(name.startsWith(QLatin1Char('_')) ? 1 : 0) + QLatin1Char('-') + language + QStringLiteral(".png");
}

// "ui-kit": the kit's views together on one test page.
void renderKitGallery(const QString& language, const QString& outDir) {
    ViewKit kit(language);
    // The gallery's QML needs the kit's types, so they are installed on the engine before it is
    // loaded.
    installUiKit(kit.view().engine());
    ASSERT_TRUE(kit.load(QUrl::fromLocalFile(QStringLiteral(KORVI_SOURCE_DIR "/tests/ui_kit/KitGallery.qml"))));
    QTest::qWait(800);
    EXPECT_TRUE(kit.view().grabWindow().save(QDir(outDir).filePath(fileNameOf(QStringLiteral("ui-kit"), language))));
}

// A shop with a device row and two users, for the login.
void seedLoginFixture(DatabaseService& database) {
    Device device;
    device.shopName = QStringLiteral("متجر الوردة — Rose Market");
    device.currentSell = device.currentBuy = device.currentBond = device.currentJournalEntry = QStringLiteral("000000000");
    database.deviceHelper->createDevice(device);
    database.initDevice();
    for (const auto& [name, username] : {std::pair{"Admin", "admin"}, std::pair{"سارة أحمد", "sara"}}) {
        User user;
        user.name = QString::fromUtf8(name);
        user.username = QString::fromUtf8(username);
        user.password = QStringLiteral("807192");
        database.userHelper->createUser(user);
    }
    database.shared().setString(QStringLiteral("deviceMode"), QStringLiteral("PRIMARY"));
}

// Pages behind the login show an administrator with an open shift over a few of today's documents.
void logInForScreens(StartSequence& start, DatabaseService& database) {
    // A start that failed may have no provider to log in with, so the fixture is left out.
    if (!start.appProvider()) return;
    User admin;
    admin.name = QStringLiteral("Mona Saleh");
    admin.username = QStringLiteral("mona");
    admin.password = QStringLiteral("screens-1");
    admin.roles = canonicalRoleNames();
    start.appProvider()->setUser(database.userHelper->createUser(admin));
    const DateTime today = DateTime::now().startOfDay();
    for (int i = 0; i < 12; ++i) {
        // Seconds from midnight, a quarter of an hour apart: i = 0 gives 08:00, i = 11 gives
        // 10:45. The cast to 64 bits comes before the multiplication by a million, which would
        // overflow a 32-bit int.
        const std::string at = today.addMicros(int64_t(8 * 3600 + i * 900) * 1'000'000).toIso();
        // Twelve sales, the first two open; totals run from 115.5 to 1386, with cash equal to the
        // total.
        database.database().execute(
            "INSERT INTO sales (id, invoiceNo, type, status, total, cash, tax, user, userName, createdAt, lastModified) "
            "VALUES (?, ?, 'Cash', ?, ?, ?, 0, 'u', 'Mona', ?, ?)",
            Json::array({"screens-" + std::to_string(i), std::to_string(i + 1), i < 2 ? "open" : "closed", 115.5 * (i + 1),
                         115.5 * (i + 1), at, at}));
    }
}

void render(const QString& route, const QString& language, const QString& outDir) {
    if (route == QLatin1String("ui-kit")) return renderKitGallery(language, outDir);
    // These names are rendered by the tests noted beside them; without the returns they would be
    // opened here as routes.
    if (route == QLatin1String("sell-dialogs")) return;  // Screens.RenderSellDialogs
    if (route == QLatin1String("settings-pages")) return;  // Screens.RenderSettingsPages
    if (route == QLatin1String("device-pages")) return;  // Screens.RenderDevicePages
    if (route == QLatin1String("catalog")) return;  // Screens.RenderCatalog
    if (route == QLatin1String("sales-dialogs")) return;  // Screens.RenderSalesDialogs
    ViewKit kit(language);
    // Keeps the unreadable database alive; the opener returns only a raw pointer to it.
    std::unique_ptr<DatabaseService> broken;
    StartSequence& start = *new StartSequence({}, &kit.view());
    start.setSettings(&kit.settings());
    start.setLocaleController(&kit.locale());
    // For start-error the file korvi.db is filled with 4096 bytes of 'x', which is no SQLite
    // database, so opening it fails and the start ends on its error page. Other routes get the
    // kit's own database.
    start.setDatabaseOpener([&](LocalShared& settings) -> DatabaseService* {
        if (route != QLatin1String("start-error")) return &kit.database();
        writeAll(kit.env().file(QStringLiteral("korvi.db")), QByteArray(4096, 'x'));
        broken = std::make_unique<DatabaseService>(settings);
        broken->open();
        return broken.get();
    });
    if (route == QLatin1String("/login") || route == QLatin1String("recovery-failed")) seedLoginFixture(kit.database());
    start.prepare();
    // Only names with a leading slash log in; of those "/", /login and /recovery are shown as they
    // look without a user.
    if (route.startsWith(QLatin1Char('/')) && route != QLatin1String("/") && route != QLatin1String("/login") &&
        route != QLatin1String("/recovery"))
        logInForScreens(start, kit.database());
    ASSERT_TRUE(start.showRoot(&kit.view()));
    ASSERT_TRUE(kit.show());
    std::optional<bool> answer;
    // The coroutine works on this lambda's captures after it suspends, so ask and answer are named
    // locals that live as long as the task.
    auto ask = [&]() -> QCoro::Task<> {
        answer = co_await ExpiryAlertUtils::showExpiryInventoryAlert(DialogService::expiryPresenter(),
                                                                    DateTime::now().addDays(5), QStringLiteral("Box"),
                                                                    QStringLiteral("Milk"), QStringLiteral("Box"), 100, 60, 6);
    };
    std::optional<QCoro::Task<>> asking;
    if (route == QLatin1String("expiry-warning")) {
        // A QCoro task starts at once, so the dialog is already asked for when emplace() returns;
        // the optional keeps the task.
        asking.emplace(ask());
    } else if (route == QLatin1String("recovery-failed") && start.router()) {
        // The recovery without a cloud: every download fails, and it stops with Retry.
        start.router()->replace(QStringLiteral("/recovery"));
        // The button may not exist while the page is being made, hence the null test; it shows
        // only once the downloads have failed, hence the long limit.
        ViewKit::waitFor([&] {
            QQuickItem* retry = kit.item(QStringLiteral("recoveryRetry"));
            return retry && retry->isVisible();
        }, 60000);
        kit.click(QStringLiteral("recoveryDetailsToggle"));
    } else if (start.router() && route != QLatin1String("start-error")) {
        // Not reached for start-error, whose page the failed start brings up by itself.
        start.router()->replace(route);
    }
    QTest::qWait(800);
    const QImage shot = kit.view().grabWindow();
    EXPECT_TRUE(shot.save(QDir(outDir).filePath(fileNameOf(route, language))));
    // Closing the dialog lets the coroutine finish; the wait keeps it from resuming after the
    // locals it refers to are gone.
    if (asking) {
        QMetaObject::invokeMethod(kit.object(QStringLiteral("expiryWarningDialog")), "close");
        EXPECT_TRUE(ViewKit::waitFor([&] { return answer.has_value(); }));
    }
    // Tested for null, as a failed start need not have one.
    if (start.alertCenter()) start.alertCenter()->stop();
    AlertStack::install(nullptr);
    DialogService::setRoot(nullptr);
}

TEST(Screens, RenderRequestedRoutes) {
    const QString routes = qEnvironmentVariable("KORVI_SCREENS_ROUTES");
    const QString outDir = qEnvironmentVariable("KORVI_SCREENS_DIR");
    if (routes.isEmpty() || outDir.isEmpty()) GTEST_SKIP() << "scripts/screens sets the routes and the folder";
    // QImage::save() does not create missing folders.
    QDir().mkpath(outDir);
    const QStringList languages =
        qEnvironmentVariable("KORVI_SCREENS_LANGUAGES", QStringLiteral("ar en")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // One picture per route and language, two routes in two languages giving four files. A failed
    // ASSERT leaves only that render(), so the rest are still made.
    for (const QString& route : routes.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const QString& language : languages) render(route, language, outDir);
}

}  // namespace
}  // namespace korvi::test
