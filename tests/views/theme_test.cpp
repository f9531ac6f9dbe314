/*
 * Checks the theme first as plain values, then as the fonts Qt really draws with, and last as QML
 * sees it. The value tests compare getTheme() with fixed tables. The font tests need
 * registerThemeFonts() first and lay out sample text in each language to see which faces its
 * glyphs come from. The QML test applies one theme after another to a living object and reads its
 * bindings back.
 */
#include "korvi_shared/utils/theme.h"

#include <gtest/gtest.h>

#include "korvi_shared/views/shared_views.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>

#include <memory>

namespace korvi {
namespace {

TEST(ThemeTest, EveryCallGivesAnEqualTheme) {
    EXPECT_TRUE(getTheme() == getTheme());
    Theme changed = getTheme();
    // Only the copy changes, from 16 to 17, and the comparison must look down into the text styles
    // to notice it.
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
    // The family is the name as the style stores it, not the face Qt finds for it.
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
        // QColor::name() gives lower-case #rrggbb without alpha, so the table is written that way
        // and opacity is not compared.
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
    // QFontInfo reports the family Qt really found, so a font that failed to load would show up
    // here as its substitute. The headline style stores NotoKufiArabic, while the face found calls
    // itself Noto Kufi Arabic.
    EXPECT_EQ(QFontInfo(getTheme().text.bodyLarge.font()).family(), "Tajawal");
    EXPECT_EQ(QFontInfo(getTheme().text.headlineLarge.font()).family(), "Noto Kufi Arabic");
}

// Every face each glyph of `text` is drawn with, in the theme's body font of `language`, and
// whether any glyph is missing (drawn as a box).
struct Shaped {
    QSet<QString> families;
    bool missingGlyph = false;
};
// Lays the text out to get the glyphs as drawn. Letters taken from a fallback font come in a run
// of their own, and that run's family joins the set.
Shaped shape(SLanguage language, const QString& text) {
    QTextLayout layout(text, getTheme(language).text.bodyLarge.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Shaped out;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        out.families.insert(run.rawFont().familyName());
        // Glyph 0 is a font's missing-glyph box. Once one is seen, the flag stays set for the rest
        // of the text.
        for (quint32 glyph : run.glyphIndexes()) out.missingGlyph = out.missingGlyph || glyph == 0;
    }
    return out;
}

// Each language is drawn in one bundled face that holds all its letters: a letter that falls
// back alone to another font breaks the joining (Urdu) or changes size (Turkish).
TEST(ThemeTest, EachLanguageIsDrawnInOneBundledFace) {
    ASSERT_TRUE(registerThemeFonts());
    struct Case {
        SLanguage language;
        QString text;
        const char* face;
    } cases[] = {
        {SLanguage::Arabic, QStringLiteral("تجاوز حد الائتمان للعميل"), "Tajawal"},
        {SLanguage::Urdu, QStringLiteral("گاہک کی کریڈٹ حد سے تجاوز ہو گیا"), "Noto Naskh Arabic"},
        {SLanguage::Turkish, QStringLiteral("Müşteri kredi limiti aşıldı: ş ğ İ ı Ş Ğ"), "Noto Sans"},
        {SLanguage::English, QStringLiteral("Customer credit limit exceeded"), "Noto Sans"},
        {SLanguage::Bengali, QStringLiteral("গ্রাহকের ক্রেডিট সীমা অতিক্রম করেছে"), "Noto Sans Bengali"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Shaped shaped = shape(c.language, c.text);
        // A single letter taken from another font would make this a set of two.
        EXPECT_EQ(shaped.families, QSet<QString>{QString::fromLatin1(c.face)});
        EXPECT_FALSE(shaped.missingGlyph);
        EXPECT_EQ(getTheme(c.language).fontFamily, QString::fromLatin1(c.face));
    }
    // Urdu letters are joined: the glyphs drawn are the connected forms, not the isolated ones
    // that each letter has on its own.
    const QString urdu = QStringLiteral("کریڈٹ");
    QTextLayout layout(urdu, getTheme(SLanguage::Urdu).text.bodyLarge.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // One run means one font for the whole word, so runs[0] holds all the glyphs compared below.
    ASSERT_EQ(runs.size(), 1);
    const QRawFont font = runs[0].rawFont();
    QSet<quint32> isolated;
    // Maps a letter to its glyph without shaping, which gives the form it has standing alone.
    for (QChar ch : urdu) isolated << font.glyphIndexesForString(QString(ch)).value(0);
    const QList<quint32> drawn = runs[0].glyphIndexes();
    // Compared as sets, so the order of the glyphs in the run does not matter. One connected form
    // among the drawn glyphs is enough to make them differ.
    EXPECT_NE(QSet<quint32>(drawn.begin(), drawn.end()), isolated) << "the letters were drawn in their isolated forms";
}

// A change of language reaches QML's Theme and the application font at once.
TEST(ThemeTest, QmlThemeFollowsTheAppliedLanguage) {
    // Must come before the component is built, as its text imports Korvi.Shared.
    registerSharedViews();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Korvi.Shared\nText { font.family: Theme.fontFamily; "
                      "property string headline: Theme.headlineFamily }",
                      QUrl());
    // Declared after the engine, so the object is destroyed before it.
    std::unique_ptr<QObject> text(component.create());
    ASSERT_TRUE(text) << component.errorString().toStdString();
    struct Case { SLanguage language; const char* body; const char* headline; } cases[] = {
        {SLanguage::Bengali, "Noto Sans Bengali", "Noto Sans Bengali"},
        {SLanguage::Urdu, "Noto Naskh Arabic", "Noto Naskh Arabic"},
        {SLanguage::Arabic, "Tajawal", "NotoKufiArabic"},
    };
    for (const Case& c : cases) {
        // The text object already exists and no event loop runs before the checks, so its bindings
        // must be updated within this call. The application font belongs to the whole process, and
        // the last case leaves the Arabic one in force.
        applyTheme(getTheme(c.language));
        EXPECT_EQ(text->property("font").value<QFont>().family(), c.body);
        EXPECT_EQ(text->property("headline").toString(), c.headline);
        EXPECT_EQ(QGuiApplication::font().family(), c.body);
    }
}

}  // namespace
}  // namespace korvi
