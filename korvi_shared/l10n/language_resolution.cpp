/*
 * Reduces a chosen code or a preference list to one language of the table.
 */
#include "korvi_shared/l10n/language_resolution.h"

namespace korvi {

SLanguage resolveLanguage(const std::optional<QString>& chosen, const QStringList& systemPreferred) {
    if (chosen) return languageForCode(*chosen).value_or(SLanguage::Arabic);
    // List order decides: "fr-FR", "tr-TR", "en-US" passes over the first and returns Turkish.
    for (const QString& preferred : systemPreferred)
        if (auto language = languageForCode(languageCodeOfLocale(preferred).toLower())) return *language;
    return SLanguage::Arabic;
}

SLanguage resolveTerminalLanguage(const std::optional<QString>& chosen) {
    return chosen ? languageForCode(*chosen).value_or(SLanguage::Arabic) : SLanguage::Arabic;
}

}  // namespace korvi
