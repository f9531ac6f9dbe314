#pragma once
#include "korvi_shared/l10n/s.h"

#include <QStringView>
#include <stdexcept>

namespace korvi {

// Raised by lookupS for a language outside the five.
class UnsupportedLocaleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The table of the locale's language; only the language part of the name counts ("en_US",
// "en-GB" and "en" all give English). Throws UnsupportedLocaleError for any other language.
S lookupS(QStringView locale);

// What the localisation scope asks of the table.
class SDelegate {
public:
    static bool isSupported(QStringView locale);
    static S load(QStringView locale) { return lookupS(locale); }
    // Another instance of the delegate never reloads: only a change of language does.
    static bool shouldReload(const SDelegate&) { return false; }
};

}  // namespace korvi
