#pragma once
// What the customers, suppliers and employees lists share: the central state, the search text,
// the page of 12 rows with the total, the chosen order (one of the list's own options) and the
// load error. Each list reads its page in loadData.
#include "korvi_pos/ui_kit/table_state.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace korvi {

class AppProvider;
class DatabaseService;

class AccountListState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* appProvider READ appProviderObject WRITE setAppProviderObject NOTIFY changed)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QVariantList orderOptions READ orderOptions NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    static constexpr int kPageSize = 12;

    AccountListState(const QString& initialOrder, QObject* parent);

    QObject* appProviderObject() const;
    void setAppProviderObject(QObject* provider);
    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    bool loading() const { return _loading; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }
    QString order() const { return _order; }
    // [{value, label}]; only these values are ever handed to a query.
    virtual QVariantList orderOptions() const = 0;
    QString loadError() const { return _loadError; }

    Q_INVOKABLE virtual void loadData() = 0;
    // A choice not among the options is ignored.
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);
    // A column header's sort: the whole list in SQL by `field` (one of sortColumns()), ties by id,
    // from page 1. An unknown field changes nothing.
    Q_INVOKABLE void sortBy(const QString& field, bool ascending);
    virtual std::vector<SqlSortColumn> sortColumns() const { return {}; }

Q_SIGNALS:
    void changed();

protected:
    DatabaseService* database() const;
    AppProvider* app() const;
    int offset() const { return (_page - 1) * kPageSize; }

    QString _search;
    int _page = 1;
    qint64 _total = 0;
    QVariantList _rows;
    bool _loading = false;
    QString _order;
    QString _loadError;

private:
    QPointer<AppProvider> _app;
};

}  // namespace korvi
