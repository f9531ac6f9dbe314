#pragma once
// The ledger list's rules ("/bonds"): every journal entry, twelve to a page, with a text search,
// a type filter, a date range and an order. Pages are read on a thread of their own (a search
// over a large ledger scans it) and only the newest load's answer is shown.
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/utils/json.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;
class DatabaseService;
class SqliteDatabase;

class VouchersListState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY changed)
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(bool hasRange READ hasRange NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    static constexpr int kPageSize = 12;
    static inline const QString kNewestFirst = QStringLiteral("date DESC, serialNo DESC");
    static inline const QString kOldestFirst = QStringLiteral("date ASC, serialNo ASC");

    // One load's question and answer.
    struct Query {
        Json filter = Json::object();
        QString orderBy;
        int offset = 0;
    };
    struct Page {
        std::vector<JournalEntry> entries;
        qint64 total = 0;
    };

    explicit VouchersListState(QObject* parent = nullptr);
    VouchersListState(AppProvider* provider, QObject* parent = nullptr);

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);

    QString searchText() const { return _search; }
    void setSearchText(const QString& text);
    QString typeFilter() const { return _type; }
    void setTypeFilter(const QString& type);
    static QVariantList typeOptions();
    int order() const { return _order; }
    void setOrder(int order);
    // Days picked in the range picker; the last day counts whole.
    Q_INVOKABLE void setRange(const QDate& first, const QDate& last);
    Q_INVOKABLE void clearRange();
    // The range picker's texts ("yyyy-MM-dd"): false (nothing changed) when either day is not a
    // day the picker offers.
    Q_INVOKABLE bool setRangeText(const QString& first, const QString& last);
    Q_INVOKABLE QString firstDayText() const;
    Q_INVOKABLE QString lastDayText() const;
    bool hasRange() const { return _first.isValid(); }
    QString rangeLabel() const;
    // The earliest day the picker offers (2190 days back).
    Q_INVOKABLE static QDate earliestPickable();
    Q_INVOKABLE void choosePage(int page);

    int page() const { return _page; }
    int pageCount() const { return int((_total + kPageSize - 1) / kPageSize); }
    int total() const { return int(_total); }
    bool loading() const { return _loading; }
    QString errorText() const { return _error; }
    const std::vector<JournalEntry>& entries() const { return _entries; }
    QVariantList rows() const;
    // The entry shown at `row` of the page (lines included).
    std::optional<JournalEntry> entryAt(int row) const;

    // The question the current filters ask.
    Query query() const;
    // Answers a question over any connection (the worker's own, or the program's in tests).
    static Page runQuery(SqliteDatabase& db, DatabaseService& service, const Query& query);
    // Starts a load; the answer lands through `loaded` unless a newer load started meanwhile.
    Q_INVOKABLE void load();

    // Texts and colours of entry types, and the row's side texts.
    static QString bondType(const QString& type);
    static QString typeLabel(const QString& option);
    static QString typeColor(const QString& type);
    static QString fromName(const JournalEntry& entry);
    static QString toName(const JournalEntry& entry);

Q_SIGNALS:
    void changed();
    void loaded();

private:
    DatabaseService* database() const;
    void applied(quint64 generation, const Page& page);
    void failed(quint64 generation, const QString& error);
    void restart();

    QPointer<AppProvider> _provider;
    QString _search;
    QString _type = QStringLiteral("all");
    int _order = 0;
    QDate _first, _last;
    int _page = 1;
    qint64 _total = 0;
    bool _loading = false;
    QString _error;
    std::vector<JournalEntry> _entries;
    quint64 _generation = 0;
};

// "yyyy-MM-dd   hh:mm AM" in local time, as the ledger's rows and the entry view show dates.
QString entryDateText(const DateTime& value);

// A LIKE pattern matching `text` anywhere, with "%", "_" and "\" taken literally (ESCAPE '\').
std::string containsPattern(const QString& text);

}  // namespace korvi
