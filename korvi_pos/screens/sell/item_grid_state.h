#pragma once
// The categorized register's item grid: the selected category's items a page at a time in display
// order, the tile figures, and a dragged tile's new place stored for the whole category.
#include "korvi_shared/catalog/item.h"

#include <QObject>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class ItemHelper;

class ItemGridState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
public:
    static constexpr int kPageSize = 60;

    explicit ItemGridState(ItemHelper& items, QObject* parent = nullptr);

    // A new category (none: no items, no query) loads its first page; the same one keeps the grid.
    void setCategory(const std::optional<QString>& categoryId);
    // The next page, when there is one (the grid scrolled near its end).
    Q_INVOKABLE void loadMore();
    // Moves the tile at `from` to `to` and stores the category's order; a failed store reloads.
    Q_INVOKABLE bool moveItem(int from, int to);
    // Columns for a grid `width` wide: one per 110, from 3 to 10.
    Q_INVOKABLE static int columnsFor(double width);
    // The primary unit's price, else the item's own price, else 0.
    static double tilePrice(const Item& item);

    QVariantList tiles() const;
    bool loading() const { return _loading; }
    bool hasMore() const { return _hasMore; }
    bool empty() const { return !_loading && _items.empty(); }
    const std::vector<Item>& items() const { return _items; }
    std::optional<Item> itemAt(int index) const;
    const std::optional<QString>& categoryId() const { return _categoryId; }

Q_SIGNALS:
    void changed();

private:
    // Reads `count` items from the start of the category; on failure the shown items stay.
    void reload(int count);

    ItemHelper& _helper;
    std::optional<QString> _categoryId;
    std::vector<Item> _items;
    bool _loading = false;
    bool _hasMore = false;
};

}  // namespace korvi
