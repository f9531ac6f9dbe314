#pragma once
// The fixed-asset views' window: the finance world of one language with a logged-in accountant,
// and the shots scripts/screens asks for.
#include "tests/finance_screens/finance_view_world.h"
#include "tests/fixed_assets_screens/months_run.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {

struct FixedAssetsWindow {
    explicit FixedAssetsWindow(const QString& language) : language(language), kit(language, 1400, 900) {
        prepareWorld(kit, provider, router, routes, bar);
    }
    ~FixedAssetsWindow() { TitleBarSession::instance().attach(nullptr, nullptr); }
    FixedAssetsWindow(const FixedAssetsWindow&) = delete;
    FixedAssetsWindow& operator=(const FixedAssetsWindow&) = delete;

    // The folder scripts/screens writes to when it asks for `route`; empty otherwise.
    static QString screensDir(const QString& route) { return test::screensDir(route); }
    // Clicks the field, waits for its focus (a field inside a popup takes what the popup hands
    // it) and types.
    void typeInto(QQuickItem* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        kit.click(field);
        if (!ViewKit::waitFor([&] { return field->hasActiveFocus(); }, 500)) QMetaObject::invokeMethod(field, "forceActiveFocus");
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->hasActiveFocus(); }));
        kit.type(text);
    }
    // The program's page stack as the root view keeps it, the router pushing and popping pages on
    // it, opened on `route`.
    bool openOnRouteStack(const QString& route) {
        if (!kit.loadQml(R"(
Item {
    anchors.fill: parent
    StackView {
        id: stack
        objectName: "routeStack"
        anchors.fill: parent
        focus: true
        initialItem: Item {}
    }
    Connections {
        target: router
        function onNavigate(page, replacing) {
            if (page.toString() === "") stack.pop()
            else if (replacing) stack.replace(null, page)
            else stack.push(page)
        }
    }
})"))
            return false;
        router.replace(route);
        return router.currentRoute() == route;
    }
    // Lets the view settle, then writes "<prefix>-<name>-<language>.png" into `dir`.
    bool shoot(const QString& dir, const QString& prefix, const char* name) {
        QTest::qWait(800);
        const QString file = QStringLiteral("%1-%2-%3.png").arg(prefix, QString::fromLatin1(name), language);
        return kit.view().grabWindow().save(QDir(dir).filePath(file));
    }

    const QString language;
    ViewKit kit;
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

}  // namespace korvi::test
