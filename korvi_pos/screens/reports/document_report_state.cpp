/*
 * Serves two reports, sales and purchases, with one flag that picks the labels, the control
 * account of the counterparties, the filter's column and the way the sheet is made. Lists are
 * loaded by search text, a choice copies one row out of them, and the days and choices together
 * form the query condition. Generating copies that condition and the heading's values into a
 * worker job. Sales are read in batches while their sheet is written; purchases are gathered first
 * and drawn afterwards.
 */
#include "korvi_pos/screens/reports/document_report_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/purchases/purchases_utils.h"
#include "korvi_shared/sales/sales_utils.h"

namespace korvi {

DocumentReportState::DocumentReportState(QObject* parent) : ReportFormState(QStringLiteral("reports.documents"), parent) {}

void DocumentReportState::setKind(const QString& kind) {
    // Any text other than "purchases" selects sales.
    _sales = kind != QLatin1String("purchases");
    Q_EMIT changed();
}

QString DocumentReportState::generateLabel() const {
    // Running work is reported before missing days, and the report's own name appears only when
    // neither applies.
    if (busy()) return logicText("generating", QStringLiteral("Generating ..."));
    if (!daysChosen()) return logicText("selectDateRange", QStringLiteral("Select Date Range First"));
    const QString word = _sales ? logicText("sales", QStringLiteral("Sales")) : logicText("purchases", QStringLiteral("Purchases"));
    return logicText("generateReport", QStringLiteral("Generate %1 Report").arg(word), {word});
}

void DocumentReportState::loadUsers(const QString& search) {
    DatabaseService* db = database();
    if (!db) return;
    readList("users", [&] {
        QVariantList list;
        for (const User& u : db->userHelper->findUsers(reports::asFilter(reports::userSearch(search)),
                                                       {std::nullopt, std::nullopt, QStringLiteral("id DESC")}))
            list.push_back(userEntry(u.id.value_or(QString()), u.name));
        _users = list;
    });
}

void DocumentReportState::loadCounterparties(const QString& search) {
    DatabaseService* db = database();
    AppProvider* provider = app();
    if (!db || !provider) return;
    readList("counterparties", [&] {
        // The kind is read at loading time and setKind doesn't load again, so after a change of
        // kind the list holds the other side's accounts until this is called.
        const std::optional<Account> control = _sales ? provider->customers() : provider->suppliers();
        std::vector<Account> found;
        // Without a control account there is no number to search under, and the list becomes empty
        // instead of keeping its former rows.
        if (control) {
            found = db->accountHelper->findAccounts(reports::asFilter(reports::counterpartySearch(control->accountNo, search)),
                                                    {std::nullopt, std::nullopt, QStringLiteral("id DESC")});
        }
        QVariantList list;
        for (const Account& a : found) list.push_back(accountEntry(a));
        // Moved only after the loop above has read the accounts. chooseCounterparty uses one index
        // for this vector and the entries, so the two must be replaced together and in the same
        // order.
        _accounts = std::move(found);
        _counterparties = list;
    });
}

void DocumentReportState::chooseUser(int index) {
    if (index < 0 || index >= _users.size()) return;
    _user = _users[index].toMap();
    Q_EMIT changed();
}

void DocumentReportState::chooseCounterparty(int index) {
    if (index < 0 || index >= int(_accounts.size())) return;
    // The whole account is kept beside its entry: the filter takes its id and the heading prints
    // from it, while the entry is what the form shows.
    _chosenAccount = _accounts[std::size_t(index)];
    _counterparty = _counterparties[index].toMap();
    Q_EMIT changed();
}

void DocumentReportState::clearUser() {
    // An empty map stands for "any user" in filter and generate.
    _user.clear();
    Q_EMIT changed();
}

void DocumentReportState::clearCounterparty() {
    _chosenAccount.reset();
    _counterparty.clear();
    Q_EMIT changed();
}

std::optional<helpers::FilterClause> DocumentReportState::filter() const {
    const std::optional<reports::DayPeriod> days = period();
    if (!days) return std::nullopt;
    const std::optional<QString> user =
        _user.isEmpty() ? std::nullopt : std::optional<QString>(_user.value(QStringLiteral("id")).toString());
    const std::optional<QString> counterparty = _chosenAccount ? _chosenAccount->id : std::nullopt;
    // The kind also decides which column the counterparty is matched on. A user or counterparty
    // left out is passed as nullopt and the days alone remain as a condition.
    return reports::documentFilter(*days, user, _sales ? "customer" : "supplier", counterparty);
}

bool DocumentReportState::generate() {
    DatabaseService* db = database();
    AppProvider* provider = app();
    const std::optional<helpers::FilterClause> where = filter();
    if (!canGenerate() || !db || !provider || !where) return false;
    // A missing device is told to the user, whereas the unmet conditions above return without a
    // message.
    if (!db->device) {
        Q_EMIT message(logicText("errorGenerating", QStringLiteral("Error generating")));
        return false;
    }
    // Dereferenced without a test because filter() gave a condition, which it does only when the
    // period is complete.
    const reports::DayPeriod days = *period();
    // This id and the account's below go to the purchases job, whose figures take them in addition
    // to the filter; the sales job selects by the filter alone.
    const std::optional<QString> userId =
        _user.isEmpty() ? std::nullopt : std::optional<QString>(_user.value(QStringLiteral("id")).toString());
    ReportFilters heading;
    if (!_user.isEmpty()) heading.userName = _user.value(QStringLiteral("name")).toString();
    heading.account = _chosenAccount;
    // In the interface's language, read here: the sheet is written on a worker.
    heading.texts = report_a4::ReportTexts::current();
    const std::optional<QString> accountId = _chosenAccount ? _chosenAccount->id : std::nullopt;
    // The heading shows the last day; the bound itself is the next day's 00:00.
    const DateTime lastMoment = days.endExclusive.addMicros(-1000);
    if (_sales) {
        // PagedJob marks a job that takes a progress object besides the connection. The purchases
        // job below takes the connection alone, so it has no progress to report through.
        return startGeneration(ReportGenerator::PagedJob(
            [filter = *where, device = *db->device, font = provider->font(), days, lastMoment, heading](
                SqliteDatabase& conn, doc::DocumentProgress& progress) {
                return writeSalesReport(conn, progress, filter, device, font, days.start, lastMoment, heading);
            }));
    }
    // Copies are captured instead of `this`, since the form can change while the worker runs.
    return startGeneration([filter = *where, device = *db->device, font = provider->font(), days, lastMoment, userId,
                            accountId, heading](SqliteDatabase& conn) {
        PurchasesUtils figures;
        // All matching purchases are in memory before the first page is drawn, so the memory used
        // grows with the period.
        figures.generateData(reports::reportPurchases(conn, filter), accountId, userId);
        return InvoiceA4::createPurchasesReport(device, lastMoment, days.start, font, figures, heading);
    });
}

QString DocumentReportState::writeSalesReport(SqliteDatabase& db, doc::DocumentProgress& progress,
                                             const helpers::FilterClause& filter, const Device& device,
                                             const QByteArray& font, const DateTime& start, const DateTime& end,
                                             const ReportFilters& heading) {
    // One snapshot: the count and the batches agree however long the writing takes.
    return readSnapshot(db, [&] {
        reports::ReportSalesReader reader(db, filter);
        // Counted before the first batch because the writer takes the total along with the
        // batches; the check after it lets a cancelled job stop before the sheet is begun.
        const qint64 count = reader.count();
        progress.throwIfCancelled();
        // The end goes before the start here, the reverse of this method's own parameters; both
        // are DateTime, so a swap would compile. The lambda refers to the local reader, which
        // lives until the writer returns.
        return InvoiceA4::writeSalesReport(device, end, start, font, count, [&] { return reader.next(); }, heading,
                                           &progress);
    });
}

}  // namespace korvi
