/*
 * Runs a statement's computation on a worker and shows, tracks and prints the PDF it makes. load()
 * raises the generation number, cancels the previous run and hands the worker copies of all it
 * needs; the end of the run leads to applied() or failed(), which change the page only for the
 * newest generation and while it is shown. Meanwhile a timer reports progress and may show the
 * first page early. A result is either bytes in memory or a file the page owns and must remove.
 */
#include "korvi_pos/screens/finance/statement_frame_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/print_dispatch.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/utils/app_log.h"

#include <QFile>
#include <QFutureWatcher>

namespace korvi {
namespace {

const QString kGreen = QStringLiteral("green");
const QString kAmber = QStringLiteral("amber");
const QString kRed = QStringLiteral("red");
constexpr int kPickableDays = 5475;  // fifteen years of 365 days

}  // namespace

// The range is worked out by calling _clock, so the class must declare _clock before _range:
// members are initialised in the order of declaration, not of this list.
StatementFrameState::StatementFrameState(QString jobName, QString logTag, QObject* parent)
    : QObject(parent),
      _jobName(std::move(jobName)),
      _logTag(std::move(logTag)),
      _clock([] { return DateTime::now(); }),
      _range(StatementRange::defaultAt(_clock())) {
    _poll.setInterval(kProgressMs);
    connect(&_poll, &QTimer::timeout, this, &StatementFrameState::watchProgress);
}

StatementFrameState::~StatementFrameState() {
    // The worker shares ownership of the progress object, so it can still see the cancellation
    // after the page is destroyed.
    if (_progress) _progress->cancel();
    // A document written to a file is the page's own: it goes with the page.
    if (!_result.file.isEmpty()) QFile::remove(_result.file);
}

QObject* StatementFrameState::providerObject() const { return _provider.data(); }

void StatementFrameState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void StatementFrameState::setClock(Clock clock) {
    _clock = std::move(clock);
    // The default range depends on the clock, so a range picked earlier is replaced.
    _range = StatementRange::defaultAt(_clock());
    Q_EMIT changed();
}

DateTime StatementFrameState::now() const { return _clock(); }

AppProvider* StatementFrameState::provider() const { return _provider.data(); }

QString StatementFrameState::rangeLabel() const {
    const QString first = _range.firstText(), last = _range.lastText();
    // The dates passed to the translated text are isolated so that they keep their left-to-right
    // order inside a right-to-left sentence.
    return logicText("periodFromTo", QStringLiteral("From %1 to %2").arg(first, last), {isolateLeftToRight(first), isolateLeftToRight(last)});
}

void StatementFrameState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    if (!shown) stop();  // nobody will see it
    Q_EMIT changed();
}

void StatementFrameState::stop() {
    // This only asks: the worker goes on until it next checks for cancellation, and load() does
    // not wait for it.
    if (_progress) _progress->cancel();
    _poll.stop();
}

QDate StatementFrameState::latestPickable() const { return lastDayOfQuarter(today()); }

QDate StatementFrameState::lastDayOfQuarter(const QDate& day) {
    // Integer division finds the quarter: May gives (5 - 1) / 3 * 3 + 3 = 6, so the answer is 30
    // June; November gives 12, so 31 December.
    const int lastMonth = (day.month() - 1) / 3 * 3 + 3;
    const QDate first(day.year(), lastMonth, 1);
    return QDate(day.year(), lastMonth, first.daysInMonth());
}

QDate StatementFrameState::earliestPickable() const { return today().addDays(-kPickableDays); }

QDate StatementFrameState::today() const {
    // The first ten characters of the ISO text are the local calendar day.
    return QDate::fromString(QString::fromStdString(now().toLocal().toIso().substr(0, 10)), Qt::ISODate);
}

bool StatementFrameState::pickRange(const QString& first, const QString& last) {
    const QDate a = QDate::fromString(first, Qt::ISODate), b = QDate::fromString(last, Qt::ISODate);
    // Both limits are included and a single day is a valid range. A refused pick leaves the range
    // and the document as they were.
    if (!a.isValid() || !b.isValid() || a < earliestPickable() || b > latestPickable() || b < a) return false;
    _range = StatementRange::ofDays(DateTime::fromCivil(a.year(), a.month(), a.day()),
                                    DateTime::fromCivil(b.year(), b.month(), b.day()));
    Q_EMIT changed();
    load();
    return true;
}

void StatementFrameState::load() {
    DatabaseService* service = databaseOf(_provider);
    if (!service) return;
    // The number ties an answer to its load: if load 5 starts while 4 is running, the answer of 4
    // finds _generation at 5 and is dropped.
    const quint64 generation = ++_generation;
    // The load in flight is of no more use: it stops at its next page.
    stop();
    // Each load needs a fresh object, since the one just cancelled stays with the worker that is
    // still winding down.
    _progress = std::make_shared<doc::DocumentProgress>();
    _firstPageShown = false;
    _poll.start();
    _loading = true;
    Q_EMIT changed();
    // The worker reads a copy of the chart: the program's cache may change meanwhile.
    const std::vector<Account> chart = service->accounts.list();
    const StatementRange range = _range;
    const QByteArray font = _provider->font();
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        try {
            applied(generation, watcher->result());
        } catch (const doc::DocumentCancelled&) {
            // a newer load or the page's end stopped it; nothing to say
        } catch (const std::exception& e) {
            failed(generation, QString::fromUtf8(e.what()));
        } catch (...) {
            failed(generation, QStringLiteral("unknown error"));
        }
    });
    // The watcher gets its future only after finished is connected, so even a run that ends at
    // once is noticed.
    watcher->setFuture(runOnOwnConnection<Result>(
        service->database().path(),
        [compute = computer(), chart, range, font, progress = _progress, loop = thread()](SqliteDatabase& db) {
            Result result = compute(db, chart, range, font, *progress);
            if (!result.file.isEmpty()) {
                result.opened = std::make_shared<QPdfDocument>();
                result.opened->load(result.file);
                // Opening the file on the worker keeps a long document from blocking the event
                // loop. A QObject can only be pushed to another thread from the one it lives in,
                // so the move has to happen here, before the result is returned.
                result.opened->moveToThread(loop);
            }
            return result;
        }));
}

