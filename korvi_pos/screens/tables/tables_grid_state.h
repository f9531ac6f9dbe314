#pragma once
// The register's table picker: the active tables, each free or taken by an open order, with the
// counts, a filter and a name search; a picked tile answers the table and its open order.
#include "korvi_pos/screens/sell/sell_presenter.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;

class TablesGridState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProvider NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
    Q_PROPERTY(int freeCount READ freeCount NOTIFY changed)
    Q_PROPERTY(int busyCount READ busyCount NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // "loading", "noTables", "noResults" or "grid".
    Q_PROPERTY(QString body READ body NOTIFY changed)
public:
    enum Filter { All, Free, Busy };
    Q_ENUM(Filter)

    explicit TablesGridState(QObject* parent = nullptr);
    explicit TablesGridState(AppProvider& app, QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProvider(QObject* provider);

    // Reads the active tables and the open orders once.
    Q_INVOKABLE void load();
    // The tile at `index` of the shown list becomes the answer.
    Q_INVOKABLE bool pick(int index);

    bool loading() const { return _loading; }
    int filter() const { return _filter; }
    void setFilter(int filter);
    QString search() const { return _search; }
    void setSearch(const QString& text);
    int totalCount() const { return int(_tables.size()); }
    int freeCount() const { return totalCount() - busyCount(); }
    int busyCount() const;
    QVariantList tiles() const;
    QString body() const;
    std::vector<RestaurantTable> shown() const;
    const std::optional<TablePickResult>& result() const { return _result; }
    std::optional<Sell> openSaleOf(const RestaurantTable& table) const;

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _app;
    std::vector<RestaurantTable> _tables;
    QMap<QString, Sell> _openByTable;
    bool _loading = true;
    int _filter = All;
    QString _search;
    std::optional<TablePickResult> _result;
};

}  // namespace korvi
