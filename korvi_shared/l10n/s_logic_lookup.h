#pragma once
#include "korvi_shared/l10n/s_table.h"

#include <QtCore/qnamespace.h>

#include <optional>

namespace korvi {

// Installs the logic layer's text lookup (logic_text.h): the key answers from the string table
// of the language that the navigator key's context reports.
void installSLogicTextLookup();

// The language the navigator key's context reports; nullopt without a view.
std::optional<SLanguage> interfaceLanguage();

// The direction a document made now reads in: the interface language's, right to left without a view.
Qt::LayoutDirection interfaceDirection();

}  // namespace korvi
