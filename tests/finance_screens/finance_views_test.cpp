// The finance screens in a real window, in Arabic and English, driven by keys and clicks: a
// voucher saved from "/bond", the ledger list searched and an entry viewed on "/bonds", and the
// accounts tree on "/finance" opened, a sub-account added and a refused delete.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/user_helper.h"
#include "korvi_shared/utils/chart_of_accounts.h"
#include "tests/home/home_fixture.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

class FinanceViewTest : public ::testing::TestWithParam<const char*> {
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
        router.setTable(&routes);
        TitleBarSession::instance().attach(&provider, &router);
        kit.setContextProperty("appProvider", &provider);
        kit.setContextProperty("router", &router);
        kit.setContextProperty("messageBar", &bar);
        User u;
        u.name = QStringLiteral("Mona");
        u.username = QStringLiteral("mona");
        u.password = QStringLiteral("secret-1");
        u.roles = {QStringLiteral("bonds"), QStringLiteral("receipt"), QStringLiteral("suppliers")};
        provider.setUser(kit.database().userHelper->createUser(u));
    }
    void TearDown() override { TitleBarSession::instance().attach(nullptr, nullptr); }

    QQuickItem* load(const char* page) {
        return kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/") + QString::fromLatin1(page)));
    }
    QObject* inside(const char* parent, const char* child) { return findObject(kit.item(QString::fromLatin1(parent)), QString::fromLatin1(child)); }
    void typeInto(QQuickItem* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        kit.click(field);
        // A field inside a popup takes the focus the popup hands it.
        if (!ViewKit::waitFor([&] { return field->hasActiveFocus(); }, 500)) QMetaObject::invokeMethod(field, "forceActiveFocus");
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->hasActiveFocus(); }));
        kit.type(text);
    }
    qint64 count(const char* sql) { return kit.database().database().queryValue(sql).get<qint64>(); }
    const Account& account(const char* no) { return *kit.database().accounts.findByNo(QString::fromLatin1(no)); }

    ViewKit kit{QString::fromLatin1(GetParam()), 1400, 1000};
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

TEST_P(FinanceViewTest, AVoucherIsTypedAndSaved) {
    ASSERT_TRUE(load("BondScreen.qml"));
    typeInto(qobject_cast<QQuickItem*>(inside("fromPicker", "accountField")), QStringLiteral("12101"));
    kit.key(Qt::Key_Return);
    typeInto(qobject_cast<QQuickItem*>(inside("toPicker", "accountField")), QStringLiteral("12201"));
    kit.key(Qt::Key_Return);
    QObject* state = kit.object(QStringLiteral("voucherState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("fromAccount").toMap()[QStringLiteral("accountNo")], QStringLiteral("12101"));
    EXPECT_EQ(state->property("toAccount").toMap()[QStringLiteral("accountNo")], QStringLiteral("12201"));
    QQuickItem* amount = kit.item(QStringLiteral("amountField"));
    typeInto(amount, QString());
    kit.key(Qt::Key_End);
    kit.type(QStringLiteral("125"));
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("1.25"));
    EXPECT_TRUE(kit.item(QStringLiteral("balanceWarning"))->isVisible());  // the cash box holds 0
    ASSERT_TRUE(kit.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM journal_entries") == 1; }));
    EXPECT_EQ(kit.database().database().queryValue("SELECT type FROM journal_entries").get<std::string>(), "cash_transfer");
    EXPECT_TRUE(bar.isShown());
    EXPECT_TRUE(bar.text().contains(QStringLiteral("000000001")));
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("0.00"));

    // The compound kind: its own form, "Save & Print" gone.
    ASSERT_TRUE(kit.click(QStringLiteral("chip_compound")));
    EXPECT_FALSE(kit.item(QStringLiteral("saveAndPrintButton"))->isVisible());
    EXPECT_TRUE(kit.item(QStringLiteral("lineDebit_1"))->isVisible());
    ASSERT_TRUE(kit.click(QStringLiteral("addLineButton")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("lineDebit_2")) != nullptr; }));
}

