/*
 * Runs an import behind its preview screen. load() gets the header through readPendingHeader();
 * startImport() moves through timed steps to runImport(), which hands the work to a worker thread
 * with copies of what it needs, and finish() stores the result and closes the run. The state's
 * members change on the object's own thread only, the worker's progress and outcome arriving there
 * as queued calls or signals. The summary texts are computed from the stored result each time they
 * are read.
 */
#include "korvi_pos/import_export/import_preview_state.h"

#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/bidi_isolate.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace korvi {

QString importDateText(const DateTime& at) {
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(at.year())
        .arg(at.month(), 2, 10, QLatin1Char('0'))
        .arg(at.day(), 2, 10, QLatin1Char('0'))
        .arg(at.hour(), 2, 10, QLatin1Char('0'))
        .arg(at.minute(), 2, 10, QLatin1Char('0'));
}

void readPendingHeader(QObject* owner, const AppProvider* provider, HeaderRead done) {
    if (!provider || !provider->pendingImportFile()) return done(QStringLiteral("Exception: No import file specified"), {});
    const QString path = *provider->pendingImportFile();
    QPointer<QObject> receiver(owner);
    QThread* reader = QThread::create([path, receiver, done = std::move(done)] {
        QString error;
        std::optional<ExportMetadata> header;
        try {
            header = ImportService::getMetadata(path);
        } catch (const std::exception& e) {
            error = kpos::failureText(e);
        }
        // Posted to the application object rather than the owner, so the owner is looked at only
        // on the window's thread; a screen closed during the read gets no callback.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, error, header] {
                if (receiver) done(error, header);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

ImportPreviewState::~ImportPreviewState() {
    // The import is one transaction: let it end rather than cut the connection under it.
    if (_worker) _worker->wait();
}

void ImportPreviewState::load() {
    _loading = true;
    _header.reset();
    _errorText.clear();
    Q_EMIT changed();
    readPendingHeader(this, app(), [this](const QString& error, const std::optional<ExportMetadata>& header) {
        _errorText = error;
        _header = header;
        _loading = false;
        Q_EMIT changed();
    });
}

void ImportPreviewState::setMode(int mode) {
    // runImport() reads the mode only after the timed steps, so a change made during them would
    // otherwise still alter the run.
    if (mode < 0 || mode > 2 || _importing) return;
    _mode = static_cast<ConflictResolution>(mode);
    Q_EMIT changed();
}

QString ImportPreviewState::resultError() const {
    if (!_result || _result->succeeded) return {};
    return _result->errorMessage.value_or(logicText("importUnknownError", QStringLiteral("Unknown error")));
}

void ImportPreviewState::step(double progress, const QString& status) {
    _progress = progress;
    _status = status;
    Q_EMIT changed();
}

void ImportPreviewState::startImport() {
    // A stored result blocks a second run too, the failure for a missing file included: nothing
    // here clears it, so one object runs one import.
    if (_importing || _result) return;
    _importing = true;
    _errorText.clear();
    step(0, logicText("importInProgress", QStringLiteral("Importing...")));
    AppProvider* provider = app();
    if (!provider || !provider->pendingImportFile()) {
        const QString text = QStringLiteral("Exception: No import file specified");
        _errorText = text;
        finish(ImportResult::failure(text));
        return;
    }
    const QString path = *provider->pendingImportFile();
    // The zero timer returns to the event loop so the first status can be drawn; with the default
    // 300 ms pause the import starts about 600 ms later. The timers are tied to this object, so
    // destroying it cancels the steps still due.
    QTimer::singleShot(0, this, [this, path] {
        step(0.25, logicText("importReadingFile", QStringLiteral("Reading file...")));
        QTimer::singleShot(_pauseMs, this, [this, path] {
            step(0.5, logicText("importValidatingData", QStringLiteral("Validating data...")));
            QTimer::singleShot(_pauseMs, this, [this, path] {
                step(0.75, logicText("importImportingRecords", QStringLiteral("Importing records...")));
                runImport(path);
            });
        });
    });
}

void ImportPreviewState::runImport(const QString& path) {
    const DatabaseService* db = database();
    if (!db) {
        _errorText = QStringLiteral("Exception: database not open");
        finish(ImportResult::failure(_errorText));
        return;
    }
    const QString dbPath = db->database().path();
    const ConflictResolution mode = _mode;
    QPointer<ImportPreviewState> self(this);
    // The worker fills the shared result and the finished handler reads it only after the thread's
    // function has returned, so no lock is needed; sharing also keeps it alive for both.
    auto result = std::make_shared<ImportResult>();
    // Read here: the string table is the window's, and the import runs on a worker.
    const QString copyName = logicText("importCopyName", QStringLiteral("%1 (copy)"), {QStringLiteral("%1")});
    _worker = QThread::create([=] {
        ImportService service(dbPath);
        // The name still holds its "%1": the marker was passed as its own value, and the service
        // fills in each item's name later.
        service.setCopyName(copyName);
        *result = service.importCatalog(mode, path, [self](qint64 done, qint64 total) {
            if (total <= 0) return;
            // The import fills the last quarter of the bar: 500 of 1000 steps give 0.75 + 0.25 *
            // 0.5 = 0.875.
            const double share = 0.75 + 0.25 * static_cast<double>(done) / static_cast<double>(total);
            QMetaObject::invokeMethod(self, [self, share] {
                // Late or backward reports are dropped, and 1.0 is left to finish(), so the bar
                // never shows complete before the result is stored.
                if (self && self->_importing && share > self->_progress && share < 1.0) {
                    self->_progress = share;
                    Q_EMIT self->changed();
                }
            }, Qt::QueuedConnection);
        });
    });
    connect(_worker, &QThread::finished, this, [this, result] {
        _worker->deleteLater();
        _worker = nullptr;
        finish(*result);
    });
    _worker->start();
}

void ImportPreviewState::finish(const ImportResult& result) {
    _result = result;
    if (!_errorText.isEmpty()) {
        _importing = false;  // nothing was started: no file waits
        Q_EMIT changed();
        return;
    }
    // A failed import comes this way too: the bar fills, the waiting file is dropped and the
    // failure is told by resultError().
    _progress = 1.0;
    _status = logicText("importComplete", QStringLiteral("Complete"));
    _importing = false;
    if (AppProvider* provider = app()) provider->clearPendingImportFile();
    Q_EMIT changed();
}

void ImportPreviewState::cancel() {
    if (_importing) return;
    if (AppProvider* provider = app()) provider->clearPendingImportFile();
    Q_EMIT navigate(QStringLiteral("/home"));
}

QVariantList ImportPreviewState::summary() const {
    QVariantList rows;
    if (!_result) return rows;
    // Each row is wrapped in a QVariant because appending a bare QVariantList would join its
    // elements to the outer list, giving sixteen numbers in place of four rows.
    for (const ImportTally* t : {&_result->categories, &_result->items, &_result->itemUnits, &_result->units})
        rows << QVariant(QVariantList{QVariant(t->added), QVariant(t->replaced), QVariant(t->keptBoth), QVariant(t->skipped)});
    return rows;
}

namespace {
// "%1"… of `form` in one pass, so that a name holding "%2" stays as it is.
QString filledForm(const QString& form, const QStringList& args) {
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        // digitValue() gives -1 for anything but a digit, so a lone "%", or a "%9" with three
        // values, is copied as it stands. One digit is read: "%12" means "%1" followed by "2".
        const int n = i + 1 < form.size() && form[i] == QLatin1Char('%') ? form[i + 1].digitValue() : -1;
        if (n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else {
            out += form[i];
        }
    }
    return out;
}
}  // namespace

QStringList ImportPreviewState::leftOut() const {
    QStringList lines;
    if (!_result) return lines;
    // A whole catalog kept twice leaves out every barcode: the screen names the first few.
    const qsizetype shown = std::min<qsizetype>(_result->leftOut.size(), kShownLeftOut);
    for (qsizetype i = 0; i < shown; ++i) {
        const ImportLeftOut& l = _result->leftOut[i];
        // Names and barcodes in either script are isolated, so the line reads in the interface's
        // direction whatever the item is called.
        QStringList args;
        for (const QString& a : l.args) args << isolateRun(a);
        lines << logicText(l.key.toLatin1().constData(), filledForm(l.englishForm, args), args);
    }
    // With 53 entries, 50 are listed and this line counts the other 3.
    if (const qsizetype more = _result->leftOut.size() - shown; more > 0)
        lines << logicText("importLeftOutMore", QStringLiteral("…and %1 more").arg(more), {QString::number(more)});
    return lines;
}

QString ImportPreviewState::unitsWithoutBarcode() const {
    const qint64 count = _result ? _result->itemUnits.addedWithoutBarcode : 0;
    if (count == 0) return {};
    return logicCountText("importUnitsWithoutBarcode", count, QStringLiteral("%1 item unit was added without its barcode"),
                          QStringLiteral("%1 item units were added without their barcodes"));
}

void ImportPreviewState::done() { Q_EMIT navigate(QStringLiteral("/home")); }

}  // namespace korvi
