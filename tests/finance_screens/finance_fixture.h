#pragma once
// The finance screens' states over a fresh korvi.db: a device with the default chart, the
// central state, a logged-in accountant and an alert sink.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/database/database_service_lock.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/ledger/accounting_fixture.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {

class FinanceFixture : public AccountingFixture {
protected:
    void SetUp() override {
        AccountingFixture::SetUp();
        alerts = std::make_shared<AlertCapture>();
        AlertStack::install(alerts);
        provider.init(*service, *shared);
    }
    void TearDown() override {
        AlertStack::install(nullptr);
        AccountingFixture::TearDown();
    }

    User logIn(const QString& name = QStringLiteral("Mona"),
               const QStringList& roles = {QStringLiteral("bonds"), QStringLiteral("receipt"), QStringLiteral("suppliers")}) {
        User u = makeUser(name.toLower(), name);
        u.roles = roles;
        const auto stored = service->userHelper->createUser(u);
        EXPECT_TRUE(stored.has_value());
        provider.setUser(*stored);
        return *stored;
    }

    // A posting account stored under `parentNo` with the given type, subtype and balance row.
    Account addAccount(const QString& accountNo, const QString& parentNo, const QString& subType = QStringLiteral("budget"),
                       const QString& type = QStringLiteral("debtor"), double balance = 0, bool primary = false) {
        Account a;
        a.accountNo = accountNo;
        a.name = QStringLiteral("Account ") + accountNo;
        a.parentNo = parentNo;
        a.type = type;
        a.subType = subType;
        a.isPrimary = primary;
        a.balance = balance;
        a.id = QStringLiteral("acc-") + accountNo;
        return *service->accountHelper->createAccount(a);
    }

    std::shared_ptr<AlertCapture> alerts;
    AppProvider provider;
};

}  // namespace korvi::test