void StatementFrameState::show(const Result& result, const QString& key) {
    if (result.opened) {
        _document = result.opened;
    } else {
        // When someone else still holds the current document, a new object is made instead of
        // closing the one in their hands.
        if (_document.use_count() > 1 || !_document) _document = std::make_shared<QPdfDocument>();
        // The document reads from the buffer while it is open, so it is closed first and the
        // buffer after it. The buffer is a member because it must last as long as the document
        // loaded from it.
        _document->close();
        _buffer.close();
        if (!result.file.isEmpty()) {
            _document->load(result.file);  // a first page alone: small
        } else {
            _buffer.setData(result.pdf);
            _buffer.open(QIODevice::ReadOnly);
            _document->load(&_buffer);
        }
    }
    // A document that fails to load, as one with no bytes does, counts as 0 pages.
    _pageCount = _document->status() == QPdfDocument::Status::Ready ? _document->pageCount() : 0;
    _key = key;
}

void StatementFrameState::watchProgress() {
    if (!_progress || !_loading) return;
    Q_EMIT progressed();
    // The first page is shown at most once per load, and not on a hidden page.
    if (_firstPageShown || !_shown) return;
    const QString first = _progress->firstPage();
    if (first.isEmpty()) return;
    // The first page while the rest is made; the earlier document, if any, gives way to it.
    _firstPageShown = true;
    // _applied is left alone: it says that a whole document has arrived, and failed() uses it to
    // tell whether there is something to go back to.
    _hasResult = true;
    Result firstPage;
    firstPage.file = first;
    // The suffix keeps this key different from that of the full document of the same generation,
    // which ends in the bare number.
    show(firstPage, QStringLiteral("%1-%2-first").arg(quintptr(this)).arg(_generation));
    Q_EMIT changed();
}

QString StatementFrameState::progressText() const {
    return _loading && _progress && _progress->totalPages() > 0 ? doc::progressText(*_progress) : QString();
}

double StatementFrameState::progressShare() const {
    if (!_progress || _progress->totalPages() <= 0) return 0;
    // 3 pages of 12 give 0.25, and more pages than the expected total still give 1.
    return std::min(1.0, double(_progress->pages()) / _progress->totalPages());
}

QByteArray StatementFrameState::printBytes() const {
    if (_result.file.isEmpty()) return _result.pdf;
    QFile file(_result.file);
    // A file that cannot be opened gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StatementFrameState::applied(quint64 generation, const Result& result) {
    if (generation != _generation || !_shown) return;  // a newer load is on its way, or the page is gone
    _poll.stop();
    // The old file is removed before _result is overwritten, since its path is kept nowhere else.
    // Equal paths are spared because that file is the new document.
    if (!_result.file.isEmpty() && _result.file != result.file) QFile::remove(_result.file);
    _result = result;
    _hasResult = _applied = true;
    show(result, QStringLiteral("%1-%2").arg(quintptr(this)).arg(generation));
    // The whole document has taken the first page's place: that page's own file goes.
    if (_progress && !_progress->firstPage().isEmpty() && _progress->firstPage() != result.file)
        QFile::remove(_progress->firstPage());
    _loading = false;
    Q_EMIT changed();
    Q_EMIT progressed();
    Q_EMIT loaded();
}

void StatementFrameState::failed(quint64 generation, const QString& error) {
    appLogError(_logTag, error);
    if (generation != _generation || !_shown) return;
    // The previous document stays, also in place of a first page shown meanwhile.
    _poll.stop();
    if (_firstPageShown) {
        // If no whole document was ever applied, this returns to having none, and the early first
        // page is withdrawn.
        _hasResult = _applied;
        show(_result, QStringLiteral("%1-%2").arg(quintptr(this)).arg(generation));
    }
    _loading = false;
    Q_EMIT changed();
    Q_EMIT progressed();
    Q_EMIT loaded();
}

QCoro::Task<bool> StatementFrameState::printDocument() {
    QPointer<StatementFrameState> self = this;
    // During a load the screen may show a new first page while _result still holds the earlier
    // document, so printing waits until the two agree.
    if (!hasDocument() || _loading || !_provider) co_return false;
    const std::optional<PosPrinter> printer = _provider->primaryPrinter();
    if (!printer) {
        Q_EMIT message(QStringLiteral("لم يتم إعداد طابعة"), kAmber);
        co_return false;
    }
    platform::PrintOutcome outcome;
    try {
        QByteArray bytes = printBytes();
        QCoro::Task<platform::PrintOutcome> printing = printPdfCopy(std::move(bytes), printer->address, this, _jobName);
        // The page may be destroyed while this waits, so the guarded pointer is tested before a
        // member is used again. An exception becomes the outcome's error text and takes the same
        // path as a failed print.
        outcome = co_await std::move(printing);
    } catch (const std::exception& e) {
        outcome.error = QString::fromUtf8(e.what());
    }
    if (!self || !_shown) co_return outcome.printed;
    if (outcome.printed) Q_EMIT message(QStringLiteral("تم الإرسال للطباعة"), kGreen);
    else Q_EMIT message(QStringLiteral("فشل الإرسال للطباعة: ") + outcome.error, kRed);
    co_return outcome.printed;
}

}  // namespace korvi
