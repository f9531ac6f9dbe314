/*
 * Cuts a locale name to its language code and matches that code against the supported ones; where
 * isSupported answers false, as for "fr_FR", lookupS throws.
 */
#include "korvi_shared/l10n/lookup_s.h"

namespace korvi {

S lookupS(QStringView locale) {
    if (auto language = languageForCode(languageCodeOfLocale(locale))) return S(*language);
    throw UnsupportedLocaleError(
        QStringLiteral("S.delegate failed to load unsupported locale \"%1\". This is likely an issue with the "
                       "localisation set-up: the supported languages are ar, bn, en, tr and ur.")
            .arg(locale.toString())
            .toStdString());
}

bool SDelegate::isSupported(QStringView locale) { return languageForCode(languageCodeOfLocale(locale)).has_value(); }

}  // namespace korvi
