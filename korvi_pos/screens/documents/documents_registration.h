#pragma once

namespace korvi {
// The document screens' and their dialogs' state types for QML ("Korvi.Documents").
void registerDocumentTypes();
}  // namespace korvi
