#pragma once
// The rules of the sales list: the query of one page (search, type, date range, order), the rows
// as the view shows them, viewing and printing a sale's document and the e-invoice actions.
// A load's page and count run on a connection of their own off the event loop (at a million
// sales they take longer than a frame), the first page before its count; only the newest load's
// result is shown.
#include "korvi_pos/ui_kit/table_state.h"
#include "korvi_shared/sales/sell.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/utils/json.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class DatabaseService;
class SqliteDatabase;

class SalesListState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY providerChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY rowsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY rowsChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY rowsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The first page is shown; its count (and so the paginator) is still being read.
    Q_PROPERTY(bool counting READ counting NOTIFY rowsChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY rowsChanged)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY rowsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY filtersChanged)
    Q_PROPERTY(QStringList typeFilters READ typeFilters CONSTANT)
    Q_PROPERTY(QString sortOrder READ sortOrder WRITE setSortOrder NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList sortOptions READ sortOptions CONSTANT)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY filtersChanged)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY filtersChanged)
    Q_PROPERTY(QDate rangeStart READ rangeStart NOTIFY filtersChanged)
    Q_PROPERTY(QDate rangeEnd READ rangeEnd NOTIFY filtersChanged)
    Q_PROPERTY(bool hasCredentials READ hasCredentials NOTIFY credentialsChanged)
    Q_PROPERTY(int columnCount READ columnCount NOTIFY credentialsChanged)
    Q_PROPERTY(int actionsWidth READ actionsWidth NOTIFY credentialsChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageShown)
    Q_PROPERTY(QString messageColor READ messageColor NOTIFY messageShown)
