#include "korvi_shared/utils/theme.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace korvi {
namespace {

TEST(ThemeTest, EveryCallGivesAnEqualTheme) {
    EXPECT_TRUE(getTheme() == getTheme());
    Theme changed = getTheme();
    changed.text.bodyLarge.pixelSize = 17;
    EXPECT_FALSE(changed == getTheme());
}

TEST(ThemeTest, TextStylesFollowTheScale) {
    const Theme t = getTheme();
    struct Row {
        const char* name;
        TextStyle actual;
        const char* family;
        int size;
        int weight;
        const char* color;
        double spacing;
    };
    const Row rows[] = {
        {"headlineLarge", t.text.headlineLarge, "NotoKufiArabic", 32, 700, "#010821", -0.5},
        {"headlineMedium", t.text.headlineMedium, "NotoKufiArabic", 24, 700, "#011539", -0.3},
        {"headlineSmall", t.text.headlineSmall, "NotoKufiArabic", 20, 600, "#011539", 0},
        {"titleLarge", t.text.titleLarge, "NotoKufiArabic", 22, 700, "#010821", 0},
        {"titleMedium", t.text.titleMedium, "Tajawal", 18, 500, "#011539", 0},
        {"titleSmall", t.text.titleSmall, "Tajawal", 16, 400, "#011539", 0},
        {"bodyLarge", t.text.bodyLarge, "Tajawal", 16, 400, "#0f1b33", 0},
        {"bodyMedium", t.text.bodyMedium, "Tajawal", 14, 400, "#5c6880", 0},
        {"labelLarge", t.text.labelLarge, "Tajawal", 14, 700, "#ffffff", 0},
        {"labelMedium", t.text.labelMedium, "Tajawal", 12, 400, "#011539", 0},
        {"labelSmall", t.text.labelSmall, "Tajawal", 10, 400, "#5c6880", 0},
        {"appBarTitle", t.components.appBarTitle, "NotoKufiArabic", 20, 700, "#ffffff", -0.2},
        {"dialogTitle", t.components.dialogTitle, "NotoKufiArabic", 20, 700, "#010821", 0},
        {"dialogContent", t.components.dialogContent, "Tajawal", 16, 400, "#0f1b33", 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.actual.family, QString::fromLatin1(r.family)) << r.name;
        EXPECT_EQ(r.actual.pixelSize, r.size) << r.name;
        EXPECT_EQ(r.actual.weight, r.weight) << r.name;
        EXPECT_EQ(r.actual.color.name(), QString::fromLatin1(r.color)) << r.name;
        EXPECT_DOUBLE_EQ(r.actual.letterSpacing, r.spacing) << r.name;
    }
}

TEST(ThemeTest, SchemeRolesReplaceTheGeneratedOnes) {
    const ThemeScheme s = getTheme().scheme;
    EXPECT_EQ(s.primary.name(), "#011539");
    EXPECT_EQ(s.onPrimary.name(), "#ffffff");
    EXPECT_EQ(s.primaryContainer.name(), "#f4f2ed");
    EXPECT_EQ(s.onPrimaryContainer.name(), "#010821");
    EXPECT_EQ(s.secondary.name(), "#e3a229");
    EXPECT_EQ(s.onSecondary.name(), "#010821");
    EXPECT_EQ(s.secondaryContainer.name(), "#fdf7cd");
    EXPECT_EQ(s.onSecondaryContainer.name(), "#010821");
    EXPECT_EQ(s.surface.name(), "#ffffff");
    EXPECT_EQ(s.outline.name(), "#e7e3da");
}

TEST(ThemeTest, BundledFontsAnswerToTheThemeFamilies) {
    ASSERT_TRUE(registerThemeFonts());
    EXPECT_EQ(QFontInfo(getTheme().text.bodyLarge.font()).family(), "Tajawal");
    EXPECT_EQ(QFontInfo(getTheme().text.headlineLarge.font()).family(), "Noto Kufi Arabic");
}

}  // namespace
}  // namespace korvi
