#pragma once
// Gives the logic layer a root-view context speaking one language for the life of a test scope.
#include "korvi_shared/utils/navigator_key.h"

#include <QString>

namespace korvi::test {

class R1LocaleScope {
public:
    explicit R1LocaleScope(const QString& code) {
        navigatorKey().attach({.localeCode = [code] { return code; }, .overlay = nullptr});
    }
    ~R1LocaleScope() { navigatorKey().detach(); }
    R1LocaleScope(const R1LocaleScope&) = delete;
    R1LocaleScope& operator=(const R1LocaleScope&) = delete;
};

// Keys of a JSON object in order.
inline std::vector<std::string> r1Keys(const nlohmann::ordered_json& m) {
    std::vector<std::string> keys;
    for (auto it = m.begin(); it != m.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace korvi::test
