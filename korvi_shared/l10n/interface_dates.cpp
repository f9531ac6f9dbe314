/*
 * Formats a date in the locale of the interface's language, then turns the digits that locale
 * produced into Latin ones.
 */
#include "korvi_shared/l10n/interface_dates.h"

#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QLocale>

namespace korvi {
namespace {

QLocale interfaceLocale() {
    const auto code = navigatorKey().localeCode();
    if (!code) return QLocale(QLocale::English, QLocale::UnitedStates);
    // A code that is present but unknown gives Arabic, while no code at all gives English.
    switch (languageForCode(languageCodeOfLocale(*code)).value_or(SLanguage::Arabic)) {
    case SLanguage::Arabic: return QLocale(QLocale::Arabic, QLocale::SaudiArabia);
    case SLanguage::Bengali: return QLocale(QLocale::Bengali, QLocale::Bangladesh);
    case SLanguage::English: return QLocale(QLocale::English, QLocale::UnitedStates);
    case SLanguage::Turkish: return QLocale(QLocale::Turkish, QLocale::Turkey);
    case SLanguage::Urdu: return QLocale(QLocale::Urdu, QLocale::Pakistan);
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace

QString interfaceDateText(const QDateTime& at, const QString& pattern) {
    QString text = interfaceLocale().toString(at, pattern);
    for (QChar& c : text) {
        const int digit = c.digitValue();
        // digitValue is -1 for a non-digit, and ASCII digits are skipped. The Arabic-Indic three,
        // U+0663, has the value 3 and becomes '3'.
        if (digit >= 0 && c.unicode() > 0x7F) c = QChar(u'0' + digit);
    }
    return text;
}

}  // namespace korvi