public:
    static constexpr int kPageSize = 12;
    static constexpr std::chrono::milliseconds kLookupLimit{5000};

    explicit SalesListState(QObject* parent = nullptr);
    SalesListState(AppProvider* provider, QObject* parent = nullptr);
    ~SalesListState() override;

    void classBegin() override {}
    // The first load runs once the view is complete.
    void componentComplete() override;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);

    // The query pieces, kept apart from the state so that the benchmarks and tests see them.
    // The stored type a filter key selects; empty for "all" (no condition).
    static QString storedTypeFor(const QString& filterKey);
    // The text key of `S` that labels a stored type in the table.
    Q_INVOKABLE static QString typeLabelKey(const QString& storedType);
    // The text key of `S` that labels a filter key.
    Q_INVOKABLE static QString filterLabelKey(const QString& filterKey);
    // {color, icon} of a stored type's chip.
    Q_INVOKABLE static QVariantMap typeTone(const QString& storedType);
    // {labelKey, color, icon} of an e-invoice status chip.
    Q_INVOKABLE static QVariantMap zatcaBadge(const QString& status);
    // {icon, tooltipKey, color, success} of a row's e-invoice button.
    Q_INVOKABLE static QVariantMap zatcaButton(const QString& status);
    // Search text as a LIKE pattern whose "%", "_" and "\" match themselves.
    static QString likePattern(const QString& search);
    // The filter map of one load: search (and type) in one entry, the date range in another.
    static Json buildFilter(const QString& search, const QString& filterKey, std::optional<QDate> from,
                            std::optional<QDate> to);
    // The same for any document list whose counterparty's name is in `partyColumn`.
    static Json documentFilter(const char* partyColumn, const QString& search, const QString& filterKey,
                               std::optional<QDate> from, std::optional<QDate> to);
    // The errors and warnings of a stored e-invoice as the messages dialog lists them; each read
    // on its own, so unreadable warnings never hide the errors.
    static QString messagesBody(const std::optional<QString>& errors, const std::optional<QString>& warnings,
                                const QString& noMessages);
    static QString formatDate(const DateTime& at);
    // The query of one page once the count is known. A page past the middle of an id order is
    // read from the other end (its rows reversed afterwards), so the last pages skip as few
    // index entries as the first ones.
    struct PageQuery {
        helpers::Paging paging;
        bool reversed = false;
    };
    static PageQuery pageQuery(qint64 count, int page, const QString& order);
    // The ids of one page and the count, over any connection (the program's or a worker's).
    struct FoundPage {
        std::vector<QString> ids;
        qint64 count = 0;
    };
    static FoundPage findPage(SqliteDatabase& db, const Json& filter, int page, const QString& order);
    // What a load shows, read over a worker's connection: the page's sales (without their lines)
    // with the source of each one's QR, and the count, which the first page goes without.
    struct ReadPage {
        std::vector<Sell> sales;
        QHash<QString, QString> qrSources;  // sale id → text key
        std::optional<qint64> count;
    };
    static ReadPage readPage(SqliteDatabase& db, const Json& filter, int page, const QString& order);

    const QVariantList& rows() const { return _rows; }
    const std::vector<Sell>& sales() const { return _sales; }
    int totalCount() const { return int(_totalCount); }
    int currentPage() const { return _currentPage; }
    int pageCount() const { return int((_totalCount + kPageSize - 1) / kPageSize); }
    bool loading() const { return _loading; }
    bool counting() const { return _counting; }
    bool loadFailed() const { return _loadFailed; }
    bool showPaginator() const { return !_loading && !_counting && !_sales.empty(); }
    QString searchText() const { return _searchText; }
    void setSearchText(const QString& text);
    QString typeFilter() const { return _typeFilter; }
    void setTypeFilter(const QString& key);
    QStringList typeFilters() const;
    QString sortOrder() const { return _sortOrder; }
    void setSortOrder(const QString& clause);
    QVariantList sortOptions() const;
    // A column header's sort: every sale in SQL by `field` (one of sortColumns()), ties by id,
    // from page 1. An unknown field changes nothing.
    Q_INVOKABLE void sortBy(const QString& field, bool ascending);
    static std::vector<SqlSortColumn> sortColumns();
    bool hasRange() const { return _rangeStart.has_value(); }
    QString rangeLabel() const;
    QDate rangeStart() const { return _rangeStart.value_or(QDate()); }
    QDate rangeEnd() const { return _rangeEnd.value_or(QDate()); }
    bool hasCredentials() const;
    int columnCount() const { return hasCredentials() ? 10 : 9; }
    int actionsWidth() const { return hasCredentials() ? 120 : 88; }
    QString message() const { return _message; }
    QString messageColor() const { return _messageColor; }
    // The filter map and paging the current choices give.
    Json currentFilter() const;

    // Reloads the current page; returns when the load (and only it) has been shown with its count,
    // or dropped.
    Q_INVOKABLE void loadData();
    QCoro::Task<void> load();
    Q_INVOKABLE void setPage(int page);
    Q_INVOKABLE void setRange(const QDate& start, const QDate& end);
    // The same from the picker's calendar days (months from 1), free of any time-zone conversion.
    Q_INVOKABLE void setRangeDays(int startYear, int startMonth, int startDay, int endYear, int endMonth, int endDay) {
        setRange(QDate(startYear, startMonth, startDay), QDate(endYear, endMonth, endDay));
    }
    Q_INVOKABLE void clearRange();
    // First and last day the range picker offers.
    Q_INVOKABLE QDate firstSelectableDay() const { return QDate::currentDate().addDays(-2190); }
    Q_INVOKABLE QDate lastSelectableDay() const { return QDate::currentDate(); }

    // The row's document rendered as the primary printer takes it: the file, or empty after
    // showing errorGenerating.
    Q_INVOKABLE QString renderInvoice(const QString& saleId);
    Q_INVOKABLE void printFile(const QString& path);
    // The file on the primary printer through print_relay; false when it did not print.
    QCoro::Task<bool> print(QString path);
    // The stored sale of a row, read again with its lines.
    std::optional<Sell> saleOf(const QString& saleId) const;

    // E-invoice: the dialog of an accepted sale's messages {title, body}; the manual report of a
    // row (the busy flag shows while any report of that sale runs); the rejected sales queued again.
    Q_INVOKABLE QVariantMap zatcaMessages(const QString& saleId) const;
    Q_INVOKABLE bool isReporting(const QString& saleId) const;
    Q_INVOKABLE void reportZatca(const QString& saleId);
    QCoro::Task<void> report(QString saleId);
    // Before the retry confirmation: false (and the network message) when the gateway cannot be reached.
    QCoro::Task<bool> hasZatcaConnectivity();
    Q_INVOKABLE void checkRetryFailed();
    Q_INVOKABLE void retryFailed();
    // The gateway's host as looked up; tests point it elsewhere.
    void setHostLookup(std::function<QCoro::Task<bool>(QString host)> lookup) { _lookup = std::move(lookup); }
    static QCoro::Task<bool> lookupHost(QString host, std::chrono::milliseconds limit = kLookupLimit);

Q_SIGNALS:
    void providerChanged();
    void rowsChanged();
    void loadingChanged();
    void filtersChanged();
    void credentialsChanged();
    void messageShown();
    // The gateway can be reached: the view asks for the retry confirmation.
    void retryConfirmationWanted();
    void reportingChanged();

private:
    void showMessage(const QString& text, const QString& color);
    void showNetworkError();
    void applyPage(quint64 generation, ReadPage read);
    void applyCount(quint64 generation, qint64 count);
    void failLoad(quint64 generation, const QString& why);
    void rebuildRows();
    QVariantMap rowOf(const Sell& sale) const;
    void restartFromFirstPage();
    void watchForeignReports();
    DatabaseService* database() const;

    QPointer<AppProvider> _provider;
    std::vector<Sell> _sales;
    QVariantList _rows;
    qint64 _totalCount = 0;
    int _currentPage = 1;
    QHash<QString, QString> _qrSources;
    bool _loading = false;
    bool _counting = false;
    bool _loadFailed = false;
    quint64 _generation = 0;
    QString _searchText;
    QString _typeFilter = QStringLiteral("all");
    QString _sortOrder = QStringLiteral("id DESC");
    std::optional<QDate> _rangeStart, _rangeEnd;
    QString _message, _messageColor;
    QSet<QString> _reporting;  // this screen's manual reports under way
    QTimer _foreignReports;     // reloads when a report started elsewhere has ended
    std::function<QCoro::Task<bool>(QString)> _lookup;
    bool _completed = false;
};

}  // namespace korvi
