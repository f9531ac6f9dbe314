#pragma once
// The products screen: stock items 12 to a page, in a chosen order or by the ranked search, the
// number that match and the stock value at purchase cost. The page, its count and the stock value
// are read on workers' own connections: they read the whole catalogue, so the screen shows its
// frame and a placeholder until they first arrive; the stock value is read again after the
// catalogue, the stock or the costs change. Rows are plain maps the table binds to; deleting asks
// the item service and says why it refused.
#include "korvi_shared/catalog/item.h"

#include "korvi_pos/screens/catalog/paged_list_state.h"

#include <QObject>
#include <QVariantList>

namespace korvi {

class AppProvider;
class DebouncedRefresh;

class ProductsListState : public PagedListState {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(double stockValue READ stockValue NOTIFY changed)
    Q_PROPERTY(QString stockValueText READ stockValueText NOTIFY changed)
    Q_PROPERTY(bool stockValueReady READ stockValueReady NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
public:
    static constexpr int kPageSize = 12;
    using PagedListState::PagedListState;

    int pageSize() const override { return kPageSize; }
    std::vector<SortColumn> sortColumns() const override;
    QVariantList rows() const { return _rows; }
    const std::vector<Item>& items() const { return _items; }
    double stockValue() const { return _stockValue; }
    // The figure once it has arrived; a placeholder meanwhile.
    QString stockValueText() const;
    bool stockValueReady() const { return _stockValueReady; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }

    // The first load and the stock value; from then on the stock value follows the database.
    Q_INVOKABLE void start();
    void loadData() override;
    // Starts the stock value on a worker and returns at once; only the newest request's answer is
    // shown, and none once the state is gone.
    Q_INVOKABLE void calculateTotalStockValue();
    // A stock value read again after a change is on its way (the figure shown stays meanwhile).
    bool stockValueRefreshPending() const;
    // True when the item was deleted; a refusal is said through the alert stack.
    Q_INVOKABLE bool deleteItem(const QString& itemId);
    // The units the label dialog gets for the row's item; empty (and the message shown) without.
    Q_INVOKABLE QVariantList labelUnits(const QString& itemId);

    // A row map as the table shows it.
    // `categoryName`: the item's category as shown, when known (else the name the item keeps).
    static QVariantMap rowOf(const Item& item, const std::optional<QString>& categoryName = std::nullopt);

Q_SIGNALS:
    // A short notice for the window's message bar.
    void notice(const QString& text, const QString& kind);

private:
    void requestStockValue();

    std::vector<Item> _items;
    QVariantList _rows;
    double _stockValue = 0;
    bool _stockValueReady = false;
    NewestRead _stockValueRead;
    DebouncedRefresh* _stockValueRefresh = nullptr;
};

}  // namespace korvi
