#pragma once
// The program's one light theme: palette, fonts, text styles and component shapes. The root view
// applies it; screens read it (QML: the "Theme" singleton of Korvi.Shared) unless they set their own.
#include "korvi_shared/l10n/s_table.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

namespace korvi {

struct TextStyle {
    QString family;
    int pixelSize = 14;
    int weight = 400;  // 400 normal, 500 medium, 600 semibold, 700 bold
    QColor color;
    double letterSpacing = 0;
    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

struct ThemeColors {
    QColor primary{0x01, 0x15, 0x39};           // also the scheme seed, app bar, icons, input labels
    QColor primaryLight{0x18, 0x43, 0x91};
    QColor primaryDark{0x01, 0x08, 0x21};       // text on containers and on secondary; large titles
    QColor onPrimary{Qt::white};
    QColor primaryContainer{0xF4, 0xF2, 0xED};  // also the filled input background
    QColor secondary{0xE3, 0xA2, 0x29};         // accent; floating action button
    QColor secondaryContainer{0xFD, 0xF7, 0xCD};
    QColor surface{Qt::white};                  // cards and dialogs
    QColor outline{0xE7, 0xE3, 0xDA};           // dividers, card borders, enabled input border
    QColor background{0xFB, 0xFA, 0xF7};
    QColor focusedBorder{0xB8, 0x74, 0x11};
    QColor bodyText{0x0F, 0x1B, 0x33};
    QColor secondaryText{0x5C, 0x68, 0x80};     // also hints
    bool operator==(const ThemeColors&) const = default;
};

// The scheme roles that replace the generated ones.
struct ThemeScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, secondary, onSecondary, secondaryContainer,
        onSecondaryContainer, surface, outline;
    bool operator==(const ThemeScheme&) const = default;
};

struct ThemeTextStyles {
    TextStyle headlineLarge, headlineMedium, headlineSmall, titleLarge, titleMedium, titleSmall, bodyLarge, bodyMedium,
        labelLarge, labelMedium, labelSmall;
    bool operator==(const ThemeTextStyles&) const = default;
};

struct ThemeComponents {
    QColor appBarBackground, appBarForeground;
    double appBarElevation = 0;
    TextStyle appBarTitle;
    QColor cardColor;
    double cardElevation = 0, cardRadius = 14, cardBorderWidth = 1;
    QColor cardBorder;
    QColor dialogColor;
    double dialogRadius = 16;
    TextStyle dialogTitle, dialogContent;
    QColor fabBackground, fabForeground;
    double fabElevation = 4;
    QColor inputFill;
    double inputRadius = 10, inputEnabledBorderWidth = 1, inputFocusedBorderWidth = 2;
    QColor inputEnabledBorder, inputFocusedBorder, inputLabel, inputHint;
    double iconSize = 24;
    QColor iconColor;
    double buttonMinWidth = 88, buttonMinHeight = 36, buttonRadius = 10;
    QColor buttonColor;
    bool operator==(const ThemeComponents&) const = default;
};

struct Theme {
    bool dark = false;
    QString fontFamily;      // the language's body face ("Tajawal" for Arabic)
    QString headlineFamily;  // the language's headline face ("NotoKufiArabic" for Arabic)
    ThemeColors colors;
    ThemeScheme scheme;
    ThemeTextStyles text;
    ThemeComponents components;
    bool operator==(const Theme&) const = default;
};

// The bundled faces that cover every letter of `language`, so that no letter falls back alone
// to another font (which breaks the joining of Urdu and changes the size of Turkish letters).
QString bodyFamilyFor(SLanguage language);
QString headlineFamilyFor(SLanguage language);

// The theme of `language`; every call with the same language gives an equal value.
Theme getTheme(SLanguage language = SLanguage::Arabic);

// The theme as QML reads it: colours by role, each text style as {font, color}, component values.
QVariantMap themeForQml(const Theme& theme);

// Loads the bundled font files and lets the theme's family names find them. True when both
// families are available afterwards.
bool registerThemeFonts();

// Makes the theme the application's default font and palette, and what QML's `Theme` reads.
void applyTheme(const Theme& theme);

// QML's `Theme`: the values of the theme applied last, updated in place (bindings follow).
QObject* themeForQmlObject();

}  // namespace korvi
