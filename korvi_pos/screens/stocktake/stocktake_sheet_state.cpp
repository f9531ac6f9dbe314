/*
 * Runs a stocktake from opening the draft to posting it. load() finds or creates the draft, has a
 * worker fill it when it has no lines, and ends in show() or loadFailed(). requery() turns the
 * current search and filter into a row count and a page reader for the line model. Typed counts
 * pass through setCount(), startStore() and storeFinished(), with one store running per line.
 * post() previews on a worker and opens the dialog, whose confirmation leads to runPost() and then
 * to a fresh load(). The generation number ties worker results to the load they belong to.
 */
#include "korvi_pos/screens/stocktake/stocktake_sheet_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"

#include <QFutureWatcher>
#include <QRegularExpression>

namespace korvi {

namespace {

template <typename R>
void whenDone(QObject* owner, QFuture<R> future, std::function<void(QFuture<R>&)> then) {
    // The owner is both parent and receiver, so if it is destroyed first the watcher goes with it
    // and the callback never runs.
    auto* watcher = new QFutureWatcher<R>(owner);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, owner, [watcher, then] {
        watcher->deleteLater();
        QFuture<R> done = watcher->future();
        then(done);
    });
    // Set only after the connection is made, so that a future which has already finished still
    // reaches the callback.
    watcher->setFuture(future);
}

// Rethrows the stored exception to get at its type; anything not derived from std::exception gets
// a fixed text.
QString errorText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

StocktakeSheetState::StocktakeSheetState(QObject* parent) : CatalogState(parent) { init(); }

StocktakeSheetState::StocktakeSheetState(AppProvider& app, QObject* parent) : CatalogState(app, parent) { init(); }

void StocktakeSheetState::init() {
    _store = storeOnProgramConnection();
    connect(&_dialog, &PostStocktakeDialogState::confirmed, this, &StocktakeSheetState::runPost);
}

// This store works directly on the caller's thread and calls done before it returns, so
// storeFinished() can run while startStore() is still on the stack.
StocktakeSheetState::CountStore StocktakeSheetState::storeOnProgramConnection() {
    return [this](const QString& lineId, std::optional<double> counted, std::optional<QString> unitId, Done done) {
        DatabaseService* service = database();
        if (!service) return done(false);
        try {
            service->stocktakeHelper->setCount(lineId, counted, unitId);
            done(true);
        } catch (const std::exception& e) {
            appLogError(QStringLiteral("stocktake.setCount"), QString::fromUtf8(e.what()));
            done(false);
        }
    };
}

void StocktakeSheetState::load() {
    DatabaseService* service = database();
    if (!service) return;
    // Every load takes a new number. A fill or preview started under an older one sees the
    // mismatch and drops its result.
    const quint64 generation = ++_generation;
    _loading = true;
    _loadError.clear();
    Q_EMIT changed();
    std::optional<Stocktake> draft;
    qint64 lines = 0;
    try {
        draft = service->stocktakeHelper->findOpenDraftHeader();
        if (!draft) draft = service->stocktakeHelper->createStocktake();
        if (draft) lines = service->stocktakeHelper->countLines(*draft->id);
    } catch (const std::exception& e) {
        return loadFailed(QString::fromUtf8(e.what()));
    }
    if (!draft) {
        // No sheet could be made: an empty sheet, nothing to post.
        _stocktakeId.reset();
        _lines.clear();
        _counted = _total = 0;
        _loading = false;
        Q_EMIT changed();
        Q_EMIT loaded();
        return;
    }
    const QString id = *draft->id;
    if (lines > 0) return show(id);
    // A new sheet holds the whole catalog: written on a worker's connection, the window goes on.
    QFuture<int> fill = runOnOwnConnection<int>(service->database().path(), [id](SqliteDatabase& db) {
        return StocktakeHelper::addCatalogOn(db, id);
    });
    whenDone<int>(this, fill, [this, generation, id](QFuture<int>& done) {
        if (generation != _generation) return;
        try {
            // result() rethrows what the worker threw, which is why it is read inside the try.
            if (done.result() > 0)
                if (DatabaseService* s = database()) s->stocktakeHelper->afterItemsAdded(id);
        } catch (...) {
            return loadFailed(errorText(std::current_exception()));
        }
        show(id);
    });
}

void StocktakeSheetState::show(const QString& stocktakeId) {
    _stocktakeId = stocktakeId;
    // Typed text is dropped when a sheet is shown afresh. A search or filter change goes straight
    // to requery() and keeps it.
    _lines.forgetTyped();
    try {
        requery();
    } catch (const std::exception& e) {
        return loadFailed(QString::fromUtf8(e.what()));
    }
    _loading = false;
    Q_EMIT changed();
    Q_EMIT loaded();
}

// Emits loaded on failure too, so whoever waits for the end of a load is released; loadError tells
// the two outcomes apart.
void StocktakeSheetState::loadFailed(const QString& what) {
    appLogError(QStringLiteral("stocktake.load"), what);
    _lines.clear();
    _loading = false;
    _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
    Q_EMIT changed();
    Q_EMIT loaded();
}

void StocktakeSheetState::requery(bool recount) {
    DatabaseService* service = database();
    if (!service || !_stocktakeId) return _lines.clear();
    StocktakeHelper& helper = *service->stocktakeHelper;
    const QString id = *_stocktakeId;
    const StocktakeLineFilter filter{_search, _notCountedOnly};
    // A search or filter change leaves the sheet's own counts as they are.
    if (recount) {
        _total = helper.countLines(id);
        _counted = helper.countCounted(id);
    }
    // Without a filter the total already is the answer, so a second count is saved: 3000 lines and
    // a search of blanks give 3000 rows. The total must therefore be current before this line.
    const qint64 visible = filter.search.trimmed().isEmpty() && !filter.notCountedOnly ? _total : helper.countLines(id, filter);
    // The model keeps the reader beyond this call, so it holds a guarded pointer, plus its own
    // copies of the id and filter. Pages then all answer the same question even after _search has
    // changed.
    QPointer<CatalogState> self(this);
    _lines.reset(
        [self, id, filter](int offset, int limit) -> std::vector<StocktakeLine> {
            auto* state = static_cast<StocktakeSheetState*>(self.data());
            DatabaseService* s = state ? state->database() : nullptr;
            if (!s) return {};
            try {
                return s->stocktakeHelper->findLinesPage(id, filter, limit, offset);
            } catch (const std::exception& e) {
                appLogError(QStringLiteral("stocktake.lines"), QString::fromUtf8(e.what()));
                return {};
            }
        },
        int(visible));
}

void StocktakeSheetState::setSearch(const QString& text) {
    if (text == _search) return;
    _search = text;
    filterChanged();
}

void StocktakeSheetState::setNotCountedOnly(bool on) {
    if (on == _notCountedOnly) return;
    _notCountedOnly = on;
    filterChanged();
}

void StocktakeSheetState::filterChanged() {
    if (_loading) return Q_EMIT changed();  // the load in progress asks with the new filter
    try {
        requery(false);
    } catch (const std::exception& e) {
        return loadFailed(QString::fromUtf8(e.what()));
    }
    Q_EMIT changed();
}

// The outer optional says whether the text is acceptable, the inner one whether there is a count.
// "12.5" gives 12.5, blank text gives an inner none that clears the count, and "-3" or "1,5" gives
// an outer none, so nothing is stored.
std::optional<std::optional<double>> StocktakeSheetState::readCount(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::optional<double>{};
    // Digits with at most one point; "." alone is no number.
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok) return std::nullopt;
    return std::optional<double>{value};
}

