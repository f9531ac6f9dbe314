/*
 * Reads JSON fields whose absence or text form needs its own rule, and reports a bad one by
 * throwing RecordReadError. The date readers all go through optionalTextFormDate, so parsing is
 * judged in one place and its callers decide only what an absent value becomes.
 */
#include "korvi_shared/models/record_read_extras.h"

#include <cmath>

namespace korvi::rd {
namespace {

[[noreturn]] void fail(const char* key, const char* what) {
    throw RecordReadError(std::string("field '") + key + "': " + what);
}

}  // namespace

std::optional<QString> textForm(const Json& m, const char* key) {
    const Json& v = field(m, key);
    if (v.is_null()) return std::nullopt;
    return anyText(m, key);
}

DateTime textFormDate(const Json& m, const char* key) {
    auto d = optionalTextFormDate(m, key);
    if (!d) fail(key, "missing");
    return *d;
}

std::optional<DateTime> optionalTextFormDate(const Json& m, const char* key) {
    const auto text = textForm(m, key);
    if (!text) return std::nullopt;
    // A text that is present but does not parse fails here, so textFormDateOrNow never hides a bad
    // date behind the current time.
    auto d = DateTime::parse(*text);
    if (!d) fail(key, "not a date");
    return d;
}

DateTime textFormDateOrNow(const Json& m, const char* key) {
    return optionalTextFormDate(m, key).value_or(DateTime::now());
}

qint64 wholeNumber(const Json& m, const char* key) {
    const Json& v = field(m, key);
    // Checked first, because the three-argument form would turn null into the 0 passed below.
    if (v.is_null()) fail(key, "missing");
    return wholeNumber(m, key, 0);
}

qint64 wholeNumber(const Json& m, const char* key, qint64 def) {
    const Json& v = field(m, key);
    if (v.is_null()) return def;
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) fail(key, "not a finite number");
        // Cuts instead of rounding: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(std::trunc(d));
    }
    fail(key, "not a number");
}

QStringList requiredTextList(const Json& m, const char* key) {
    // Called for its check alone; textList does the splitting.
    requiredText(m, key);
    return textList(m, key);
}

std::optional<double> optionalStrictReal(const Json& m, const char* key) {
    if (field(m, key).is_null()) return std::nullopt;
    return strictReal(m, key);
}

}  // namespace korvi::rd
