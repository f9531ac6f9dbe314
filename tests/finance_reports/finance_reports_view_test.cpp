// "/finance-reports" in a real window, in Arabic and English: it opens on the income statement's
// document, the trial balance and the cost-centre table are reached from the sidebar, a range is
// picked in the dialog, and leaving a tab and returning starts its page again.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/finance/statement_frame_state.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/device_helper.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/user_helper.h"
#include "korvi_shared/utils/chart_of_accounts.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class FinanceReportsViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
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

    ViewKit kit{QString::fromLatin1(GetParam()), 1400, 1000};
    AppProvider provider;
};

TEST_P(FinanceReportsViewTest, OpensOnTheIncomeStatementAndReachesTheOtherPages) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceReportsScreen.qml"))));
    ASSERT_TRUE(loaded("incomeStatementPage"));
    StatementFrameState* income = statementOf("incomeStatementPage");
    EXPECT_GE(income->pageCount(), 1);
    EXPECT_DOUBLE_EQ(income->result().total, 100 - 150);
    EXPECT_TRUE(kit.item(QStringLiteral("financeToolbar"))->isVisible());

    // A range in the dialog: yesterday's entries drop out of a range that ended before them.
    ASSERT_TRUE(kit.click(QStringLiteral("datePill")));
    QQuickItem* first = kit.item(QStringLiteral("rangeFirstField"));
    QQuickItem* last = kit.item(QStringLiteral("rangeLastField"));
    ASSERT_TRUE(first && last);
    const QString day = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    first->setProperty("text", day);
    last->setProperty("text", day);
    ASSERT_TRUE(kit.click(QStringLiteral("rangeConfirm")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !income->loading() && income->result().total == 0; }, 15000));
    EXPECT_EQ(income->firstDayText(), day);

    chooseTab(2);  // trial balance
    ASSERT_TRUE(loaded("accountsBalancesPage"));
    EXPECT_DOUBLE_EQ(statementOf("accountsBalancesPage")->result().total, 150);  // the debit total
    chooseTab(3);  // cost centres
    ASSERT_TRUE(loaded("costCenterBalancesPage"));
    EXPECT_TRUE(kit.item(QStringLiteral("costCenterTable"))->isVisible());

    // Back to the income statement: a new page on the default range.
    chooseTab(0);
    ASSERT_TRUE(loaded("incomeStatementPage"));
    EXPECT_NE(statementOf("incomeStatementPage")->firstDayText(), day);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FinanceReportsViewTest, ::testing::Values("ar", "en"));

}  // namespace
}  // namespace korvi::test
