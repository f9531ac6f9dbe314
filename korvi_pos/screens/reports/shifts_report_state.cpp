/*
 * Feeds the shifts page from one loaded page of sessions and starts the report of a chosen shift.
 * loadData fills _shifts and _total, and the rows, counts and pager text are worked out from them
 * without touching the database again. Typed text waits in _pendingSearch until the timer hands it
 * to setSearch. viewShift indexes the same _shifts, so a row number holds until the next
 * successful load; its outcome comes back through the generator's signals.
 */
#include "korvi_pos/screens/reports/shifts_report_state.h"

#include "korvi_pos/screens/home/shift_band_logic.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/l10n/interface_dates.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/database/sqlite_database.h"

#include <algorithm>
#include <QVariantMap>

namespace korvi {
namespace {

// The QDateTime is built in local time, so the day shown is that of the machine's time zone.
QString rowDate(const DateTime& t) {
    return interfaceDateText(QDateTime::fromMSecsSinceEpoch(t.epochMillis()),
                             logicText("shiftDatePattern", QStringLiteral("MMM dd, yyyy")));
}

QString rowTime(const DateTime& t) {
    return interfaceDateText(QDateTime::fromMSecsSinceEpoch(t.epochMillis()), QStringLiteral("hh:mm AP"));
}

}  // namespace

// The clock is a replaceable function; open shifts are measured against it, so setClock can fix
// the moment.
ShiftsReportState::ShiftsReportState(QObject* parent)
    : PagedListState(parent), _generator(QStringLiteral("reports.shifts")), _clock([] { return DateTime::now(); }) {
    _order = QStringLiteral("id DESC");
    _searchPause.setSingleShot(true);
    _searchPause.setInterval(kSearchPauseMs);
    connect(&_searchPause, &QTimer::timeout, this, [this] { setSearch(_pendingSearch); });
    connect(&_generator, &ReportGenerator::busyChanged, this, &ShiftsReportState::changed);
    // Results are passed on while the page is shown; one that arrives after it was hidden opens no
    // preview.
    connect(&_generator, &ReportGenerator::ready, this, [this](const QString& path) {
        if (_shown) Q_EMIT previewReady(path);
    });
    connect(&_generator, &ReportGenerator::failed, this, [this](const QString& text) {
        if (_shown) Q_EMIT message(text);
    });
}

// Hiding the page stops a waiting search and abandons the running report; showing it again does
// not reload by itself.
void ShiftsReportState::setShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    if (!shown) {
        _searchPause.stop();
        _generator.abandon();
    }
    Q_EMIT changed();
}

void ShiftsReportState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    readPage(QStringLiteral("reports.shifts"), [&] {
        // One filter serves both the page and the count, so the total matches the list being
        // paged.
        const Json filter = reports::asFilter(reports::shiftSearch(_search));
        std::vector<Session> page = db->sessionHelper->findSessions(filter, kPageSize, _order, offset());
        const qint64 total = db->sessionHelper->countSessions(filter);
        // Both replaced together: a failed read keeps the previous page.
        _shifts = std::move(page);
        _total = total;
    });
    if (!_loadError.isEmpty()) Q_EMIT message(_loadError);
}

// Starting a running timer begins its wait again, so a burst of keystrokes ends in one search with
// the last text.
void ShiftsReportState::typeSearch(const QString& text) {
    _pendingSearch = text;
    _searchPause.start();
}

void ShiftsReportState::clearSearch() {
    // Stopped first, or a waiting timeout would run a second search after this one.
    _searchPause.stop();
    _pendingSearch.clear();
    setSearch(QString());
}

// Whole seconds, with a negative span taken as 0: 7,500,000 ms become 7500 s, shown as "2h 5m".
QString ShiftsReportState::durationText(const DateTime& from, const DateTime& to) {
    // Said as the home screen's shift band says it: a short shift in minutes alone.
    return ShiftBandLogic::elapsedText(std::max<qint64>(0, (to.epochMillis() - from.epochMillis()) / 1000));
}

