#pragma once
// "/finance-reports" in a real window over the seeded chart, a reports user and two entries of
// yesterday: the world the hub's view tests and screenshots start from.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/finance/statement_frame_state.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {

class FinanceReportsWorld {
public:
    explicit FinanceReportsWorld(const char* language) : kit(QString::fromLatin1(language), 1400, 1000) {}

    void setUpWorld() {
        installUiKit(kit.view().engine());
        registerFinanceTypes();
        DatabaseService& db = kit.database();
        Device device;
        device.uuid = QStringLiteral("dev");
        device.shopName = QStringLiteral("Shop");
        device.currentJournalEntry = QStringLiteral("000000000");
        db.deviceHelper->createDevice(device);
        db.initDevice();
        db.database().transaction([&] {
            for (const auto& seed : kDefaultChartOfAccounts) db.database().insertRow("accounts", accountFromSeed(seed).toMap());
        });
        db.applicationStarted();
        provider.init(db, kit.settings(), &kit.locale());
        kit.setContextProperty("appProvider", &provider);
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("reports")};
        provider.setUser(db.userHelper->createUser(u));
        post(DateTime::now().addDays(-1), 100, "12101", "421");
        post(DateTime::now().addDays(-1), 150, "512", "12101");
    }
    void post(const DateTime& date, double amount, const char* debitNo, const char* creditNo) {
        DatabaseService& db = kit.database();
        const Account d = *db.accounts.findByNo(QString::fromLatin1(debitNo)), c = *db.accounts.findByNo(QString::fromLatin1(creditNo));
        JournalEntry e;
        e.date = e.createdAt = date;
        e.type = QStringLiteral("manual");
        e.lines = {JournalEntryLine::makeDebit(*d.id, d.name, d.accountNo, amount),
                   JournalEntryLine::makeCredit(*c.id, c.name, c.accountNo, amount)};
        ASSERT_TRUE(db.journalEntryHelper->createJournalEntry(e));
    }
    StatementFrameState* statementOf(const char* pageName) {
        QObject* page = kit.object(QString::fromLatin1(pageName));
        return page ? qobject_cast<StatementFrameState*>(page->property("statement").value<QObject*>()) : nullptr;
    }
    bool loaded(const char* pageName) {
        return ViewKit::waitFor([&] {
            StatementFrameState* s = statementOf(pageName);
            return s && !s->loading() && s->hasDocument();
        }, 15000);
    }
    void chooseTab(int position) {
        QObject* hub = kit.object(QStringLiteral("financeReportsHub"));
        ASSERT_TRUE(hub);
        // The sidebar's item of that place.
        const QString name = QStringLiteral("navRow_%1").arg(position);
        if (!kit.click(name)) QMetaObject::invokeMethod(hub, "selectShown", Q_ARG(int, position));
    }

    ViewKit kit;
    AppProvider provider;
};

}  // namespace korvi::test
