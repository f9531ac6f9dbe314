/*
 * Keeps one category's tiles in memory and pages through them. setCategory empties the list and
 * has reload read the first page, loadMore appends from where the list ends, and moveItem changes
 * the list first and the store second, reading the store again when that fails. They share _items,
 * _hasMore and the category id, and report through the one changed signal.
 */
#include "korvi_pos/screens/sell/item_grid_state.h"

#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <algorithm>

namespace korvi {

namespace {
// Both page queries sort by this, so an offset counted in one continues the other; name decides
// between equal positions.
const QString kOrder = QStringLiteral("reorderIndex ASC, name ASC");
const QString kTag = QStringLiteral("itemGrid");

Json categoryFilter(const QString& id) {
    Json filter = Json::object();
    filter["category = ?"] = Json::array({id.toStdString()});
    return filter;
}
}  // namespace

ItemGridState::ItemGridState(ItemHelper& items, QObject* parent) : QObject(parent), _helper(items) {}

// The fraction is dropped before the limits apply: 600 wide gives 5, while 200 gives 1 and is
// raised to 3.
int ItemGridState::columnsFor(double width) { return std::clamp(int(width / 110), 3, 10); }

double ItemGridState::tilePrice(const Item& item) {
    for (const ItemUnit& unit : item.units)
        if (unit.id == item.unit) return unit.price;
    return item.price.value_or(0);
}

void ItemGridState::setCategory(const std::optional<QString>& categoryId) {
    if (categoryId == _categoryId && (_categoryId || _items.empty())) return;
    _categoryId = categoryId;
    if (!_categoryId) {
        _items.clear();
        _hasMore = false;
        Q_EMIT changed();
        return;
    }
    // Emptied before the query: reload keeps the list when it fails, and the old category's tiles
    // would then stand under the new id.
    _items.clear();
    reload(kPageSize);
}

void ItemGridState::reload(int count) {
    if (!_categoryId) return;
    // empty() is false while this is set, so the first signal does not report an empty category
    // before it was read.
    _loading = true;
    Q_EMIT changed();
    try {
        // One row beyond the page tells whether more follow: for 60 it asks for 61, and a 61st is
        // dropped again.
        auto page = _helper.findItems(categoryFilter(*_categoryId), {count + 1, std::nullopt, kOrder});
        _hasMore = int(page.size()) > count;
        if (_hasMore) page.pop_back();
        _items = std::move(page);
    } catch (const std::exception& e) {
        appLogError(kTag, QStringLiteral("Failed to load items: ") + QString::fromUtf8(e.what()));
    }
    _loading = false;
    Q_EMIT changed();
}

void ItemGridState::loadMore() {
    if (!_categoryId || !_hasMore || _loading) return;
    try {
        const int offset = int(_items.size());
        auto page = _helper.findItems(categoryFilter(*_categoryId), {kPageSize + 1, offset, kOrder});
        _hasMore = int(page.size()) > kPageSize;
        if (_hasMore) page.pop_back();
        for (Item& item : page) _items.push_back(std::move(item));
    } catch (const std::exception& e) {
        appLogError(kTag, QStringLiteral("Failed to load items: ") + QString::fromUtf8(e.what()));
    }
    Q_EMIT changed();
}

bool ItemGridState::moveItem(int from, int to) {
    const int n = int(_items.size());
    if (!_categoryId || from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
    // `to` counts places after the removal: A B C D moved 0 to 2 becomes B C D, then B C A D.
    Item moved = _items[size_t(from)];
    _items.erase(_items.begin() + from);
    _items.insert(_items.begin() + to, moved);
    Q_EMIT changed();
    try {
        // The grid holds the first pages only: the order stored is the whole category's, with
        // the tile moved between the same neighbours as on screen.
        ItemHelper::ItemOrder order = _helper.findItemOrder(*_categoryId);
        std::vector<QString>& ids = order.ids;
        const auto at = std::find(ids.begin(), ids.end(), moved.id.value_or(QString()));
        // Grid index and stored index must mean the same row; otherwise the throw skips the write
        // and leads to the reload.
        if (at == ids.end() || at - ids.begin() != from || size_t(to) >= ids.size())
            throw std::runtime_error("the category changed meanwhile");
        ids.erase(at);
        ids.insert(ids.begin() + to, *moved.id);
        // Positions as read, moved with their rows: only the rows between the two places differ.
        const qint64 movedAt = order.positions[size_t(from)];
        order.positions.erase(order.positions.begin() + from);
        order.positions.insert(order.positions.begin() + to, movedAt);
        _helper.updateItemOrder(ids, &order.positions);
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) _items[size_t(i)].reorderIndex = i;
        return true;
    } catch (const std::exception& e) {
        appLogError(kTag, QStringLiteral("Failed to store the item order: ") + QString::fromUtf8(e.what()));
        // Asks for at least as many tiles as were shown, so a scrolled grid does not shrink to one
        // page.
        reload(std::max(n, int(kPageSize)));
        return false;
    }
}

QVariantList ItemGridState::tiles() const {
    QVariantList list;
    for (const Item& item : _items) {
        list << QVariantMap{{QStringLiteral("name"), AddsSheetState::displayName(item)},
                            {QStringLiteral("price"), QString::number(tilePrice(item), 'f', 2)},
                            {QStringLiteral("image"), item.image.value_or(QString())}};
    }
    return list;
}

std::optional<Item> ItemGridState::itemAt(int index) const {
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (index < 0 || size_t(index) >= _items.size()) return std::nullopt;
    return _items[size_t(index)];
}

}  // namespace korvi
