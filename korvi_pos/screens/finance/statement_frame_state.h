#pragma once
// What every finance statement page shares: the range (whole days), a load on a worker thread over
// its own read connection whose answer is applied only when it is the newest and the page is still
// shown, the document's bytes, and printing them on the primary printer.
#include "korvi_shared/models/account.h"
#include "korvi_shared/services/statements/statement_range.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <QCoro/QCoroTask>

#include <functional>
#include <vector>

namespace korvi {

class AppProvider;
class SqliteDatabase;

class StatementFrameState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(QString firstDayText READ firstDayText NOTIFY changed)
    Q_PROPERTY(QString lastDayText READ lastDayText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(QString documentKey READ documentKey NOTIFY changed)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
public:
    // What a load computes off the event loop: the document and, for pages that show a table, its rows.
    struct Result {
        QByteArray pdf;
        QVariantList rows;
        double total = 0;
    };
    using Clock = std::function<DateTime()>;

    StatementFrameState(QString jobName, QString logTag, QObject* parent = nullptr);
    ~StatementFrameState() override;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setClock(Clock clock);

    const StatementRange& range() const { return _range; }
    QString rangeLabel() const;
    QString firstDayText() const { return _range.firstText(); }
    QString lastDayText() const { return _range.lastText(); }
    bool loading() const { return _loading; }
    bool hasDocument() const { return _hasResult; }
    const QByteArray& pdf() const { return _result.pdf; }
    const Result& result() const { return _result; }
    int pageCount() const { return _pageCount; }
    // Names the current document for the page-image provider.
    QString documentKey() const { return _key; }
    bool shown() const { return _shown; }
    void setShown(bool shown);

    // The picked days ("yyyy-MM-dd"); false and nothing changed when either is not a day offered.
    Q_INVOKABLE bool pickRange(const QString& first, const QString& last);
    // The days the picker offers: fifteen years back through today unless a page says otherwise.
    Q_INVOKABLE virtual QDate earliestPickable() const;
    Q_INVOKABLE virtual QDate latestPickable() const;
    // Gathers, computes and draws for the current range; only the newest load is applied.
    Q_INVOKABLE void load();
    Q_INVOKABLE void print() { printDocument(); }
    QCoro::Task<bool> printDocument();

    // The computation, on any connection (the worker's own, or the program's in tests). Taken on
    // the event loop and run on the worker, so it holds nothing of the page.
    using Compute = std::function<Result(SqliteDatabase& db, const std::vector<Account>& chart,
                                         const StatementRange& range, const QByteArray& font)>;
    virtual Compute computer() const = 0;
    // The bytes to print: the shown document unless a page makes its own.
    virtual QByteArray printBytes() const { return _result.pdf; }

Q_SIGNALS:
    void changed();
    void loaded();
    // A message for the snack bar: its text and its colour ("green", "amber", "red").
    void message(const QString& text, const QString& tone);

protected:
    AppProvider* provider() const;
    DateTime now() const;
    QDate today() const;

private:
    void applied(quint64 generation, const Result& result);
    void failed(quint64 generation, const QString& error);

    QString _jobName, _logTag;
    QPointer<AppProvider> _provider;
    Clock _clock;
    StatementRange _range;
    bool _loading = false;
    bool _shown = true;
    Result _result;
    bool _hasResult = false;
    int _pageCount = 0;
    QString _key;
    quint64 _generation = 0;
};

}  // namespace korvi
