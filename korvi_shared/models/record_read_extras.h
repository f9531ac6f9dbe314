#pragma once
// Reading rules that several records share beyond the common ones of record_io.h: values taken
// in their text form, whole numbers and text lists that must be present.
#include "korvi_shared/models/record_io.h"

namespace korvi::rd {

// The value's text form (a text as it is, any other value as its JSON text); nullopt when
// missing or null.
std::optional<QString> textForm(const Json& m, const char* key);

// The text form read as an ISO-8601 date-time; missing, null or not a date fails.
DateTime textFormDate(const Json& m, const char* key);
// The same, but missing or null gives nullopt.
std::optional<DateTime> optionalTextFormDate(const Json& m, const char* key);
// The same, but missing or null gives the current time.
DateTime textFormDateOrNow(const Json& m, const char* key);

// An integer, or a real cut toward zero; a text (or any other kind) fails, missing or null fails.
qint64 wholeNumber(const Json& m, const char* key);
// The same, but missing or null gives `def`.
qint64 wholeNumber(const Json& m, const char* key, qint64 def);

// A comma-separated text as rd::textList, but a missing value or one that is not text fails.
QStringList requiredTextList(const Json& m, const char* key);

// A strict real that may be absent: missing or null gives nullopt.
std::optional<double> optionalStrictReal(const Json& m, const char* key);

}  // namespace korvi::rd