void StocktakeSheetState::setCount(const QString& lineId, const QString& text) {
    _lines.setTyped(lineId, text);
    const auto count = readCount(text);
    if (!count) return;
    // While a store runs, only the newest count waits. If "1" is being stored when "12" and then
    // "125" arrive, 125 replaces 12 and is the next one stored.
    const bool idle = !_storing.contains(lineId);
    _waiting.insert(lineId, *count);
    if (idle) startStore(lineId);
}

void StocktakeSheetState::startStore(const QString& lineId) {
    if (!_waiting.contains(lineId)) return;
    const std::optional<double> counted = _waiting.take(lineId);
    // The line is marked as storing before the store is called, because a store that finishes at
    // once removes the mark again in storeFinished().
    _storing.insert(lineId);
    const auto line = _lines.heldLine(lineId);
    const std::optional<QString> unitId = line ? line->unitId : std::nullopt;
    // A store may finish after the sheet is closed; the guarded pointer then makes its answer a
    // no-op.
    QPointer<CatalogState> self(this);
    _store(lineId, counted, unitId, [self, lineId, counted](bool stored) {
        if (auto* state = static_cast<StocktakeSheetState*>(self.data())) state->storeFinished(lineId, counted, stored);
    });
}

void StocktakeSheetState::storeFinished(const QString& lineId, std::optional<double> counted, bool stored) {
    _storing.remove(lineId);
    // A newer text waits: it is stored next and decides what the line shows.
    if (_waiting.contains(lineId)) return startStore(lineId);
    if (!stored) {
        _lines.markFailed(lineId, true);
        Q_EMIT notice(logicText("errorSaving", QStringLiteral("Error saving")), QStringLiteral("error"));
        return;
    }
    _lines.markFailed(lineId, false);
    // The old line has to be read before applyCount() overwrites its quantity, or the progress
    // change could not be worked out.
    const auto before = _lines.heldLine(lineId);
    const bool wasCounted = before && before->countedQty.has_value();
    // Only a switch between counted and uncounted moves the progress: none to 5 adds one, 5 to 7
    // changes nothing, 5 to blank takes one away.
    if (before && wasCounted != counted.has_value()) _counted += counted ? 1 : -1;
    // Under the not-counted filter a line that now has a count no longer belongs in the list, so
    // its row is removed.
    _lines.applyCount(lineId, counted, _notCountedOnly && counted.has_value());
    Q_EMIT changed();
}

