#include "korvi_pos/screens/finance/statement_frame_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/print_dispatch.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/database_worker.h"
#include "korvi_shared/utils/app_log.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QPdfDocument>

namespace korvi {
namespace {

const QString kGreen = QStringLiteral("green");
const QString kAmber = QStringLiteral("amber");
const QString kRed = QStringLiteral("red");
constexpr int kPickableDays = 5475;  // fifteen years of 365 days

int pagesOf(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
}

}  // namespace

StatementFrameState::StatementFrameState(QString jobName, QString logTag, QObject* parent)
    : QObject(parent),
      _jobName(std::move(jobName)),
      _logTag(std::move(logTag)),
      _clock([] { return DateTime::now(); }),
      _range(StatementRange::defaultAt(_clock())) {}

StatementFrameState::~StatementFrameState() = default;

QObject* StatementFrameState::providerObject() const { return _provider.data(); }

void StatementFrameState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void StatementFrameState::setClock(Clock clock) {
    _clock = std::move(clock);
    _range = StatementRange::defaultAt(_clock());
    Q_EMIT changed();
}

DateTime StatementFrameState::now() const { return _clock(); }

AppProvider* StatementFrameState::provider() const { return _provider.data(); }

QString StatementFrameState::rangeLabel() const {
    const QString first = _range.firstText(), last = _range.lastText();
    return logicText("periodFromTo", QStringLiteral("From %1 to %2").arg(first, last), {isolateLeftToRight(first), isolateLeftToRight(last)});
}

void StatementFrameState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    Q_EMIT changed();
}

QDate StatementFrameState::latestPickable() const { return today(); }

QDate StatementFrameState::earliestPickable() const { return today().addDays(-kPickableDays); }

QDate StatementFrameState::today() const {
    return QDate::fromString(QString::fromStdString(now().toLocal().toIso().substr(0, 10)), Qt::ISODate);
}

bool StatementFrameState::pickRange(const QString& first, const QString& last) {
    const QDate a = QDate::fromString(first, Qt::ISODate), b = QDate::fromString(last, Qt::ISODate);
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
    const quint64 generation = ++_generation;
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
        } catch (const std::exception& e) {
            failed(generation, QString::fromUtf8(e.what()));
        } catch (...) {
            failed(generation, QStringLiteral("unknown error"));
        }
    });
    watcher->setFuture(runOnOwnConnection<Result>(
        service->database().path(),
        [compute = computer(), chart, range, font](SqliteDatabase& db) { return compute(db, chart, range, font); }));
}

void StatementFrameState::applied(quint64 generation, const Result& result) {
    if (generation != _generation || !_shown) return;  // a newer load is on its way, or the page is gone
    _result = result;
    _hasResult = true;
    _pageCount = pagesOf(result.pdf);
    _key = QStringLiteral("%1-%2").arg(quintptr(this)).arg(generation);
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();
}

void StatementFrameState::failed(quint64 generation, const QString& error) {
    appLogError(_logTag, error);
    if (generation != _generation || !_shown) return;
    // The previous document stays.
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();
}

QCoro::Task<bool> StatementFrameState::printDocument() {
    QPointer<StatementFrameState> self = this;
    if (!hasDocument() || !_provider) co_return false;
    const std::optional<PosPrinter> printer = _provider->primaryPrinter();
    if (!printer) {
        Q_EMIT message(QStringLiteral("لم يتم إعداد طابعة"), kAmber);
        co_return false;
    }
    platform::PrintOutcome outcome;
    try {
        QByteArray bytes = printBytes();
        QCoro::Task<platform::PrintOutcome> printing = printPdfCopy(std::move(bytes), printer->address, this, _jobName);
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
