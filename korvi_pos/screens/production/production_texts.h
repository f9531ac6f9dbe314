#pragma once
// The user's words for a refused production run, and the shared texts of the production views.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/utils/json.h"

#include <QString>

namespace korvi {

// The text of a ProductionException's code with its parameters (a missing text reads as empty,
// a missing number as 0); an unknown code reads "ProductionException(<code>)".
QString localizeProductionException(const QString& code, const Json& params);

// An item's name in the user's language (its English name in English when it has one).
QString itemDisplayName(const Item& item);

// Two decimals, as costs and quantities show in these views.
QString twoDecimals(double value);

}  // namespace korvi
