/*
 * Builds the look of the application for one language and hands it to Qt. getTheme() chooses the
 * font families and derives text styles and component colours from the colour table; themeForQml()
 * flattens the result into named values. applyTheme() registers the fonts, updates the one
 * property map shared with QML, and then sets the application's font and palette. Since that map
 * is changed in place and never replaced, it can be applied again at run time, for example after a
 * change of language.
 */
#include "korvi_shared/utils/theme.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlPropertyMap>

namespace korvi {
namespace {

// These names must match the families the font files declare, because registerThemeFonts() looks
// them up by name.
const QString kDefaultFamily = QStringLiteral("Tajawal");
const QString kUrduFamily = QStringLiteral("Noto Naskh Arabic");
const QString kLatinFamily = QStringLiteral("Noto Sans");
const QString kBengaliFamily = QStringLiteral("Noto Sans Bengali");
// The family name the theme uses for headlines; the bundled file declares "Noto Kufi Arabic".
const QString kHeadlineFamily = QStringLiteral("NotoKufiArabic");
const QString kHeadlineFileFamily = QStringLiteral("Noto Kufi Arabic");

TextStyle style(const QString& family, int size, int weight, const QColor& color, double spacing = 0) {
    return TextStyle{family, size, weight, color, spacing};
}

}  // namespace

// Sizes are in pixels, not points, so the font does not scale with the screen's logical DPI. The
// weight is on Qt's own scale, where 400 is normal and 700 bold.
QFont TextStyle::font() const {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    // Absolute spacing is in pixels: -0.5 draws letters half a pixel closer. Zero is skipped,
    // which leaves the font's default spacing alone.
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QString bodyFamilyFor(SLanguage language) {
    // Without a default case, a compiler can warn when a language is added to the enum but not
    // here. The return after the switch covers values outside the enumerators.
    switch (language) {
    case SLanguage::Arabic: return kDefaultFamily;
    case SLanguage::Urdu: return kUrduFamily;
    case SLanguage::Bengali: return kBengaliFamily;
    case SLanguage::English:
    case SLanguage::Turkish: return kLatinFamily;
    }
    return kDefaultFamily;
}

QString headlineFamilyFor(SLanguage language) {
    // Only Arabic has a headline face of its own; elsewhere headlines and body text share one
    // family.
    return language == SLanguage::Arabic ? kHeadlineFamily : bodyFamilyFor(language);
}

Theme getTheme(SLanguage language) {
    Theme t;
    // Both families are set before any style is built, since the styles below copy them through
    // the references body and head. The language changes nothing but these families; colours,
    // sizes and weights are the same for all.
    t.fontFamily = bodyFamilyFor(language);
    t.headlineFamily = headlineFamilyFor(language);
    const ThemeColors& c = t.colors;
    // The values are matched by position, so this order must follow the members of ThemeScheme;
    // swapping two colours would still compile.
    t.scheme = ThemeScheme{c.primary,  c.onPrimary,   c.primaryContainer,   c.primaryDark, c.secondary,
                           c.primaryDark, c.secondaryContainer, c.primaryDark, c.surface, c.outline};

    const QString& body = t.fontFamily;
    const QString& head = t.headlineFamily;
    t.text.headlineLarge = style(head, 32, 700, c.primaryDark, -0.5);
    t.text.headlineMedium = style(head, 24, 700, c.primary, -0.3);
    t.text.headlineSmall = style(head, 20, 600, c.primary);
    t.text.titleLarge = style(head, 22, 700, c.primaryDark);
    t.text.titleMedium = style(body, 18, 500, c.primary);
    t.text.titleSmall = style(body, 16, 400, c.primary);
    t.text.bodyLarge = style(body, 16, 400, c.bodyText);
    t.text.bodyMedium = style(body, 14, 400, c.secondaryText);
    t.text.labelLarge = style(body, 14, 700, Qt::white);
    t.text.labelMedium = style(body, 12, 400, c.primary);
    t.text.labelSmall = style(body, 10, 400, c.secondaryText);

    // The radii, minimum sizes, icon size and elevation that themeForQml() exports are not
    // assigned here and keep the values ThemeComponents starts with.
    ThemeComponents& k = t.components;
    k.appBarBackground = c.primary;
    k.appBarForeground = Qt::white;
    k.appBarTitle = style(head, 20, 700, Qt::white, -0.2);
    k.cardColor = c.surface;
    k.cardBorder = c.outline;
    k.dialogColor = c.surface;
    k.dialogTitle = style(head, 20, 700, c.primaryDark);
    k.dialogContent = style(body, 16, 400, c.bodyText);
    k.fabBackground = c.secondary;
    k.fabForeground = c.primaryDark;
    k.inputFill = c.primaryContainer;
    k.inputEnabledBorder = c.outline;
    k.inputFocusedBorder = c.focusedBorder;
    k.inputLabel = c.primary;
    k.inputHint = c.secondaryText;
    k.iconColor = c.primary;
    k.buttonColor = c.primary;
    return t;
}

// The keys are the names QML sees, and a misspelt one is not caught by the C++ compiler. The
// scheme and component colours such as cardColor are not exported.
QVariantMap themeForQml(const Theme& t) {
    // Each text style becomes a nested map, so QML reads for example titleLarge.font and
    // titleLarge.color.
    auto textStyle = [](const TextStyle& s) {
        return QVariantMap{{QStringLiteral("font"), s.font()}, {QStringLiteral("color"), s.color}};
    };
    const ThemeColors& c = t.colors;
    const ThemeComponents& k = t.components;
    return QVariantMap{
        {QStringLiteral("fontFamily"), t.fontFamily},
        {QStringLiteral("headlineFamily"), t.headlineFamily},
        {QStringLiteral("primary"), c.primary},
        {QStringLiteral("primaryLight"), c.primaryLight},
        {QStringLiteral("primaryDark"), c.primaryDark},
        {QStringLiteral("onPrimary"), c.onPrimary},
        {QStringLiteral("primaryContainer"), c.primaryContainer},
        {QStringLiteral("secondary"), c.secondary},
        {QStringLiteral("secondaryContainer"), c.secondaryContainer},
        {QStringLiteral("surface"), c.surface},
        {QStringLiteral("outline"), c.outline},
        {QStringLiteral("background"), c.background},
        {QStringLiteral("focusedBorder"), c.focusedBorder},
        {QStringLiteral("bodyText"), c.bodyText},
        {QStringLiteral("secondaryText"), c.secondaryText},
        {QStringLiteral("headlineLarge"), textStyle(t.text.headlineLarge)},
        {QStringLiteral("headlineMedium"), textStyle(t.text.headlineMedium)},
        {QStringLiteral("headlineSmall"), textStyle(t.text.headlineSmall)},
        {QStringLiteral("titleLarge"), textStyle(t.text.titleLarge)},
        {QStringLiteral("titleMedium"), textStyle(t.text.titleMedium)},
        {QStringLiteral("titleSmall"), textStyle(t.text.titleSmall)},
        {QStringLiteral("bodyLarge"), textStyle(t.text.bodyLarge)},
        {QStringLiteral("bodyMedium"), textStyle(t.text.bodyMedium)},
        {QStringLiteral("labelLarge"), textStyle(t.text.labelLarge)},
        {QStringLiteral("labelMedium"), textStyle(t.text.labelMedium)},
        {QStringLiteral("labelSmall"), textStyle(t.text.labelSmall)},
        {QStringLiteral("appBarTitle"), textStyle(k.appBarTitle)},
        {QStringLiteral("dialogTitle"), textStyle(k.dialogTitle)},
        {QStringLiteral("dialogContent"), textStyle(k.dialogContent)},
        {QStringLiteral("cardRadius"), k.cardRadius},
        {QStringLiteral("dialogRadius"), k.dialogRadius},
        {QStringLiteral("inputRadius"), k.inputRadius},
        {QStringLiteral("buttonRadius"), k.buttonRadius},
        {QStringLiteral("buttonMinWidth"), k.buttonMinWidth},
        {QStringLiteral("buttonMinHeight"), k.buttonMinHeight},
        {QStringLiteral("iconSize"), k.iconSize},
        {QStringLiteral("fabElevation"), k.fabElevation},
    };
}

bool registerThemeFonts() {
    // Runs once and remembers its result: after a failure, later calls return false without trying
    // again.
    static const bool ok = [] {
        QDirIterator it(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")});
        while (it.hasNext()) QFontDatabase::addApplicationFont(it.next());
        // The theme asks for "NotoKufiArabic", which no bundled file declares, and this entry
        // leads Qt on to "Noto Kufi Arabic".
        QFont::insertSubstitution(kHeadlineFamily, kHeadlineFileFamily);
        // The result of each addApplicationFont call is not looked at; this check decides instead.
        // It tests the headline family by its declared name, as a substitution does not create a
        // family.
        for (const QString& family : {kDefaultFamily, kHeadlineFileFamily, kUrduFamily, kLatinFamily, kBengaliFamily})
            if (!QFontDatabase::hasFamily(family)) return false;
        return true;
    }();
    return ok;
}

QObject* themeForQmlObject() {
    // One map for the whole run, with no parent and never deleted, so the pointer given to QML
    // stays valid. It is filled from getTheme()'s default language, which gives every key a value
    // even before applyTheme() is called.
    static QQmlPropertyMap* map = [] {
        auto* m = new QQmlPropertyMap();
        const QVariantMap values = themeForQml(getTheme());
        for (auto it = values.begin(); it != values.end(); ++it) m->insert(it.key(), it.value());
        return m;
    }();
    return map;
}

void applyTheme(const Theme& t) {
    // The fonts come first, so that the families named in the map and in the base font can already
    // be resolved. A missing family does not stop the theme from being applied.
    registerThemeFonts();
    // The cast holds only because themeForQmlObject() always creates a QQmlPropertyMap behind its
    // QObject pointer.
    auto* map = static_cast<QQmlPropertyMap*>(themeForQmlObject());
    const QVariantMap values = themeForQml(t);
    // Unchanged values are not inserted again. From English to Turkish nothing is touched, as both
    // use Noto Sans; from English to Arabic the families and text styles change while the colours
    // stay.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (map->value(it.key()) != it.value()) map->insert(it.key(), it.value());  // bindings follow
    // The default for text that sets no font of its own, in the same 14 pixels as bodyMedium.
    QFont base(t.fontFamily);
    base.setPixelSize(14);
    QGuiApplication::setFont(base);

    const ThemeColors& c = t.colors;
    // setColor() without a group sets the active, inactive and disabled states alike, so these
    // roles look the same in a disabled control. Roles not listed here are left to Qt's defaults.
    QPalette p;
    p.setColor(QPalette::Window, c.background);
    p.setColor(QPalette::WindowText, c.bodyText);
    p.setColor(QPalette::Base, c.surface);
    p.setColor(QPalette::AlternateBase, c.primaryContainer);
    p.setColor(QPalette::Text, c.bodyText);
    p.setColor(QPalette::PlaceholderText, c.secondaryText);
    p.setColor(QPalette::Button, c.primary);
    p.setColor(QPalette::ButtonText, c.onPrimary);
    p.setColor(QPalette::Highlight, c.primary);
    p.setColor(QPalette::HighlightedText, c.onPrimary);
    p.setColor(QPalette::Mid, c.outline);
    p.setColor(QPalette::ToolTipBase, c.primaryDark);
    p.setColor(QPalette::ToolTipText, c.onPrimary);
    QGuiApplication::setPalette(p);
}

}  // namespace korvi