void StocktakeSheetState::post() {
    DatabaseService* service = database();
    if (!service || !_stocktakeId || _posting || _dialog.isOpen()) return;
    const QString id = *_stocktakeId;
    const quint64 generation = _generation;
    // The preview reads every counted line: on a worker, like the fill.
    QFuture<StocktakePlan> preview = runOnOwnConnection<StocktakePlan>(
        service->database().path(), [service, id](SqliteDatabase& db) { return StocktakeHelper(db, *service).previewPost(id); });
    whenDone<StocktakePlan>(this, preview, [this, generation](QFuture<StocktakePlan>& done) {
        // A load begun since the preview was asked for makes the plan outdated, so the dialog is
        // not opened with it.
        if (generation != _generation) return;
        try {
            _dialog.show(done.result());
        } catch (...) {
            appLogError(QStringLiteral("stocktake.preview"), errorText(std::current_exception()));
            Q_EMIT notice(logicText("errorLoading", QStringLiteral("Error loading data")), QStringLiteral("error"));
        }
    });
}

void StocktakeSheetState::runPost() {
    DatabaseService* service = database();
    if (_posting || !_stocktakeId || !service) return;
    // Set before the work starts, so a second confirmation or post() returns early while this one
    // runs.
    _posting = true;
    _dialog.setBusy(true);
    Q_EMIT changed();
    postOnWorker(*service->stocktakeHelper, *_stocktakeId);
}

// The task is named: GCC 12 mishandles temporaries inside a co_await expression.
QCoro::Task<void> StocktakeSheetState::postOnWorker(StocktakeHelper& sheets, QString stocktakeId) {
    // The object may be destroyed while the coroutine is suspended, so after the co_await no
    // member is touched until this pointer has been checked. The id is a by-value parameter and
    // lives in the coroutine's own frame.
    QPointer<StocktakeSheetState> self(this);
    std::optional<StocktakePlan> applied;
    QString refusal;
    try {
        QCoro::Task<StocktakePlan> posting = sheets.postStocktakeOnWorker(stocktakeId);
        applied = co_await posting;
    } catch (const StocktakeStateError& e) {
        refusal = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("stocktake.post"), QString::fromUtf8(e.what()));
        refusal = logicText("errorSaving", QStringLiteral("Error saving"));
    }
    if (!self) co_return;  // the sheet was closed meanwhile: the posting stands, nothing to show
    _posting = false;
    _dialog.close();
    if (applied) {
        const int n = int(applied->adjustments.size());
        Q_EMIT notice(logicCountText("stocktakePosted", n, QStringLiteral("Stocktake posted: %1 adjustment"),
                                     QStringLiteral("Stocktake posted: %1 adjustments")),
                      QStringLiteral("success"));
        Q_EMIT posted();
    } else {
        Q_EMIT notice(refusal, QStringLiteral("error"));
        Q_EMIT changed();
    }
    // After a post the next draft; a sheet posted elsewhere is gone, and a failed post shows the
    // sheet as it is.
    load();
}

}  // namespace korvi
