#pragma once
#include "korvi_shared/l10n/s_table.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// The language in force for the main application: a chosen code among the five is used, any
// other chosen code gives Arabic; with nothing chosen the first of the operating system's
// preferred languages (e.g. "tr-TR") whose language is one of the five, else Arabic.
SLanguage resolveLanguage(const std::optional<QString>& chosen, const QStringList& systemPreferred);

// The terminal application never consults the operating system: the chosen code, else Arabic.
SLanguage resolveTerminalLanguage(const std::optional<QString>& chosen);

}  // namespace korvi
