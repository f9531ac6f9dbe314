/*
 * Holds what the report forms share: the two picked days, whether the form is shown, and a
 * generator whose signals are passed on as the form's own. Days enter through pickDay(), period()
 * joins them, and startGeneration() hands a derived form's job to the generator. First pages,
 * finished files and errors come back as signals, dropped while the form is not shown. Lists are
 * read through readList(), which turns a failed read into a message.
 */
#include "korvi_pos/screens/reports/report_form_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QVariantMap>

namespace korvi {

ReportFormState::ReportFormState(const QString& logTag, QObject* parent)
    : CatalogState(parent), _logTag(logTag), _generator(logTag) {
    connect(&_generator, &ReportGenerator::busyChanged, this, &ReportFormState::changed);
    connect(&_generator, &ReportGenerator::progressed, this, &ReportFormState::progressed);
    // progressText() depends on busy() as well as on the progress, so a change of either must send
    // progressed; otherwise the last text would stay after a run ends.
    connect(&_generator, &ReportGenerator::busyChanged, this, &ReportFormState::progressed);
    connect(&_generator, &ReportGenerator::firstPage, this, [this](const QString& path) {
        if (_shown) Q_EMIT firstPageReady(path);
    });
    connect(&_generator, &ReportGenerator::ready, this, [this](const QString& path) {
        if (_shown) Q_EMIT previewReady(path);
    });
    connect(&_generator, &ReportGenerator::failed, this, [this](const QString& text) {
        if (_shown) Q_EMIT message(text);
    });
}

// A set _today replaces the clock, and the pickable range in pickDay(), earliestDay() and
// latestDay() follows it.
QDate ReportFormState::today() const { return _today.value_or(QDate::currentDate()); }

QString ReportFormState::startDayText() const { return _start ? _start->toString(Qt::ISODate) : QString(); }
QString ReportFormState::endDayText() const { return _end ? _end->toString(Qt::ISODate) : QString(); }
QString ReportFormState::earliestDay() const { return today().addDays(-kPickableDays).toString(Qt::ISODate); }
QString ReportFormState::latestDay() const { return today().toString(Qt::ISODate); }

void ReportFormState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    // _shown is already false here, so a message or path the generator signals while abandoning is
    // not passed on.
    if (!shown) _generator.abandon();
    Q_EMIT changed();
}

// Both ends of the range are accepted: today and the day kPickableDays before it pass, tomorrow
// does not. A refused text leaves the earlier choice in place. Each day is checked alone, so the
// start may lie after the end.
bool ReportFormState::pickDay(bool startDay, const QString& text) {
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!day.isValid() || day < today().addDays(-kPickableDays) || day > today()) return false;
    (startDay ? _start : _end) = day;
    Q_EMIT changed();
    return true;
}

std::optional<reports::DayPeriod> ReportFormState::period() const {
    if (!daysChosen()) return std::nullopt;
    // The optionals are dereferenced, so the daysChosen() check must come first. The days go on in
    // the order picked, not sorted.
    return reports::periodOfDays(*_start, *_end);
}

void ReportFormState::print(const QString& path) {
    ReportGenerator::print(app(), path, this, [this](bool ok) { Q_EMIT printed(ok); });
}

// The generator is given the database's path, not the form's connection. False also means that no
// database is open.
bool ReportFormState::startGeneration(ReportGenerator::Job job) {
    DatabaseService* db = database();
    if (!db) return false;
    return _generator.start(db->database().path(), std::move(job));
}

bool ReportFormState::startGeneration(ReportGenerator::PagedJob job) {
    DatabaseService* db = database();
    if (!db) return false;
    return _generator.start(db->database().path(), std::move(job));
}

void ReportFormState::cancel() { _generator.cancel(); }

QString ReportFormState::progressText() const {
    const auto progress = _generator.progress();
    return busy() && progress ? doc::progressText(*progress) : QString();
}

// Runs `read` at once, on the calling thread. What it assigned before throwing stays, so a
// callback should query first and assign afterwards to keep the old list on failure. changed()
// follows in both cases.
void ReportFormState::readList(const char* what, const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        // Both values go into one arg() call, so a "%1" inside the error text is not taken for a
        // placeholder.
        appLogError(_logTag, QStringLiteral("loading the %1 failed: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
        Q_EMIT message(logicText("errorLoading", QStringLiteral("Error loading data")));
    }
    Q_EMIT changed();
}

// Also used for categories and items: the name "milk" gives the letter "M", and an empty name an
// empty letter.
QVariantMap userEntry(const QString& id, const QString& name) {
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("letter"), name.left(1).toUpper()}};
}

// The balance is given both as a number and as formatted text; a missing id, phone or tax number
// becomes an empty string.
QVariantMap accountEntry(const Account& account) {
    return {{QStringLiteral("id"), account.id.value_or(QString())},
            {QStringLiteral("accountNo"), account.accountNo},
            {QStringLiteral("name"), shownAccountName(account)},
            {QStringLiteral("balance"), account.balance},
            {QStringLiteral("balanceText"), formatCurrency(account.balance)},
            {QStringLiteral("phone"), account.phone.value_or(QString())},
            {QStringLiteral("taxNo"), account.taxNo.value_or(QString())}};
}

}  // namespace korvi
