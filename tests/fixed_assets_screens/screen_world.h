#pragma once
// A fixed-asset screen's window world in one language (the finance views' world with a
// logged-in accountant), typing into a field as a user would, and the screenshots that
// scripts/screens asks for, written as <prefix>-<name>-<language>.png.
#include "tests/finance_screens/finance_view_world.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {

// The folder scripts/screens renders `route` into; empty when it did not ask for it.
inline QString screensDirFor(const char* route) {
    const QString outDir = qEnvironmentVariable("KORVI_SCREENS_DIR");
    const QStringList routes = qEnvironmentVariable("KORVI_SCREENS_ROUTES").split(QLatin1Char(' '));
    return routes.contains(QString::fromLatin1(route)) ? outDir : QString();
}

struct ScreenWorld {
    explicit ScreenWorld(const char* language) : language(QString::fromLatin1(language)), kit(this->language, 1400, 900) {
        prepareWorld(kit, provider, router, routes, bar);
    }
    ~ScreenWorld() { TitleBarSession::instance().attach(nullptr, nullptr); }
    ScreenWorld(const ScreenWorld&) = delete;
    ScreenWorld& operator=(const ScreenWorld&) = delete;

    // Clicks the field, waits for its focus (a field inside a popup takes what the popup hands
    // it) and types.
    void typeInto(QQuickItem* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        kit.click(field);
        if (!ViewKit::waitFor([&] { return field->hasActiveFocus(); }, 500)) QMetaObject::invokeMethod(field, "forceActiveFocus");
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->hasActiveFocus(); }));
        kit.type(text);
    }
    // Lets the view settle, then writes the window into `dir`.
    void shoot(const QString& dir, const char* prefix, const char* name) {
        QTest::qWait(700);
        EXPECT_TRUE(kit.view().grabWindow().save(QDir(dir).filePath(
            QStringLiteral("%1-%2-%3.png").arg(QString::fromLatin1(prefix), QString::fromLatin1(name), language))));
    }

    QString language;
    ViewKit kit;
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

}  // namespace korvi::test
