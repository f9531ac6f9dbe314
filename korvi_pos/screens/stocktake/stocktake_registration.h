#pragma once

namespace korvi {

// The stocktake sheet's and the production views' types for QML (Korvi.Stocktake, Korvi.Production).
void registerStocktakeProductionTypes();

}  // namespace korvi
