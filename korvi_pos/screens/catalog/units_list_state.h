#pragma once
// The units screen: units of measure 15 to a page, searched by either name and sorted by a
// chosen order. Units are added and renamed through the unit form; none is deleted here.
#include "korvi_shared/models/unit.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>

namespace korvi {

class AppProvider;

class UnitsListState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    // [{id, name, nameEn}] of the page; nameEn "-" when absent.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    Q_PROPERTY(QVariantList orderOptions READ orderOptions CONSTANT)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    static constexpr int kPageSize = 15;

    explicit UnitsListState(QObject* parent = nullptr);
    UnitsListState(AppProvider& app, QObject* parent = nullptr);

    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    int pageSize() const { return kPageSize; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    qint64 total() const { return _total; }
    QVariantList rows() const { return _rows; }
    bool loading() const { return _loading; }
    QString order() const { return _order; }
    QVariantList orderOptions() const;
    QString loadError() const { return _loadError; }

    Q_INVOKABLE void loadData();
    Q_INVOKABLE void chooseOrder(const QString& order);
    Q_INVOKABLE void choosePage(int page);

Q_SIGNALS:

private:

    QString _search;
    int _page = 1;
    qint64 _total = 0;
    QVariantList _rows;
    bool _loading = false;
    QString _order = QStringLiteral("id ASC");
    QString _loadError;
};

// The choices of a list's order drop-down: newest and oldest by id, name up and down.
QVariantList listOrderOptions();

}  // namespace korvi
