#pragma once
// A catalog list read a page at a time: the search text, the chosen order (one of the offered
// ones), the page, the count of matches and a failed load's message. Typing or a new order goes
// back to page 1 and loads at once. A big list reads its page and count on a worker's own
// connection; only the newest read's answer is shown, and none once the state is gone.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_pos/ui_kit/table_state.h"
#include "korvi_shared/database/database_worker.h"

#include <QVariantList>

#include <memory>

#include <vector>

namespace korvi {

class PagedListState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(qint64 total READ total NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString order READ order NOTIFY changed)
    // [{value, label}]: newest and oldest by id, name up and down (a list may offer others).
    Q_PROPERTY(QVariantList orderOptions READ orderChoices CONSTANT)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    using CatalogState::CatalogState;

    QString search() const { return _search; }
    void setSearch(const QString& text);
    int page() const { return _page; }
    virtual int pageSize() const = 0;
    int pageCount() const { return int((_total + pageSize() - 1) / pageSize()); }
    qint64 total() const { return _total; }
    bool loading() const { return _loading; }
    QString order() const { return _order; }
    static QVariantList orderOptions();
    virtual QVariantList orderChoices() const { return orderOptions(); }
    QString loadError() const { return _loadError; }

    Q_INVOKABLE virtual void loadData() = 0;
    Q_INVOKABLE void chooseOrder(const QString& order);
    // A column header's sort: the whole list in SQL by `field` (one of sortColumns()), ties by id,
    // from page 1. An unknown field changes nothing.
    Q_INVOKABLE void sortBy(const QString& field, bool ascending);
    // The fields a list's columns sort by, each with the SQL expression it sorts on.
    using SortColumn = SqlSortColumn;
    virtual std::vector<SortColumn> sortColumns() const { return {}; }
    Q_INVOKABLE void choosePage(int page);
    // "%text%" for a LIKE … ESCAPE '\\' test: typed "%" and "_" are letters here, not patterns.
    static std::string containsPattern(const QString& text);

protected:
    // Runs one page's read between the loading flag's set and clear; a failure is logged under
    // `tag` and said with `errorLoading`.
    void readPage(const QString& tag, const std::function<void()>& read);
    // The same for a page whose count and rows grow with the data: `read` runs on a worker's own
    // connection to the file and returns at once; `show` takes its answer on the event loop. The
    // loading flag stays set until the newest read's answer has been shown.
    template <typename Page>
    void readPageOnWorker(const QString& tag, std::function<Page(SqliteDatabase&)> read, std::function<void(Page&)> show);
    int offset() const { return (_page - 1) * pageSize(); }
    // After a worker's read has been shown or has failed: what a list says about it.
    virtual void pageRead() {}

    QString _search;
    int _page = 1;
    qint64 _total = 0;
    bool _loading = false;
    QString _order = QStringLiteral("id ASC");
    QString _loadError;

private:
    void pageFailed(const QString& tag, const std::exception& e);
    // The database file a worker opens; empty without a database.
    QString databasePath() const;

    NewestRead _pageRead;
};

template <typename Page>
void PagedListState::readPageOnWorker(const QString& tag, std::function<Page(SqliteDatabase&)> read,
                                      std::function<void(Page&)> show) {
    const QString path = databasePath();
    if (path.isEmpty()) return;
    _loading = true;
    Q_EMIT changed();
    _pageRead.start<Page>(this, path, std::move(read), [this, tag, show = std::move(show)](const QFuture<Page>& answer) {
        try {
            Page page = answer.result();
            show(page);
            _loadError.clear();
        } catch (const std::exception& e) {
            pageFailed(tag, e);
        }
        _loading = false;
        Q_EMIT changed();
        pageRead();
    });
}

}  // namespace korvi
