#pragma once
// The interface's language for a headless test: the root view's handle reports `code` and the
// logic layer's texts come from the real string table in that language, as under a window.
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QString>

namespace korvi::test {

class InterfaceLanguage {
public:
    explicit InterfaceLanguage(const QString& code) {
        navigatorKey().attach({.localeCode = [code] { return code; }, .overlay = nullptr});
        installSLogicTextLookup();
    }
    ~InterfaceLanguage() {
        setLogicTextLookup(nullptr);
        navigatorKey().detach();
    }
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

}  // namespace korvi::test
