#pragma once
// What every finance statement page shares: the range (whole days), a load on a worker thread over
// its own read connection whose answer is applied only when it is the newest and the page is still
// shown, the document (bytes, or a file for one written page by page), and printing it on the
// primary printer. A newer load, or leaving the page, stops the one in flight at its next page; a
// long document shows its first page while the rest is made, with its progress.
#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/statements/statement_range.h"

#include <QBuffer>
#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QPdfDocument>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

#include <memory>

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
    // Opened, the page waits for the user's first choice instead of loading on its own.
    Q_PROPERTY(bool awaitingChoice READ awaitingChoice NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressed)
    // 0 to 1: the pages written of the document being made.
    Q_PROPERTY(double progressShare READ progressShare NOTIFY progressed)
public:
    // What a load computes off the event loop: the document and, for pages that show a table, its
    // rows. A document written page by page is a file instead of bytes.
    struct Result {
        QByteArray pdf;
        QVariantList rows;
        double total = 0;
        QString file;
        // The file opened on the worker: a document of tens of thousands of pages takes a quarter
        // of a second to open, which the window's thread never spends.
        std::shared_ptr<QPdfDocument> opened;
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
    // No page at all: no bytes and no file.
    bool blank() const { return _result.pdf.isEmpty() && _result.file.isEmpty(); }
    // The document shown (the first page alone while the rest is made).
    QPdfDocument* document() { return _document.get(); }
    const Result& result() const { return _result; }
    int pageCount() const { return _pageCount; }
    // Names the current document for the page-image provider.
    QString documentKey() const { return _key; }
    bool shown() const { return _shown; }
    void setShown(bool shown);
    // Whether the page asks for a choice before its first load (a page whose load reads what
    // grows with the books, such as every line of every account).
    virtual bool asksFirst() const { return false; }
    bool awaitingChoice() const { return asksFirst() && _generation == 0; }

    // The picked days ("yyyy-MM-dd"); false and nothing changed when either is not a day offered.
    Q_INVOKABLE bool pickRange(const QString& first, const QString& last);
    // The days the picker offers: fifteen years back through the last day of today's quarter
    // (a quarter's statement or tax return is asked for before it ends) unless a page says otherwise.
    Q_INVOKABLE virtual QDate earliestPickable() const;
    Q_INVOKABLE virtual QDate latestPickable() const;
    static QDate lastDayOfQuarter(const QDate& day);
    // Gathers, computes and draws for the current range; only the newest load is applied.
    Q_INVOKABLE void load();
    Q_INVOKABLE void print() { printDocument(); }
    QCoro::Task<bool> printDocument();

    // The computation, on any connection (the worker's own, or the program's in tests). Taken on
    // the event loop and run on the worker, so it holds nothing of the page. A long document
    // reports into `progress` and stops once it is cancelled.
    using Compute = std::function<Result(SqliteDatabase& db, const std::vector<Account>& chart,
                                         const StatementRange& range, const QByteArray& font,
                                         doc::DocumentProgress& progress)>;
    virtual Compute computer() const = 0;
    // The bytes to print: the shown document unless a page makes its own.
    virtual QByteArray printBytes() const;

    // The load in flight, or the last one.
    std::shared_ptr<const doc::DocumentProgress> progress() const { return _progress; }
    QString progressText() const;
    double progressShare() const;
    static constexpr int kProgressMs = 200;

Q_SIGNALS:
    void changed();
    void progressed();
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
    void watchProgress();
    void show(const Result& result, const QString& key);
    void stop();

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
    std::shared_ptr<doc::DocumentProgress> _progress;
    QTimer _poll;
    bool _firstPageShown = false;
    bool _applied = false;  // a load's document was applied (not only a first page shown)
    QBuffer _buffer;  // before the document, which reads it until closed
    std::shared_ptr<QPdfDocument> _document = std::make_shared<QPdfDocument>();
};

}  // namespace korvi
