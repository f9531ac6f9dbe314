#pragma once
// Route "/tables": the active dining tables as cards, a search over name and English name, and
// the delete that takes a table out of use (its row stays for the orders that name it).
#include "korvi_shared/sales/restaurant_table.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;

class TablesScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProvider NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
public:
    explicit TablesScreenState(QObject* parent = nullptr);

    QObject* appProviderObject() const;
    void setAppProvider(QObject* provider);

    Q_INVOKABLE void load();
    // Deactivates the table of card `index`; true when a row changed.
    Q_INVOKABLE bool deleteTable(int index);
    Q_INVOKABLE QString tableId(int index) const;
    Q_INVOKABLE QString tableName(int index) const;

    QString search() const { return _search; }
    // Every change reads the list again.
    void setSearch(const QString& text);
    bool loading() const { return _loading; }
    QVariantList cards() const;
    const std::vector<RestaurantTable>& tables() const { return _tables; }

Q_SIGNALS:
    void changed();

private:
    QPointer<AppProvider> _app;
    QString _search;
    bool _loading = false;
    std::vector<RestaurantTable> _tables;
};

}  // namespace korvi
