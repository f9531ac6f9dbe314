#include "korvi_shared/models/record_forms.h"

#include "korvi_shared/utils/navigator_key.h"

namespace korvi::forms {

QString localisedName(const QString& name, const std::optional<QString>& nameEn, ArabicCodes arabic,
                      EnglishName english) {
    const std::optional<QString> code = navigatorKey().localeCode();
    if (!code) return name;
    if (*code == QLatin1String("ar")) return name;
    if (arabic == ArabicCodes::ArabicAndUrdu && *code == QLatin1String("ur")) return name;
    if (!nameEn) return name;
    if (english == EnglishName::NonEmpty && nameEn->isEmpty()) return name;
    return *nameEn;
}

Json withCloudId(const Json& server) {
    Json m = server.is_object() ? server : Json::object();
    auto idIt = m.find("_id");
    m["id"] = idIt == m.end() ? Json(nullptr) : *idIt;
    m["syncStatus"] = 1;
    return m;
}

}  // namespace korvi::forms
