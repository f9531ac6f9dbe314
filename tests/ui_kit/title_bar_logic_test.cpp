/*
 * Checks the rules behind the title bar, the sidebar and the sync status pill by calling them with
 * plain values, so no window is opened. Several tests walk a table of inputs and expected results
 * and stream the input into the failure message. The last test alone needs live objects: a QML
 * engine creates a small service, and the chip state must take over its status at once and then
 * follow its change signal.
 */
#include "korvi_pos/ui_kit/sidebar_logic.h"
#include "korvi_pos/ui_kit/sync_status_chip.h"
#include "korvi_pos/ui_kit/title_bar_logic.h"
#include "korvi_shared/utils/theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi {
namespace {

TEST(TitleBarLogic, HeightBackButtonLogoutAndClose) {
    EXPECT_EQ(TitleBarLogic::barHeight(true), 78);
    EXPECT_EQ(TitleBarLogic::barHeight(false), 38);
    const struct { const char* name; bool pushed; bool back; const char* close; } cases[] = {
        {"Sales", true, true, "pop"},
        {"", true, false, "pop"},     // pushed without a title: no back button, close still pops
        {"Sales", false, false, "quit"},
        {"", false, false, "quit"},
    };
    for (const auto& c : cases) {
        // The back button needs both a pushed page and a title, while the close action depends on
        // the pushed flag alone.
        EXPECT_EQ(TitleBarLogic::showsBackButton(QString::fromLatin1(c.name), c.pushed), c.back) << c.name << c.pushed;
        EXPECT_EQ(TitleBarLogic::closeAction(c.pushed), QLatin1String(c.close));
    }
    // The second argument is true both times, so the first one decides: asking for logout is not
    // enough by itself.
    EXPECT_FALSE(TitleBarLogic::showsLogout(false, true));
    EXPECT_TRUE(TitleBarLogic::showsLogout(true, true));
}

TEST(TitleBarLogic, WordmarkVersionAndUser) {
    // The name splits after its first word. Left to right, the rest is put in capitals ("Point
    // Sale" gives "POINT SALE"); right to left it stays as written, and a double space leaves no
    // blank in front of "pos".
    const struct { const char* name; bool rtl; Wordmark mark; } cases[] = {
        {"Korvi", false, {"Korvi", ""}},
        {"Korvi Point Sale", false, {"Korvi", "POINT SALE"}},
        {"كورفي نقاط البيع", true, {"كورفي", "نقاط البيع"}},
        {"Korvi  pos", true, {"Korvi", "pos"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleBarLogic::wordmark(QString::fromUtf8(c.name), c.rtl), c.mark) << c.name;
    EXPECT_EQ(TitleBarLogic::versionText(""), "v");
    EXPECT_EQ(TitleBarLogic::versionText("1.0.0"), "v1.0.0");
    EXPECT_EQ(TitleBarLogic::userLabel(""), "Guest User");
    EXPECT_EQ(TitleBarLogic::userLabel("Huda"), "Huda");
}

TEST(TitleBarLogic, ClockShowsTwelveHourTimeInEnglish) {
    // The 59 seconds show that the clock cuts off and does not round: 21:05:59 is still 09:05 PM.
    const QDateTime at(QDate(2025, 3, 7), QTime(21, 5, 59));
    EXPECT_EQ(TitleBarLogic::clockText(at), "2025-03-07  09:05 PM");
    // This reads the current time itself, so only the range can be checked. Zero is excluded, and
    // a full 60000 is allowed for a call made exactly as a minute begins.
    const int wait = TitleBarLogic::msToNextMinute();
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 60000);
}

TEST(TitleBarLogic, LanguageMenu) {
    const QVariantList langs = TitleBarLogic::languages();
    QStringList codes;
    for (const QVariant& l : langs) codes << l.toMap().value("code").toString();
    EXPECT_EQ(codes, (QStringList{"ar", "en", "ur", "tr", "bn"}));
    // Each name in a face that has its letters: Bengali is not in the Arabic one.
    EXPECT_EQ(langs[4].toMap().value("family").toString(), bodyFamilyFor(SLanguage::Bengali));
    EXPECT_NE(langs[4].toMap().value("family"), langs[0].toMap().value("family"));
    EXPECT_EQ(TitleBarLogic::languageLabel("ur"), QStringLiteral("اردو"));
    // An unknown code falls back to the Arabic label.
    EXPECT_EQ(TitleBarLogic::languageLabel("fr"), QStringLiteral("العربية"));
    EXPECT_FALSE(TitleBarLogic::changesLanguage("en", "en"));
    EXPECT_TRUE(TitleBarLogic::changesLanguage("en", "ur"));
}

TEST(TitleBarLogic, LogoutCardWidth) {
    // Up to a window of 600 the card takes nine tenths (600 gives 540, 400 gives 360). Above that
    // it is fixed at 480, so it gets narrower between 600 and 601.
    const struct { double window; double card; } cases[] = {{600, 540}, {400, 360}, {601, 480}, {1920, 480}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TitleBarLogic::logoutCardWidth(c.window), c.card) << c.window;
}

TEST(SidebarLogic, SelectionAndEntrance) {
    EXPECT_TRUE(SidebarLogic::isSelected(2, 2));
    EXPECT_FALSE(SidebarLogic::isSelected(1, 2));
    EXPECT_EQ(SidebarLogic::headerIndex(2, 3), 2);
    // An index equal to the count is already outside, and gives -1 just as a negative one does.
    EXPECT_EQ(SidebarLogic::headerIndex(3, 3), -1);
    EXPECT_EQ(SidebarLogic::headerIndex(-1, 3), -1);
    EXPECT_DOUBLE_EQ(SidebarLogic::panelShift(0), 260);
    EXPECT_DOUBLE_EQ(SidebarLogic::panelShift(1), 0);
    EXPECT_DOUBLE_EQ(SidebarLogic::contentShift(0.5), 30);
}


TEST(SyncStatusChip, PillPerStatus) {
    EXPECT_FALSE(syncPill("connected").visible);
    EXPECT_FALSE(syncPill("").visible);
    const SyncPill offline = syncPill("offline");
    EXPECT_TRUE(offline.visible);
    // QColor::name() returns lower-case hex, so the expected text must be lower case too.
    EXPECT_EQ(offline.color.name(), "#b3261e");
    EXPECT_EQ(offline.titleKey, "syncOfflineTitle");
    EXPECT_EQ(offline.bodyKey, "syncOfflineBody");
    const SyncPill degraded = syncPill("degraded");
    EXPECT_EQ(degraded.color.name(), "#f59e0b");
    EXPECT_EQ(degraded.titleKey, "syncDegradedTitle");
}

TEST(SyncStatusChip, FollowsTheServiceAndCountsNoneAsConnected) {
    SyncStatusChipState chip;
    EXPECT_EQ(chip.status(), "connected");
    EXPECT_FALSE(chip.visible());

    // A status service as the sync layer exposes it: a text property with its notify signal.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property string status: \"offline\" }", QUrl());
    std::unique_ptr<QObject> service(component.create());
    ASSERT_TRUE(service);
    chip.setService(service.get());  // the current status before any change
    EXPECT_EQ(chip.status(), "offline");
    EXPECT_TRUE(chip.visible());

    // The spy starts after setService, so the switch to "offline" is not counted and the one
    // signal belongs to the property write below.
    QSignalSpy changed(&chip, &SyncStatusChipState::statusChanged);
    service->setProperty("status", QStringLiteral("connected"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(chip.visible());
}

}  // namespace
}  // namespace korvi
