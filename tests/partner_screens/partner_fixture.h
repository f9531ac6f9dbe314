#pragma once
// Customers and suppliers over a fresh korvi.db with the default chart: partners stored under a
// control account with the contact fields the lists search, and the operator's log.
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/finance_screens/finance_fixture.h"

#include <QFile>

namespace korvi::test {

class PartnerFixture : public FinanceFixture {
protected:
    Account addPartner(const QString& accountNo, const QString& parentNo, const QString& name,
                       const std::optional<QString>& phone = std::nullopt, const std::optional<QString>& taxNo = std::nullopt,
                       double balance = 0) {
        Account a;
        a.id = QStringLiteral("p-") + accountNo;
        a.accountNo = accountNo;
        a.parentNo = parentNo;
        a.name = name;
        a.type = QStringLiteral("debtor");
        a.subType = QStringLiteral("budget");
        a.phone = phone;
        a.taxNo = taxNo;
        a.balance = balance;
        return *service->accountHelper->createAccount(a);
    }
    // A manual entry moving `amount` from the partner's account to "31".
    void post(const Account& partner, double amount) {
        JournalEntry e;
        e.serialNo = QStringLiteral("%1").arg(++_entries, 9, 10, QLatin1Char('0'));
        e.date = e.createdAt = DateTime::fromCivil(2024, 5, 1, 10);
        e.type = QStringLiteral("manual");
        e.user = QStringLiteral("u");
        e.userName = QStringLiteral("Mona");
        e.lines = {JournalEntryLine::makeDebit(*partner.id, partner.name, partner.accountNo, amount),
                   JournalEntryLine::makeCredit(*byNo("31").id, byNo("31").name, QStringLiteral("31"), amount)};
        ASSERT_TRUE(service->journalEntryHelper->createJournalEntry(e));
    }
    QString operatorLog() {
        QFile f(env.file("app_log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    int _entries = 0;
};

}  // namespace korvi::test
