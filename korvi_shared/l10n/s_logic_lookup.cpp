/*
 * Connects the logic layer's texts to the string table; the installed lookup asks the navigator
 * key for its locale on each call, so a language change counts from the next text.
 */
#include "korvi_shared/l10n/s_logic_lookup.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/utils/navigator_key.h"

namespace korvi {

void installSLogicTextLookup() {
    setLogicTextLookup([](const QString& key, const QStringList& args) -> std::optional<QString> {
        if (!navigatorKey().localeCode()) return std::nullopt;
        // A locale outside the five, say "fr", asks the Arabic table.
        return S(interfaceLanguage().value_or(SLanguage::Arabic)).textOf(key, args);
    });
}

std::optional<SLanguage> interfaceLanguage() {
    const auto code = navigatorKey().localeCode();
    if (!code) return std::nullopt;
    return languageForCode(languageCodeOfLocale(*code));
}

Qt::LayoutDirection interfaceDirection() {
    return isRightToLeft(interfaceLanguage().value_or(SLanguage::Arabic)) ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace korvi
