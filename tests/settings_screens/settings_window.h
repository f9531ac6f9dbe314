#pragma once
// A window showing the settings screen, for the view tests and the screenshots.
#include "host/plugins/service_plugins.h"
#include "korvi_pos/import_export/import_export_registration.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/settings/settings_registration.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/device/permissions.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QQmlEngine>
#include <QTest>
#include <QQuickView>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvi::test {

// The host's printing plugin, as the program registers it, for the printer form's list.
inline void registerPrintingPlugin() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    qmlRegisterSingletonType<host::PrintingPlugin>("Korvi.Platform", 1, 0, "Printing",
                                                   [](QQmlEngine*, QJSEngine*) -> QObject* { return new host::PrintingPlugin(); });
}

// A window showing the settings screen over a fresh korvi.db with a device, the central state
// and a router, in one language.
class SettingsWindow {
public:
    explicit SettingsWindow(const char* language) : kit(QString::fromLatin1(language), 1400, 1000) {
        installUiKit(kit.view().engine());
        registerSettingsTypes();
        registerImportExportTypes();  // the data page opens the catalog export
        registerPrintingPlugin();
        Device device;
        device.uuid = QStringLiteral("dev");
        device.companyName = QStringLiteral("Rose Trading");
        device.shopName = QStringLiteral("متجر الوردة");
        device.address = QStringLiteral("الرياض");
        device.taxPerc = 15;
        kit.database().deviceHelper->createDevice(device);
        kit.database().initDevice();
        kit.database().applicationStarted();
        provider.init(kit.database(), kit.settings(), &kit.locale());
        router.setTable(&routes);
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        setRootMessageBar(&bar);
    }
    ~SettingsWindow() {
        setRootMessageBar(nullptr);
        TitleBarSession::instance().attach(nullptr, nullptr);
    }

    void logIn(const QStringList& roles) {
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = roles;
        provider.setUser(kit.database().userHelper->createUser(u));
    }
    QQuickItem* load() { return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/settings/SettingsScreen.qml"))); }
    QStringList navLabels() {
        QStringList labels;
        for (const QVariant& item : kit.item("settingsShell")->property("items").toList()) labels << item.toMap()["label"].toString();
        return labels;
    }
    bool openTab(const QString& label) {
        const int index = int(navLabels().indexOf(label));
        if (index < 0) return false;
        // A dialog still fading out takes the first click: the row is clicked until it is chosen.
        return kit.clickUntil(QStringLiteral("navRow_%1").arg(index),
                              [&] { return kit.object("settingsHub")->property("selectedIndex").toInt() == index; });
    }
    bool shown(const QString& name) { return kit.item(name) && kit.item(name)->isVisible(); }
    void typeInto(const QString& name, const QString& text) {
        QQuickItem* field = kit.item(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        kit.click(field);
        field->forceActiveFocus();
        kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.type(text);
    }
    S s() { return kit.locale().s(); }
    // For scripts/screens: the window as it stands once animations have ended, as a PNG.
    bool grabTo(const QString& outDir, const QString& fileName) {
        QTest::qWait(800);
        return kit.view().grabWindow().save(QDir(outDir).filePath(fileName));
    }

    ViewKit kit;
    RouteTable routes = RouteTable::instance();
    AppProvider provider;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
    MessageBarModel bar;
};

}  // namespace korvi::test