TEST_P(FinanceViewTest, TheLedgerListIsSearchedAndAnEntryViewed) {
    JournalEntryHelper& journal = *kit.database().journalEntryHelper;
    for (int i = 1; i <= 13; ++i) {
        JournalEntry e;
        e.serialNo = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
        e.date = e.createdAt = DateTime::fromCivil(2024, 5, i, 10);
        e.type = i == 13 ? QStringLiteral("cash_in") : QStringLiteral("manual");
        e.user = QStringLiteral("u");
        e.userName = QStringLiteral("Mona");
        e.lines = {JournalEntryLine::makeDebit(*account("12101").id, account("12101").name, QStringLiteral("12101"), 10),
                   JournalEntryLine::makeCredit(*account("31").id, account("31").name, QStringLiteral("31"), 10)};
        ASSERT_TRUE(journal.createJournalEntry(e));
    }
    ASSERT_TRUE(load("BondsScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("bondRow_11")) != nullptr; }));
    EXPECT_TRUE(kit.item(QStringLiteral("bondsPaginator"))->isVisible());
    typeInto(kit.item(QStringLiteral("searchField")), QStringLiteral("cash"));
    QObject* list = kit.object(QStringLiteral("vouchersListState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("total").toInt() == 1; })) << list->property("searchText").toString().toStdString() << " " << list->property("total").toInt();
    ASSERT_TRUE(ViewKit::waitFor([&] {
        QQuickItem* row = kit.item(QStringLiteral("bondRow_0"));
        return kit.item(QStringLiteral("bondRow_1")) == nullptr && row && row->isVisible() &&
               row->property("modelData").toMap()[QStringLiteral("serialNo")] == QStringLiteral("000000013");
    }));
    ASSERT_TRUE(kit.click(QStringLiteral("viewButton_0")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("viewSerial")) && kit.item(QStringLiteral("viewSerial"))->isVisible(); }));
    EXPECT_EQ(kit.item(QStringLiteral("viewSerial"))->property("text").toString(), QStringLiteral("000000013"));
    EXPECT_TRUE(kit.item(QStringLiteral("balanceMark"))->property("text").toString().contains(kit.locale().s().balancedShort()));
    ASSERT_TRUE(kit.click(QStringLiteral("printButton")));  // no printer: the amber note
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("viewMessage"))->property("text").toString() == QStringLiteral("لم يتم إعداد طابعة"); }));
}

TEST_P(FinanceViewTest, TheTreeOpensAddsAndRefusesADelete) {
    // A zero-balance leaf that journal lines name: the row offers delete, the store refuses.
    Account used;
    used.id = QStringLiteral("used");
    used.accountNo = QStringLiteral("12102");
    used.name = QStringLiteral("Old till");
    used.parentNo = QStringLiteral("121");
    used.type = QStringLiteral("debtor");
    used.subType = QStringLiteral("budget");
    ASSERT_TRUE(kit.database().accountHelper->createAccount(used));
    JournalEntryHelper& journal = *kit.database().journalEntryHelper;
    for (bool back : {false, true}) {
        JournalEntry e;
        e.serialNo = back ? QStringLiteral("000000002") : QStringLiteral("000000001");
        e.date = e.createdAt = DateTime::now();
        e.type = QStringLiteral("manual");
        e.user = e.userName = QStringLiteral("Mona");
        const Account& till = account("12101");
        e.lines = {JournalEntryLine::makeDebit(back ? *till.id : QStringLiteral("used"), QStringLiteral("x"), QStringLiteral("x"), 5),
                   JournalEntryLine::makeCredit(back ? QStringLiteral("used") : *till.id, QStringLiteral("x"), QStringLiteral("x"), 5)};
        ASSERT_TRUE(journal.createJournalEntry(e));
    }

    ASSERT_TRUE(load("FinanceScreen.qml"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_1")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_1")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_12")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_12")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("add_121")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("add_121")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("accountNameField")) && kit.item(QStringLiteral("accountNameField"))->isVisible(); }));
    EXPECT_EQ(kit.item(QStringLiteral("accountNoField"))->property("text").toString(), QStringLiteral("121001"));
    typeInto(kit.item(QStringLiteral("accountNameField")), QStringLiteral("Till 2"));
    typeInto(kit.item(QStringLiteral("openingField")), QString());
    kit.key(Qt::Key_End);
    kit.type(QStringLiteral("5000"));
    ASSERT_TRUE(kit.click(QStringLiteral("saveAccount")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return count("SELECT COUNT(*) FROM accounts WHERE accountNo = '121001'") == 1; }));
    EXPECT_DOUBLE_EQ(account("121001").balance, 50);
    ASSERT_TRUE(kit.click(QStringLiteral("treeRow_121")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("treeRow_121001")) != nullptr; }));
    EXPECT_EQ(kit.item(QStringLiteral("balance_121001"))->property("shown").toString(), QStringLiteral("50.00"));
    EXPECT_EQ(kit.item(QStringLiteral("delete_121001")), nullptr);  // a balance: no delete offered

    ASSERT_TRUE(kit.click(QStringLiteral("delete_12102")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("deleteConfirm")) && kit.item(QStringLiteral("deleteConfirm"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return bar.isShown() && bar.text().contains(kit.locale().s().accountHasEntries()); }, 4000))
        << bar.text().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE id = 'used'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, FinanceViewTest, ::testing::Values("en", "ar"));

}  // namespace
}  // namespace korvi::test
