/*
 * Feeds two period pages: one lists the stored periods and lays live totals over the open ones,
 * the other computes a chosen period's balances, validates it and closes it. Both pass the heavy
 * figures to onWorker, which works on a separate connection and reports back through a future
 * watcher. Each load or computation takes the next _generation number, and a result is dropped
 * when its number is no longer current or the page is not shown. Closing is gated by canClose, so
 * a computation has to end without errors first.
 */
#include "korvi_pos/screens/finance/financial_period_pages.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/device/permissions.h"

#include <QFutureWatcher>

#include <cmath>

namespace korvi {
namespace {

const QString kRed = QStringLiteral("red");
const QString kLogTag = QStringLiteral("periods");

// Picks the live figure when there is one. Without live totals, or when they lack the key, the
// stored figure stands, so a partial map never blanks a card.
double figure(const PeriodTotals* live, const char* key, double stored) {
    if (!live) return stored;
    const auto it = live->find(QString::fromLatin1(key));
    return it == live->end() ? stored : it->second;
}

// Case is ignored here but not in periodCard's isOpen and isClosed: a status of "Closed" gets the
// look "closed" while isClosed stays false.
QString lookOf(const QString& status) {
    const QString s = status.toLower();
    if (s == QLatin1String("open") || s == QLatin1String("closed") || s == QLatin1String("locked")) return s;
    return QStringLiteral("unknown");
}

// Figures of many periods off the event loop, over the worker's own connection and a copy of the chart.
template <typename R>
void onWorker(QObject* owner, DatabaseService& service, std::function<R(SqliteDatabase&, const AccountCache&)> job,
              std::function<void(const R&)> done, std::function<void(const QString&)> failed) {
    // The chart is copied on the calling side before the job starts, so the job reads its own copy
    // and not the service's cache. The job's lambda shares ownership and keeps the copy alive
    // until it is done.
    auto chart = std::make_shared<AccountCache>();
    chart->replaceAll(service.accounts.list());
    // The owner is both the watcher's parent and the connection's context: if the page's state is
    // destroyed first, neither callback runs.
    auto* watcher = new QFutureWatcher<R>(owner);
    QObject::connect(watcher, &QFutureWatcher<R>::finished, owner, [watcher, done, failed] {
        // Deletion is deferred because this runs inside the watcher's own signal and result() is
        // still read below.
        watcher->deleteLater();
        try {
            // An exception held by the future is thrown again by result(), so a failed job arrives
            // in the catch. One thrown by `done` itself ends there too.
            done(watcher->result());
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
    });
    // The future is set after the connection is made, so the finished signal of a very quick job
    // is not missed.
    watcher->setFuture(runOnOwnConnection<R>(service.database().path(),
                                             [job, chart](SqliteDatabase& db) { return job(db, *chart); }));
}

}  // namespace

QString periodDay(const DateTime& at) {
    // The day is taken after conversion to local time, so a moment close to midnight shows the
    // local date. 5 March 2024 gives "5/3/2024".
    const DateTime local = at.toLocal();
    return QStringLiteral("%1/%2/%3").arg(local.day()).arg(local.month()).arg(local.year());
}

QVariantMap periodCard(const FinancialPeriod& p, const PeriodTotals* live, const QString& closedByName) {
    // Taken once because the text, the sign and showNet must agree on the same figure. A closed
    // period shows its net even at zero; another one needs more than 0.01 either way, so a net of
    // 0.005 stays hidden.
    const double net = figure(live, "netIncome", p.netIncome);
    const bool isClosed = p.status == QLatin1String("closed");
    return {{QStringLiteral("id"), p.id.value_or(QString())},
            {QStringLiteral("name"), FinancialPeriodDatabase::displayName(p)},
            {QStringLiteral("dates"), periodDay(p.startDate) + QStringLiteral(" - ") + periodDay(p.endDate)},
            {QStringLiteral("status"), p.status},
            {QStringLiteral("look"), lookOf(p.status)},
            {QStringLiteral("isOpen"), p.status == QLatin1String("open")},
            {QStringLiteral("isClosed"), isClosed},
            {QStringLiteral("isYearEnd"), p.isYearEnd},
            {QStringLiteral("revenue"), formatCurrency(figure(live, "revenue", p.totalRevenue))},
            {QStringLiteral("expenses"), formatCurrency(figure(live, "expenses", p.totalExpenses))},
            {QStringLiteral("netIncome"), formatCurrency(net)},
            {QStringLiteral("netNegative"), net < 0},
            {QStringLiteral("showNet"), isClosed || std::abs(net) > 0.01},
            {QStringLiteral("assets"), formatCurrency(figure(live, "assets", p.totalAssets))},
            {QStringLiteral("liabilities"), formatCurrency(figure(live, "liabilities", p.totalLiabilities))},
            {QStringLiteral("equity"), formatCurrency(figure(live, "equity", p.totalEquity))},
            {QStringLiteral("closedBy"), closedByName.isEmpty() ? p.closedBy.value_or(QString()) : closedByName},
            {QStringLiteral("closedAt"), p.closedAt ? periodDay(*p.closedAt) : QString()},
            {QStringLiteral("notes"), p.notes.value_or(QString())}};
}

// --- previous periods ---------------------------------------------------------------------------

QObject* PreviousPeriodsState::providerObject() const { return _provider.data(); }

void PreviousPeriodsState::setProviderObject(QObject* provider) {
    // An object of another type becomes null, which databaseOf treats as no service. Setting the
    // provider loads nothing by itself; load has to be called afterwards.
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void PreviousPeriodsState::setFilter(const QString& filter) {
    if (filter == _filter) return;
    _filter = filter;
    Q_EMIT changed();
}

void PreviousPeriodsState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    Q_EMIT changed();
}

QVariantList PreviousPeriodsState::periods() const {
    QVariantList out;
    for (const FinancialPeriod& p : _periods) {
        // The filter is compared with the stored status exactly, case included; "all" skips the
        // comparison.
        if (_filter != QLatin1String("all") && p.status != _filter) continue;
        // Live totals are keyed by period id, so a period without an id shows its stored figures.
        const auto live = p.id ? _live.find(*p.id) : _live.end();
        out.append(periodCard(p, live == _live.end() ? nullptr : &live->second, _userNames.value(p.closedBy.value_or(QString()))));
    }
    return out;
}

void PreviousPeriodsState::load() {
    DatabaseService* service = databaseOf(_provider);
    if (!service || !_shown) return;
    // Raised before anything is read, so a worker started by an earlier load can no longer
    // deliver, even if this load fails.
    const quint64 generation = ++_generation;
    _loading = true;
    Q_EMIT changed();
    std::vector<FinancialPeriod> open;
    try {
        _periods = service->financialPeriodHelper->getAllFinancialPeriods();
        // Only open periods with an id go to the worker. The job dereferences the id without a
        // further check and relies on this filter.
        for (const FinancialPeriod& p : _periods)
            if (p.status == QLatin1String("open") && p.id) open.push_back(p);
        _userNames.clear();
        for (const FinancialPeriod& p : _periods) {
            // A name already found is not looked up again, so several periods closed by the same
            // user cost one query.
            if (!p.closedBy || p.closedBy->isEmpty() || _userNames.contains(*p.closedBy)) continue;
            // A user that is gone or cannot be read leaves its id shown.
            try {
                if (const auto user = service->userHelper->findUserWithoutPassword(*p.closedBy)) _userNames.insert(*p.closedBy, user->name);
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception& e) {
        appLogError(kLogTag, QString::fromUtf8(e.what()));
        _loading = false;
        Q_EMIT changed();
        Q_EMIT message(logicText("errorLoading", QStringLiteral("Error loading data")), kRed);
        return;
    }
    _loading = false;
    // The cards appear now with the figures at hand, before the worker has begun.
    Q_EMIT changed();
    using Totals = std::map<QString, PeriodTotals>;
    QPointer<PreviousPeriodsState> self = this;
    // The job owns a copy of the open periods, so a later load may replace _periods while it runs.
    // With no open period it returns an empty map, and `loaded` still follows.
    onWorker<Totals>(
        this, *service,
        [open](SqliteDatabase& db, const AccountCache& chart) {
            Totals totals;
            for (const FinancialPeriod& p : open)
                totals[*p.id] = FinancialPeriodHelper::totalsOf(chart, p.openingBalances,
                                                                FinancialPeriodHelper::balancesOn(db, chart, p));
            return totals;
        },
        [self, generation](const Totals& totals) {
            if (self) self->applyTotals(generation, totals);
        },
        [self, generation](const QString& error) {
            // The log gets the error of an outdated load too; the user hears only about the
            // current one.
            appLogError(kLogTag, error);
            if (!self || generation != self->_generation || !self->_shown) return;
            Q_EMIT self->message(logicText("errorLoading", QStringLiteral("Error loading data")), kRed);
            // `loaded` follows a failure as well, so a listener waiting for the end of the load is
            // released.
            Q_EMIT self->loaded();
        });
}

void PreviousPeriodsState::applyTotals(quint64 generation, const std::map<QString, PeriodTotals>& totals) {
    if (generation != _generation || !_shown) return;  // a newer load is on its way, or the page is gone
    // The whole map is replaced, so a period that is no longer open loses its live entry and its
    // card returns to the stored totals.
    _live = totals;
    Q_EMIT changed();
    Q_EMIT loaded();
}

// --- close period -------------------------------------------------------------------------------

QObject* ClosePeriodState::providerObject() const { return _provider.data(); }

void ClosePeriodState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

DatabaseService* ClosePeriodState::service() const { return databaseOf(_provider); }

void ClosePeriodState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    Q_EMIT changed();
}

void ClosePeriodState::setCreateNext(bool on) {
    _createNext = on;
    Q_EMIT changed();
}

void ClosePeriodState::setYearEnd(bool on) {
    // The choice lasts until the next computation, which sets this flag again from the period's
    // end month.
    _yearEnd = on;
    Q_EMIT changed();
}

QVariantList ClosePeriodState::openPeriods() const {
    QVariantList out;
    // These cards carry the stored totals; live figures are computed only for the period that gets
    // chosen.
    for (const FinancialPeriod& p : _open) out.append(periodCard(p));
    return out;
}

QVariantMap ClosePeriodState::period() const { return _period ? periodCard(*_period) : QVariantMap(); }

QVariantMap ClosePeriodState::totals() const {
    QVariantMap out;
    // These names must match the keys of the computed totals. A missing one shows as a formatted
    // zero, which is also how the map looks before the first computation.
    for (const char* key : {"revenue", "expenses", "netIncome", "assets", "liabilities", "equity"}) {
        const auto it = _totals.find(QString::fromLatin1(key));
        out.insert(QString::fromLatin1(key), formatCurrency(it == _totals.end() ? 0 : it->second));
    }
    const auto net = _totals.find(QStringLiteral("netIncome"));
    out.insert(QStringLiteral("netNegative"), net != _totals.end() && net->second < 0);
    return out;
}

QVariantList ClosePeriodState::balanceRows() const {
    // The map is ordered by number as text already: "11", "12101", "2".
    QVariantList out;
    const DatabaseService* db = service();
    for (const auto& [no, amount] : _balances) {
        // Only an exact zero is left out; a balance of 0.004 still gets a row.
        if (amount == 0.0) continue;
        const Account* account = db ? db->accounts.findByNo(no) : nullptr;
        // A number the chart does not know keeps its row, named by the number: "Account 12101"
        // with the fallback text.
        const QString name = account ? shownAccountName(*account) : logicText("accountLabel", QStringLiteral("Account")) + QLatin1Char(' ') + no;
        out.append(QVariantMap{{QStringLiteral("accountNo"), no},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("amount"), formatCurrency(amount)},
                               {QStringLiteral("negative"), amount < 0}});
    }
    return out;
}

// The namespace is needed: unqualified, the name would find this member, which takes no arguments.
bool ClosePeriodState::isAdministrator() const { return _provider && korvi::isAdministrator(_provider->user() ? &*_provider->user() : nullptr); }

bool ClosePeriodState::canClose() const {
    // Warnings do not block the close, errors do. A failed computation also leaves an error
    // behind, so it blocks as well.
    return _period && !_computing && !_closing && _errors.isEmpty() && isAdministrator();
}

void ClosePeriodState::start(const QVariant& handedOver) {
    QString id = handedOver.toMap().value(QStringLiteral("id")).toString();
    // The hand-over is either a map with an "id" or the id itself as a string; anything else
    // leaves the id empty and leads to the list.
    if (id.isEmpty() && handedOver.typeId() == QMetaType::QString) id = handedOver.toString();
    DatabaseService* db = service();
    if (db && !id.isEmpty()) {
        if (auto p = db->financialPeriodHelper->getFinancialPeriodById(id)) {
            // Unlike a tap on a card, the hand-over leaves the inventory inputs as they are.
            select(*p, false);
            return;
        }
    }
    // Reached with no hand-over, and also when the id matches no period.
    loadOpenPeriods();
}

void ClosePeriodState::loadOpenPeriods() {
    DatabaseService* db = service();
    if (!db) return;
    _loadingPeriods = true;
    // back() outdates a running computation, whose callback then returns without clearing this
    // flag, so it is cleared here.
    _computing = false;
    Q_EMIT changed();
    try {
        _open = db->financialPeriodHelper->findFinancialPeriods({{"status = ?", {"open"}}});
    } catch (const std::exception& e) {
        appLogError(kLogTag, QString::fromUtf8(e.what()));
        Q_EMIT message(logicText("errorLoading", QStringLiteral("Error loading data")), kRed);
    }
    _loadingPeriods = false;
    Q_EMIT changed();
}

void ClosePeriodState::choose(const QString& id) {
    for (const FinancialPeriod& p : _open) {
        // An id that is not in the loaded list changes nothing, and a period without an id never
        // matches.
        if (p.id == id) {
            select(p, true);
            return;
        }
    }
}

void ClosePeriodState::back() {
    // closePeriod signals while it is still working and reads _period afterwards, so the period
    // must not be reset in between.
    if (_closing) return;
    ++_generation;  // a computation still running is dropped
    _period.reset();
    _balances.clear();
    _totals.clear();
    _errors.clear();
    _warnings.clear();
    loadOpenPeriods();
}

void ClosePeriodState::select(const FinancialPeriod& period, bool fillInventory) {
    _period = period;
    if (fillInventory) {
        // Two decimals are fixed: 1250.5 fills the input with "1250.50". A period without a stored
        // value clears what an earlier choice left there.
        _inventoryValue = period.endingInventoryValue ? QString::number(*period.endingInventoryValue, 'f', 2) : QString();
        _inventoryNote = period.endingInventoryNote.value_or(QString());
    }
    compute();
}

void ClosePeriodState::compute() {
    DatabaseService* db = service();
    if (!db || !_period) return;
    // A second call while one is running makes the first result outdated, so only the newest
    // figures are taken in.
    const quint64 generation = ++_generation;
    _computing = true;
    _errors.clear();
    _warnings.clear();
    Q_EMIT changed();
    struct Figures {
        FinancialPeriod::BalanceMap balances;
        PeriodTotals totals;
    };
    // Copied for the job, because _period may be reset or replaced while the worker runs.
    const FinancialPeriod period = *_period;
    QPointer<ClosePeriodState> self = this;
    auto failed = [self, generation](const QString& error) {
        appLogError(kLogTag, error);
        if (!self || generation != self->_generation || !self->_shown) return;
        self->_computing = false;
        // The failure is stored as an error rather than only announced, which keeps canClose false
        // until another computation succeeds.
        self->_errors = {logicText("errorCalculatingBalances", QStringLiteral("Error calculating balances: ") + error, {error})};
        Q_EMIT self->changed();
        Q_EMIT self->computed();
    };
    onWorker<Figures>(
        this, *db,
        [period](SqliteDatabase& conn, const AccountCache& chart) {
            Figures f;
            f.balances = FinancialPeriodHelper::balancesOn(conn, chart, period);
            f.totals = FinancialPeriodHelper::totalsOf(chart, period.openingBalances, f.balances);
            return f;
        },
        [self, generation, failed](const Figures& f) {
            // An outdated result must leave every field alone, _computing included, since that
            // flag may now belong to a newer computation.
            if (!self || generation != self->_generation || !self->_shown) return;
            DatabaseService* db = self->service();
            if (!db) return;
            try {
                // Validation runs back on this side, through the service's own helper. It comes
                // before the figures are stored, so if it throws, the earlier balances and totals
                // stay.
                const PeriodCloseValidation v = db->financialPeriodHelper->validatePeriodForClosing(*self->_period);
                self->_errors = v.errors;
                self->_warnings = v.warnings;
            } catch (const std::exception& e) {
                failed(QString::fromUtf8(e.what()));
                return;
            }
            self->_balances = f.balances;
            self->_totals = f.totals;
            // A period ending in December is preset as a year end: 31 December ticks the option,
            // 30 November clears it. The user may change it afterwards.
            self->_yearEnd = self->_period->endDate.month() == 12;
            self->_computing = false;
            Q_EMIT self->changed();
            Q_EMIT self->computed();
        },
        failed);
}

bool ClosePeriodState::checkBeforeConfirm() {
    if (!canClose()) return false;
    const QString value = _inventoryValue.trimmed();
    // An empty input is valid and means no value; any other text has to parse.
    if (!value.isEmpty() && !FinancialPeriodHelper::parseEndingInventory(value)) {
        Q_EMIT message(logicText("endingInventoryInvalid", QStringLiteral("Ending inventory must be a non-negative number")), kRed);
        return false;
    }
    return true;
}

bool ClosePeriodState::closePeriod() {
    DatabaseService* db = service();
    // The check is repeated here, so a close asked for without the earlier check meets the same
    // conditions. Through canClose it also refuses a second close while one is under way.
    if (!db || !checkBeforeConfirm()) return false;
    _closing = true;
    Q_EMIT changed();
    const QString value = _inventoryValue.trimmed(), note = _inventoryNote.trimmed();
    PeriodCloseOptions options;
    // Either field is enough: a note alone sets the flag and leaves the value unset. With both
    // empty, no inventory is passed on.
    options.setInventory = !value.isEmpty() || !note.isEmpty();
    if (!value.isEmpty()) options.endingInventoryValue = FinancialPeriodHelper::parseEndingInventory(value);
    if (!note.isEmpty()) options.endingInventoryNote = note;
    options.isYearEnd = _yearEnd;
    options.notes = _closingNotes;
    options.createNext = _createNext;
    try {
        db->financialPeriodHelper->closePeriod(*_period->id, *_provider->user()->id, options);
    } catch (const std::exception& e) {
        appLogError(kLogTag, QString::fromUtf8(e.what()));
        // The period and the inputs stay as they were, so the user can try again without entering
        // them anew.
        _closing = false;
        Q_EMIT changed();
        Q_EMIT message(logicText("errorClosingPeriod", QStringLiteral("Error closing period")), kRed);
        return false;
    }
    _closing = false;
    Q_EMIT changed();
    // The hub closes next, so the note goes to the program's snackbar rather than the page.
    AlertStack::instance().showSuccess(
        {logicText("closeFinancialPeriod", QStringLiteral("Close Financial Period")),
         logicText("periodClosedSuccessfully",
                   QStringLiteral("Financial period \"%1\" has been closed successfully").arg(FinancialPeriodDatabase::displayName(*_period)),
                   {FinancialPeriodDatabase::displayName(*_period)})});
    // Sent after _closing is cleared and the success note is queued, so a listener finds the state
    // at rest.
    Q_EMIT finished();
    return true;
}

}  // namespace korvi
