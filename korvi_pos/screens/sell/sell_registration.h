#pragma once

namespace korvi {
// The register screen's types for QML ("Korvi.Sell").
void registerSellTypes();
}  // namespace korvi
