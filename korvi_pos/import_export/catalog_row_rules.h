#pragma once
// What a member of a catalog row may hold, wherever the row comes from (a catalog file, a
// terminal): text up to a length, or a number within what the item form lets a user type.
#include "korvi_shared/utils/json.h"

#include <QString>

namespace korvi::catalog_rows {

enum class Table { Category, Item, Unit, ItemUnit };

inline constexpr double kMaxAmount = 1e9, kMaxFactor = 1e6, kMaxCount = 1e9, kMaxStock = 1e12;

// The first member of `row` that breaks its table's rule, as "\"price\" is not a number"; empty
// when every member keeps it. Null stands for "no value" everywhere; `row` is an object.
QString rowFault(const Json& row, Table table);

}  // namespace korvi::catalog_rows
