#include "korvi_pos/ui_kit/title_bar_logic.h"

#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/utils/theme.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>
#include <algorithm>

namespace korvi {

double TitleBarLogic::barHeight(bool showInfoStrip) {
    return showInfoStrip ? kCaptionHeight + kStripHeight : kCaptionHeight;
}

bool TitleBarLogic::showsBackButton(const QString& name, bool isPushedPage) { return !name.isEmpty() && isPushedPage; }

QString TitleBarLogic::closeAction(bool isPushedPage) {
    return isPushedPage ? QStringLiteral("pop") : QStringLiteral("quit");
}

Wordmark TitleBarLogic::wordmark(const QString& appName, bool rightToLeft) {
    const QStringList words = appName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    const QString rest = words.mid(1).join(QLatin1Char(' '));
    return {words.first(), rightToLeft ? rest : rest.toUpper()};
}

QVariantMap TitleBarLogic::wordmarkParts(const QString& appName, bool rightToLeft) {
    const Wordmark w = wordmark(appName, rightToLeft);
    return {{QStringLiteral("first"), w.first}, {QStringLiteral("rest"), w.rest}};
}

QString TitleBarLogic::userLabel(const QString& userName) {
    return userName.trimmed().isEmpty() ? QStringLiteral("Guest User") : userName;
}

QString TitleBarLogic::clockText(const QDateTime& at) {
    // AM/PM in English whatever the language, as the pattern prescribes.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(at, QString::fromLatin1(kClockPattern));
}

int TitleBarLogic::msToNextMinute() {
    const QTime now = QTime::currentTime();
    return std::max(1, 60000 - (now.second() * 1000 + now.msec()));
}

namespace {
struct Language {
    const char* code;
    const char* label;
};
constexpr Language kLanguages[] = {
    {"ar", "العربية"}, {"en", "English"}, {"ur", "اردو"}, {"tr", "Türkçe"}, {"bn", "বাংলা"},
};
}  // namespace

QVariantList TitleBarLogic::languages() {
    QVariantList out;
    for (const Language& l : kLanguages)
        out << QVariantMap{{QStringLiteral("code"), QString::fromLatin1(l.code)},
                           {QStringLiteral("label"), QString::fromUtf8(l.label)},
                           {QStringLiteral("family"), bodyFamilyFor(languageForCode(QString::fromLatin1(l.code)).value_or(SLanguage::Arabic))}};
    return out;
}

QString TitleBarLogic::languageLabel(const QString& code) {
    for (const Language& l : kLanguages)
        if (code == QLatin1String(l.code)) return QString::fromUtf8(l.label);
    return QString::fromUtf8(kLanguages[0].label);
}

double TitleBarLogic::logoutCardWidth(double windowWidth) {
    if (windowWidth > 600) return 480;
    return windowWidth * 0.9;
}

void TitleBarLogic::quitProgram() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

}  // namespace korvi
