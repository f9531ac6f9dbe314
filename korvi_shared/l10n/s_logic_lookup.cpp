#include "korvi_shared/l10n/s_logic_lookup.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/utils/navigator_key.h"

namespace korvi {

void installSLogicTextLookup() {
    setLogicTextLookup([](const QString& key, const QStringList& args) -> std::optional<QString> {
        const auto code = navigatorKey().localeCode();
        if (!code) return std::nullopt;
        const auto language = languageForCode(languageCodeOfLocale(*code));
        return S(language.value_or(SLanguage::Arabic)).textOf(key, args);
    });
}

}  // namespace korvi
