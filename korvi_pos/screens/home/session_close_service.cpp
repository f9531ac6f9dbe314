/*
 * Closes a shift in two steps: buildReport reads the shift's sales and vouchers and has the
 * document written, and confirm stores the end, starts the next shift and prints. The Report
 * passed between them carries the time, the shift and the file, so confirm works on what was shown
 * and not on a fresh read. closeSession joins the steps for a presenter that decides whether
 * confirm runs. The totals object belongs to the caller and is refilled by every report.
 */
#include "korvi_pos/screens/home/session_close_service.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/sales/sales_helper.h"
#include "korvi_shared/sales/session_helper.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace korvi {

namespace {

// Returns a reference so that setReportRenderer can replace the function in place. The one
// instance serves every SessionCloseService in the process, and access to it is not locked.
SessionCloseService::ReportRenderer& renderer() {
    static SessionCloseService::ReportRenderer installed = &Invoice80::createSession;
    return installed;
}

}  // namespace

const QStringList& SessionCloseService::reportedEntryTypes() {
    static const QStringList types = {QStringLiteral("cash_in"), QStringLiteral("cash_out"), QStringLiteral("customer_payment"),
                                      QStringLiteral("supplier_payment"), QStringLiteral("expense")};
    return types;
}

void SessionCloseService::setReportRenderer(ReportRenderer r) {
    renderer() = r ? std::move(r) : ReportRenderer(&Invoice80::createSession);
}

// Both arguments are kept as references and must outlive the service.
SessionCloseService::SessionCloseService(AppProvider& app, SessionUtils& totals) : _app(app), _totals(totals) {}

// The time is read once and used for both queries, the document and report.at, so they all end at
// the same instant.
SessionCloseService::Report SessionCloseService::buildReport() {
    const DateTime now = DateTime::now();
    DatabaseService& database = _app.databaseService();
    if (!database.session) throw std::runtime_error("No current shift to close");
    if (!database.device) throw std::runtime_error("Device not initialized");
    Report report;
    report.at = now;
    report.shift = *database.session;
    const DateTime start = report.shift.started;

    // Both ends included: a sale made at the very start of the shift is in its report.
    const helpers::FilterClause sold = helpers::instantRange("createdAt", start, now);
    report.sales = database.salesHelper->findSales(Json::object({{sold.where, sold.args}}));
    // Must run before the renderer, which receives `_totals` and not the sales themselves.
    _totals.generateData(report.sales);

    const helpers::FilterClause dated = helpers::instantRange("date", start, now);
    // The values must follow the order of the placeholders: first the five types for "type IN
    // (?,?,?,?,?)", then the bounds of the date range.
    Json args = Json::array();
    QStringList marks;
    for (const QString& type : reportedEntryTypes()) {
        args.push_back(type.toStdString());
        marks << QStringLiteral("?");
    }
    for (const Json& a : dated.args) args.push_back(a);
    const std::string where = "type IN (" + marks.join(QLatin1Char(',')).toStdString() + ") AND " + dated.where;
    report.entries = database.journalEntryHelper->findJournalEntries(Json::object({{where, args}}));
    // Stable, so vouchers with the same date keep the order the query gave them.
    std::stable_sort(report.entries.begin(), report.entries.end(),
                     [](const JournalEntry& a, const JournalEntry& b) { return a.date < b.date; });
    database.journalEntryHelper->attachLines(report.entries);

    // Comes last because it needs the filled totals and the sorted entries with their lines
    // attached.
    report.file = renderer()(_app.currency(), *database.device, now, _app.font(), _totals, start, report.entries);
    return report;
}

// The old shift is stored as finished before the next one is created. The shift comes from the
// report, not from the current session.
void SessionCloseService::confirm(const Report& report) {
    DatabaseService& database = _app.databaseService();
    Session finished = report.shift;
    finished.finished = report.at;
    const std::optional<Session> stored = database.sessionHelper->updateSession(finished);
    // The finished shift is already stored here, so it is made current before the throw; the next
    // shift and the printing are not reached.
    if (!database.user) {
        if (stored) _app.setSession(*stored);
        throw std::runtime_error("No logged-in user to open the next shift");
    }
    Session next;
    next.user = database.user->id.value_or(QString());
    next.userName = database.user->name;
    next.started = report.at;
    const std::optional<Session> opened = database.sessionHelper->createSession(next);

    // The report is made for this close alone: once printed (or not), the file goes.
    QCoro::connect(_app.printFile(report.file), &_app, [file = report.file](bool) { QFile::remove(file); });
    // Without a new shift the band must not keep showing the finished one as open.
    if (opened) _app.setSession(*opened);
    else if (stored) _app.setSession(*stored);
}

// An exception from buildReport ends the task before `present` is called.
QCoro::Task<void> SessionCloseService::closeSession(Presenter present) {
    const Report report = buildReport();
    // The action holds its own copy of the report but only a pointer to the service, so the
    // service must still exist when it is called.
    std::function<void()> confirmAction = [this, report] { confirm(report); };
    QString file = report.file;
    co_await present(std::move(file), std::move(confirmAction));
}

}  // namespace korvi
