#pragma once

namespace korvi {

// Installs the logic layer's text lookup (logic_text.h): the key answers from the string table
// of the language that the navigator key's context reports.
void installSLogicTextLookup();

}  // namespace korvi
