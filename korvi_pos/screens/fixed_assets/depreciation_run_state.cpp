/*
 * Previews one month's depreciation and posts it on confirmation. The clock first places the
 * selection on last month; loadPreview then moves it once to the earliest month due, unless choose
 * has already fixed it, and fills the rows, total and posted text that the getters return. confirm
 * goes ahead only while canConfirm holds, which rests on what the last preview loaded. Its outcome
 * reaches the screen through the done signal or the error text.
 */
#include "korvi_pos/screens/fixed_assets/depreciation_run_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_support.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/month_names.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/fixed_assets/depreciation_run_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/money.h"
#include "korvi_shared/device/permissions.h"

#include <QLocale>

#include <tuple>

namespace korvi {

DepreciationRunState::DepreciationRunState(QObject* parent) : QObject(parent) {
    // Going through setClock gives the year and month real values at once; until it runs they are
    // 0 and _clock is empty, and calling an empty std::function throws.
    setClock([] { return DateTime::now(); });
}

QObject* DepreciationRunState::providerObject() const { return _provider.data(); }

void DepreciationRunState::setProviderObject(QObject* provider) {
    _provider = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

void DepreciationRunState::setClock(Clock clock) {
    _clock = std::move(clock);
    const DateTime today = _clock().toLocal();
    // In January the previous month lies in the previous year: 2025-01-15 selects 2024 and 12,
    // while 2025-03-10 selects 2025 and 2.
    _year = today.month() == 1 ? today.year() - 1 : today.year();
    _month = today.month() == 1 ? 12 : today.month() - 1;
    // Lets the next loadPreview look for the earliest month due again, this time by the new clock.
    _placed = false;
    Q_EMIT changed();
}

QVariantList DepreciationRunState::years() const {
    const int current = _clock().toLocal().year();
    return {current - 2, current - 1, current};
}

QStringList DepreciationRunState::monthNames() {
    // In the interface's language; the run's note keeps its own "yyyy-MM".
    QStringList names;
    for (int month = 1; month <= 12; ++month) names << monthNameText(month);
    return names;
}

QString DepreciationRunState::money(double amount) {
    // Pinned to US English so that separators do not follow the interface language: 1234.5 reads
    // "1,234.50".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', 2);
}

QString DepreciationRunState::total() const { return money(_total); }

bool DepreciationRunState::isFutureMonth() const { return !DepreciationRunHelper::isMonthRunnable(_year, _month, _clock()); }

bool DepreciationRunState::canConfirm() const {
    // _rows holds the last preview, so nothing can be confirmed before a preview has found at
    // least one asset due.
    return !_hasRun && !_running && !_rows.isEmpty() && !isFutureMonth();
}

void DepreciationRunState::choose(int year, int month) {
    // Choosing the month already selected does not read it again; a refresh has to call
    // loadPreview itself. The year is not limited to the ones offered by years().
    if (month < 1 || month > 12 || (year == _year && month == _month)) return;
    // Must be set before loadPreview, which would otherwise replace the choice with the first
    // month due.
    _placed = true;
    _year = year;
    _month = month;
    loadPreview();
}

void DepreciationRunState::loadPreview() {
    DatabaseService* db = databaseOf(_provider);
    if (!db) return;
    _error.clear();
    try {
        if (!_placed) {
            // Set ahead of the query, so the move happens at most once per clock and later reloads
            // stay on the selected month. When no month is due, last month stays selected.
            _placed = true;
            if (const auto due = db->depreciationRunHelper->firstMonthDue(_clock())) std::tie(_year, _month) = *due;
        }
        const auto existing = db->depreciationRunHelper->findRunForMonth(_year, _month);
        const auto preview = db->depreciationRunHelper->previewRun(_year, _month);
        // A month run for some assets stays open for the others: it reads as posted only once no
        // asset is due in it.
        _hasRun = existing.has_value() && preview.empty();
        _alreadyPosted.clear();
        if (_hasRun) {
            // Starts as the stored id, so the text has something to show when the user is not
            // found or the lookup throws. The inner try keeps such a failure from ending the whole
            // preview.
            QString by = existing->runByUser;
            try {
                if (const auto user = db->userHelper->findUser(existing->runByUser)) by = user->name;
            } catch (const std::exception&) {
                // The stored id stands in for a user that cannot be read.
            }
            // Converted to local time before the cut, so a run close to midnight shows the local
            // day; the first ten characters are the yyyy-MM-dd part.
            const QString on = QString::fromStdString(existing->runAt.toLocal().toIso().substr(0, 10));
            _alreadyPosted = logicText("alreadyPostedOn", QStringLiteral("Already posted on %1 by %2").arg(on, by), {on, by});
        }
        _rows.clear();
        // Summing integers avoids the drift of adding doubles: 0.10 and 0.20 become 10 + 20 = 30
        // cents, then 0.30.
        qint64 totalCents = 0;
        for (const auto& row : preview) {
            // Each charge is in whole cents: the total is what the run will post.
            totalCents += korvi::money::toCents(row.amount);
            _rows.append(QVariantMap{{QStringLiteral("name"), row.asset.name},
                                     {QStringLiteral("months"), row.monthsDone},
                                     {QStringLiteral("due"), row.dueMonths.join(QStringLiteral(", "))},
                                     {QStringLiteral("amount"), money(row.amount)},
                                     {QStringLiteral("before"), money(row.bookBefore)},
                                     {QStringLiteral("after"), money(row.bookAfter)},
                                     {QStringLiteral("afterPositive"), row.bookAfter > 0}});
        }
        _total = korvi::money::fromCents(totalCents);
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("depreciation"), QString::fromUtf8(e.what()));
        _error = QString::fromUtf8(e.what());
    }
    Q_EMIT changed();
}

bool DepreciationRunState::confirm() {
    DatabaseService* db = databaseOf(_provider);
    // Checked here as well as through the property, since QML can call confirm whatever state the
    // button is in.
    if (!db || !canConfirm()) return false;
    const std::optional<User>& user = _provider->user();
    // The id is optional and is dereferenced for the run below, so a user without one is refused
    // too. Administrators pass without holding "suppliers".
    if (!user || !user->id || !(userHas(*user, QStringLiteral("suppliers")) || isAdministrator(*user))) {
        _error = logicText("depreciationNeedsSuppliers", QStringLiteral("Running depreciation needs a signed-in user with the suppliers permission"));
        Q_EMIT changed();
        return false;
    }
    // Makes canConfirm false before changed goes out, so a second confirm arriving meanwhile
    // returns at once.
    _running = true;
    _error.clear();
    Q_EMIT changed();
    const int year = _year, month = _month;
    try {
        const DepreciationRun run = db->depreciationRunHelper->runDepreciation(year, month, *user->id, user->name);
        // Cleared before done is emitted, so whoever handles done finds this object idle again.
        _running = false;
        Q_EMIT changed();
        AlertStack::instance().showSuccess({logicText("runDepreciation", QStringLiteral("Run Depreciation")),
                                            logicText("runDepreciation", QStringLiteral("Run Depreciation")) + QStringLiteral(" — ") +
                                                logicText("total", QStringLiteral("Total")) + QStringLiteral(": ") + money(run.totalAmount)});
        Q_EMIT done(QVariantMap{{QStringLiteral("id"), run.id.value_or(QString())},
                                {QStringLiteral("year"), run.year},
                                {QStringLiteral("month"), run.month},
                                {QStringLiteral("journalEntryId"), run.journalEntryId},
                                {QStringLiteral("totalAmount"), run.totalAmount}});
        return true;
    } catch (const DepreciationStateError& e) {
        // The exception carries a code here, not a sentence: "no_eligible_assets" becomes readable
        // text, and any other message is shown as it came.
        _error = QString::fromUtf8(e.what()) == QLatin1String("no_eligible_assets")
                     ? logicText("noEligibleAssets", QStringLiteral("No eligible assets to depreciate this month"))
                     : QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        _error = QString::fromUtf8(e.what());
    }
    // Both catch blocks continue here, so the error text and the end of the running state are
    // announced by one signal.
    appLogError(QStringLiteral("depreciation"), _error);
    _running = false;
    Q_EMIT changed();
    return false;
}

}  // namespace korvi
