/*
 * Pins the start route: a first argument ending in lower-case .kpos leads to /import and the other
 * argument lists tried lead to /, while the shell keeps the path as pending import.
 */
#include "korvi_pos/shell/app_shell.h"

#include <gtest/gtest.h>

using korvi::AppShell;

TEST(ShellStart, StartRouteFollowsTheFirstArgument) {
    struct Case { QStringList args; const char* route; } cases[] = {
        {{}, "/"},
        {{"/home/shop/catalog.kpos"}, "/import"},
        {{"catalog.KPOS"}, "/"},
        {{"--flag", "catalog.kpos"}, "/"},
        {{"catalog.kpos.bak"}, "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(AppShell::startRouteFor(c.args).toStdString(), c.route);
    AppShell shell({QStringLiteral("/tmp/a.kpos")});
    EXPECT_EQ(shell.pendingImportFile(), QStringLiteral("/tmp/a.kpos"));
}