QVariantList ShiftsReportState::rows() const {
    QVariantList out;
    // Read once, so the open shifts of one list are measured to the same moment.
    const DateTime now = _clock();
    for (const Session& s : _shifts) {
        const bool open = !s.finished.has_value();
        QVariantMap row{{QStringLiteral("id"), s.id.value_or(QString())},
                        {QStringLiteral("userName"), s.userName},
                        {QStringLiteral("letter"), s.userName.left(1).toUpper()},
                        {QStringLiteral("active"), open},
                        {QStringLiteral("startDate"), rowDate(s.started)},
                        {QStringLiteral("startTime"), rowTime(s.started)}};
        // An open shift carries "duration" and no end keys, a finished one the end keys and no
        // duration; "active" tells which to expect.
        if (open) {
            row.insert(QStringLiteral("duration"), durationText(s.started, now));
        } else {
            row.insert(QStringLiteral("endDate"), rowDate(*s.finished));
            row.insert(QStringLiteral("endTime"), rowTime(*s.finished));
        }
        out.push_back(row);
    }
    return out;
}

// Counts within the loaded page, not over the whole search result; completedCount is the rest of
// that page.
int ShiftsReportState::activeCount() const {
    return int(std::count_if(_shifts.begin(), _shifts.end(), [](const Session& s) { return !s.finished; }));
}

int ShiftsReportState::completedCount() const { return int(_shifts.size()) - activeCount(); }

// With 30 sessions, page 2 gives 13-24; page 3 would end at 36 and is cut to the total, giving
// 25-30.
QString ShiftsReportState::pagerText() const {
    const qint64 first = qint64(_page - 1) * kPageSize + 1;
    const qint64 last = std::clamp<qint64>(qint64(_page) * kPageSize, 0, _total);
    return logicText("showingSessions", QStringLiteral("Showing %1-%2 of %3 sessions").arg(first).arg(last).arg(_total),
                     {QString::number(first), QString::number(last), QString::number(_total)});
}

QVariantList ShiftsReportState::pageButtons() const {
    QVariantList out;
    for (int n = 1; n <= std::min(pageCount(), 5); ++n) out.push_back(n);
    return out;
}

// Answers false when nothing was started: a row outside the page, no database or provider, or a
// report already running. Of these refusals, a missing device record is the one that also sends a
// message.
bool ShiftsReportState::viewShift(int row) {
    DatabaseService* db = database();
    AppProvider* provider = app();
    if (row < 0 || row >= int(_shifts.size()) || !db || !provider || busy()) return false;
    if (!db->device) {
        Q_EMIT message(logicText("errorGenerating", QStringLiteral("Error generating")));
        return false;
    }
    const Session shift = _shifts[std::size_t(row)];
    // An open shift runs up to the click.
    const DateTime finish = shift.finished.value_or(_clock());
    // The job runs off the event loop, so it takes copies of the shift, device, font and currency:
    // a reload may replace _shifts meanwhile. It queries through the connection handed to it,
    // opened from the database path.
    return _generator.start(db->database().path(), [shift, finish, device = *db->device, font = provider->font(),
                                                    currency = provider->currency()](SqliteDatabase& conn) {
        std::vector<Sell> sales;
        // Both ends are inclusive, and sales of any status other than 'closed' stay out of the
        // figures.
        for (const Json& r : conn.query("SELECT * FROM sales WHERE createdAt >= ? AND createdAt <= ? AND status = 'closed'",
                                        Json::array({reports::boundText(shift.started), reports::boundText(finish)})))
            sales.push_back(Sell::fromMap(r));
        SessionUtils figures;
        figures.generateData(sales);
        return Invoice80::createSession(currency, device, finish, font, figures, shift.started);
    });
}

void ShiftsReportState::print(const QString& path) { ReportGenerator::print(app(), path, this); }

}  // namespace korvi
