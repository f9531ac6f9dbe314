#include "korvi_shared/sales/vat_utils.h"

#include "korvi_shared/ledger/chart_of_accounts.h"

#include <QHash>

namespace korvi {

VatReportData VatUtils::generateData(const std::vector<Account>& accounts, const std::vector<JournalEntry>& entries) {
    QHash<QString, QString> numberOf;
    for (const Account& a : accounts) {
        if (a.id) numberOf.insert(*a.id, a.accountNo);
    }
    const QString output = QString::fromUtf8(system_accounts::kOutputVat);
    const QString input = QString::fromUtf8(system_accounts::kInputVat);
    VatReportData r;
    for (const JournalEntry& entry : entries) {
        for (const JournalEntryLine& line : entry.lines) {
            const auto it = numberOf.constFind(line.accountId);
            if (it == numberOf.constEnd()) continue;
            if (*it == output) {
                r.outputCredit += line.credit;
                r.outputDebit += line.debit;
            } else if (*it == input) {
                r.inputCredit += line.credit;
                r.inputDebit += line.debit;
            }
        }
    }
    r.outputVat = r.outputCredit - r.outputDebit;
    r.inputVat = r.inputDebit - r.inputCredit;
    r.netVat = r.outputVat - r.inputVat;
    return r;
}

}  // namespace korvi
