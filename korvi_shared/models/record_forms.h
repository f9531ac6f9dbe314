#pragma once
// Small helpers shared by the sale, catalog, ledger and device records on top of record_io.h.
#include "korvi_shared/models/record_io.h"

#include <QString>
#include <optional>

namespace korvi::forms {

// How a record decides whether its English name may stand in for the Arabic one.
enum class EnglishName {
    NonEmpty,  // only an English name that is set and not empty
    NonNull,   // any English name that is set, the empty text included
};

// Which language codes show the Arabic name.
enum class ArabicCodes {
    ArabicOnly,     // "ar"
    ArabicAndUrdu,  // "ar" and "ur"
};

// The name to show in the language of the string table in force; the Arabic name when no root
// view exists yet.
QString localisedName(const QString& name, const std::optional<QString>& nameEn, ArabicCodes arabic,
                      EnglishName english);

// An optional text read, then the empty text for null.
inline QString optionalTextOrEmpty(const Json& m, const char* key) {
    return rd::optionalText(m, key).value_or(QString());
}

// A copy of a cloud map with `id` taken from `_id` (null when absent) and `syncStatus` 1; the
// other values stay as they came.
Json withCloudId(const Json& server);

// True only for the JSON value true.
inline bool isJsonTrue(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    return v.is_boolean() && v.get<bool>();
}

}  // namespace korvi::forms
