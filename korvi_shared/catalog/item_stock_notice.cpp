// The listener's notice of an item's new stock, defined beside the item: the listener itself
// knows items by name only.
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/database/database_listener.h"

namespace korvi {

void DatabaseListener::notifyStockChanged(const Item& item) const {
    fire(onItemStockChanged, item.id.value_or(QString()));
    fire(onItemUpdated, item);
}

}  // namespace korvi
