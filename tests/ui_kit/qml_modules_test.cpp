// The toolkit modules the views load: all installed here (scripts/install-deps installs them),
// and one that is absent is named instead of opened.
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/qml_modules.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "tests/support/view_kit.h"

#include <QQmlEngine>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

TEST(QmlModules, EveryModuleTheViewsAndPickersLoadIsInstalled) {
    ViewKit kit;
    EXPECT_EQ(QmlModules::missing(*kit.view().engine(), QmlModules::required()), QStringList());
    EXPECT_TRUE(QmlModules::required().contains(QStringLiteral("Qt.labs.folderlistmodel")));
}

TEST(QmlModules, AnAbsentModuleIsNamedInTheUsersLanguage) {
    ViewKit kit(QStringLiteral("ar"));
    const QStringList absent =
        QmlModules::missing(*kit.view().engine(), {QStringLiteral("QtQuick"), QStringLiteral("Qt.labs.nosuchmodule"), QStringLiteral("Qt.labs.nosuchmodule")});
    EXPECT_EQ(absent, QStringList{QStringLiteral("Qt.labs.nosuchmodule")});
    const QString text = QmlModules::missingText(absent);
    EXPECT_TRUE(text.contains(QStringLiteral("Qt.labs.nosuchmodule")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("جزء من واجهة البرنامج"))) << text.toStdString();
}

}  // namespace
}  // namespace korvi::test
