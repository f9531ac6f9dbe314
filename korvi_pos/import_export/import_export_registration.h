#pragma once

namespace korvi {

// The catalog exchange screens' states for QML (module Korvi.ImportExport).
void registerImportExportTypes();

}  // namespace korvi
