#pragma once

namespace korvi {
// The catalog screens' state types for QML ("Korvi.Catalog").
void registerCatalogTypes();
}  // namespace korvi
