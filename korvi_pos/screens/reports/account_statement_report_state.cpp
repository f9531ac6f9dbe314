/*
 * Takes a posting account and a period from the user and has the account's statement written as a
 * PDF on a worker. Loading fills two parallel lists, the accounts and the entries shown for them,
 * and choosing copies one row of each, so a later search doesn't alter the choice. Generating
 * checks the choices, then copies what the job needs, and the job reads and writes on the
 * connection it is handed. The same figures can also be gathered in memory, without a file.
 */
#include "korvi_pos/screens/reports/account_statement_report_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/ledger/account_helper.h"

namespace korvi {

AccountStatementReportState::AccountStatementReportState(QObject* parent)
    : ReportFormState(QStringLiteral("reports.accountStatement"), parent) {}

// The label names the first thing still lacking: with neither account nor days chosen it asks for
// the account.
QString AccountStatementReportState::generateLabel() const {
    if (busy()) return logicText("generating", QStringLiteral("Generating ..."));
    if (!_account) return logicText("selectAccountFirst", QStringLiteral("Select Account First"));
    if (!daysChosen()) return logicText("completeConfiguration", QStringLiteral("Complete Configuration"));
    const QString word = logicText("accountStatement", QStringLiteral("Account Statement"));
    return logicText("generateReport", QStringLiteral("Generate %1 Report").arg(word), {word});
}

QString AccountStatementReportState::sideOf(const Account& account, double balance) {
    // Any type other than "debtor" is treated as normally in credit. A debtor at -50 compares
    // false with true and reads Credit; another account at -50 compares false with false and reads
    // Debit, and at 0 it reads Credit.
    const bool debtor = account.type == QLatin1String("debtor");
    return (balance >= 0) == debtor ? QStringLiteral("Debit") : QStringLiteral("Credit");
}

void AccountStatementReportState::loadData(const QString& search) {
    DatabaseService* db = database();
    if (!db) return;
    readList("accounts", [&] {
        std::vector<Account> found = db->accountHelper->findAccounts(reports::asFilter(reports::postingAccountSearch(search)));
        QVariantList list;
        for (const Account& a : found) {
            QVariantMap entry = accountEntry(a);
            entry.insert(QStringLiteral("side"), sideOf(a, a.balance));
            list.push_back(entry);
        }
        // Both members are replaced only once the whole list is built. chooseAccount uses one
        // index for the two, and a read that throws leaves the former pair in place.
        _accounts = std::move(found);
        _entries = list;
    });
}

void AccountStatementReportState::chooseAccount(int index) {
    // An index outside the list keeps the current choice.
    if (index < 0 || index >= int(_accounts.size())) return;
    _account = _accounts[std::size_t(index)];
    _chosen = _entries[index].toMap();
    Q_EMIT changed();
}

void AccountStatementReportState::clearAccount() {
    _account.reset();
    _chosen.clear();
    Q_EMIT changed();
}

void AccountStatementReportState::fill(StatementUtils& statement, SqliteDatabase& db, const Account& account,
                                       const reports::DayPeriod& days) {
    const StatementLines lines = reports::statementLines(db, account, days);
    statement.account = account;
    // Closing starts at the opening so that a period without lines ends where it began. With an
    // opening of 100 and running balances of 130 and then 90, closing ends at 90.
    statement.opening = statement.closing = lines.opening;
    // Cleared so that filling the same statement twice doesn't double its lines.
    statement.segments.clear();
    lines.walk([&](const StatementUtils::Segment& s) {
        statement.segments.push_back(s);
        statement.closing = s.runningBalance;
    });
}

bool AccountStatementReportState::generate() {
    DatabaseService* db = database();
    AppProvider* provider = app();
    const std::optional<reports::DayPeriod> days = period();
    // canGenerate also requires a chosen account, which is what allows *_account to be read below.
    if (!canGenerate() || !db || !provider || !days) return false;
    if (!db->device || !db->user) {
        Q_EMIT message(logicText("errorGenerating", QStringLiteral("Error generating")));
        return false;
    }
    // In the interface's language, read here: the statement is written on a worker.
    return startGeneration(ReportGenerator::PagedJob([account = *_account, days = *days, device = *db->device,
                                                      font = provider->font(), userName = db->user->name,
                                                      texts = report_a4::ReportTexts::current()](
                                                         SqliteDatabase& conn, doc::DocumentProgress& progress) {
        return writeStatement(conn, progress, account, days, device, font, userName, texts);
    }));
}

QString AccountStatementReportState::writeStatement(SqliteDatabase& db, doc::DocumentProgress& progress, const Account& account,
                                                    const reports::DayPeriod& days, const Device& device,
                                                    const QByteArray& font, const QString& userName,
                                                    const report_a4::ReportTexts& texts) {
    // The period ends at the next day's 00:00, so taking off 1000 microseconds gives the last
    // millisecond of the last day, 23:59:59.999, for the sheet. The lines are still chosen by
    // `days`.
    const DateTime lastMoment = days.endExclusive.addMicros(-1000);
    // One snapshot: the opening, the count and the lines agree however long the writing takes.
    return readSnapshot(db, [&] {
        const StatementLines lines = reports::statementLines(db, account, days);
        // A job cancelled by now stops before the page stream is made.
        progress.throwIfCancelled();
        doc::PageStream stream(QStringLiteral("statement.pdf"), QPageSize(QPageSize::A4), &progress);
        InvoiceA4::writeAccountStatement(stream, device, lastMoment, font, days.start, lines, userName, &progress, texts);
        return stream.finish();
    });
}

}  // namespace korvi
