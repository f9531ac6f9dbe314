#pragma once
// The products screen: stock items 12 to a page, in a chosen order or by the ranked search, the
// number that match and the stock value at purchase cost (computed once per opening). Rows are
// plain maps the table binds to; deleting asks the item service and says why it refused.
#include "korvi_shared/models/item.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>

namespace korvi {

class AppProvider;

class ProductsListState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    // [{value, label}] of the order drop-down.
    Q_PROPERTY(QVariantList orderOptions READ orderOptions CONSTANT)
    Q_PROPERTY(double stockValue READ stockValue NOTIFY changed)
    Q_PROPERTY(QString stockValueText READ stockValueText NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
public:
    static constexpr int kPageSize = 12;

    explicit ProductsListState(QObject* parent = nullptr);
    ProductsListState(AppProvider& app, QObject* parent = nullptr);


    QString search() const { return _search; }
    // Back to page 1 and a new load.
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const;
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    const std::vector<Item>& items() const { return _items; }
    bool loading() const { return _loading; }
    QString order() const { return _order; }
    QVariantList orderOptions() const;
    double stockValue() const { return _stockValue; }
    QString stockValueText() const;
    QString loadError() const { return _loadError; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }

    // The first load and the stock value, once per opening.
    Q_INVOKABLE void start();
    Q_INVOKABLE void loadData();
    Q_INVOKABLE void calculateTotalStockValue();
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);
    // True when the item was deleted; a refusal is said through the alert stack.
    Q_INVOKABLE bool deleteItem(const QString& itemId);
    // The units the label dialog gets for the row's item; empty (and the message shown) without.
    Q_INVOKABLE QVariantList labelUnits(const QString& itemId);

    // A row map as the table shows it.
    static QVariantMap rowOf(const Item& item);

Q_SIGNALS:
    // A short notice for the window's message bar.
    void notice(const QString& text, const QString& kind);

private:

    QString _search;
    int _page = 1;
    qint64 _total = 0;
    std::vector<Item> _items;
    QVariantList _rows;
    bool _loading = false;
    QString _order = QStringLiteral("id ASC");
    double _stockValue = 0;
    QString _loadError;
};

}  // namespace korvi
