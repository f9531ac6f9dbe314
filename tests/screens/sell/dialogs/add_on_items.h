#pragma once
// Add-on items (type "add") for the dialog tests.
#include "korvi_shared/catalog/item.h"

#include <optional>

namespace korvi::test {

inline Item addOnItem(const char* id, const QString& name, std::optional<double> price, const QString& nameEn = {}) {
    Item i;
    i.id = QString::fromLatin1(id);
    i.name = name;
    if (!nameEn.isEmpty()) i.nameEn = nameEn;
    i.type = QStringLiteral("add");
    i.price = price;
    return i;
}

}  // namespace korvi::test
