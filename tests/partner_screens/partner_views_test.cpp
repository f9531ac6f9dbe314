// "/customers" and "/suppliers" in a real window, in English and Arabic, driven by keys and
// clicks: search, order and page; a customer added with a VAT number and a full address through
// the address editor, edited; a refused delete saying why; a supplier added once.
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/finance/employee_form_state.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/stocktake/stocktake_registration.h"
#include "korvi_pos/shell/route_table.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/ledger/chart_of_accounts.h"
#include "tests/finance_screens/finance_view_world.h"
#include "tests/home/home_fixture.h"
#include "tests/support/screens_dir.h"
#include "tests/support/view_kit.h"

#include <QQuickItem>
#include <QQuickView>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// A window over a fresh korvi.db with the default chart, the central state and a message bar.
class PartnerWorld {
public:
    explicit PartnerWorld(const char* language) : kit(QString::fromLatin1(language), 1400, 900) {
        prepareFinanceWindow(kit, provider, router, routes, bar);
        registerStocktakeProductionTypes();
    }
    ~PartnerWorld() { TitleBarSession::instance().attach(nullptr, nullptr); }

    void seedCustomers(int n) {
        kit.database().database().transaction([&] {
            for (int i = 1; i <= n; ++i) {
                Account a;
                a.id = QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'));
                a.accountNo = QStringLiteral("1250%1").arg(i);
                a.parentNo = QStringLiteral("125");
                a.name = i == 5 ? QStringLiteral("Souq 55") : QStringLiteral("Customer %1").arg(i);
                a.type = QStringLiteral("debtor");
                a.subType = QStringLiteral("budget");
                kit.database().database().insertRow("accounts", a.toMap());
            }
        });
        kit.database().applicationStarted();
    }
    QObject* partners() { return kit.object(QStringLiteral("partnersState")); }
    qint64 total() { return partners()->property("total").toLongLong(); }
    void typeInto(const QString& objectName, const QString& text) {
        QQuickItem* field = kit.item(objectName);
        ASSERT_NE(field, nullptr) << objectName.toStdString();
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->isVisible(); }));
        kit.click(field);
        if (!ViewKit::waitFor([&] { return field->hasActiveFocus(); }, 500)) QMetaObject::invokeMethod(field, "forceActiveFocus");
        ASSERT_TRUE(ViewKit::waitFor([&] { return field->hasActiveFocus(); }));
        kit.key(Qt::Key_A, Qt::ControlModifier);
        kit.key(Qt::Key_Backspace);
        kit.type(text);
    }
    bool shown(const char* objectName) {
        return ViewKit::waitFor([&] {
            QQuickItem* item = kit.item(QString::fromLatin1(objectName));
            return item && item->isVisible();
        });
    }
    // The list has read the page of its last search: each key typed starts a read on a worker, and
    // a row clicked before the last answer came would be rebuilt under the click.
    bool settledOn(const QString& search) {
        return ViewKit::waitFor([&] {
            return partners()->property("search").toString() == search && !partners()->property("loading").toBool();
        });
    }
    const Account* stored(const char* no) { return kit.database().accounts.findByNo(QString::fromLatin1(no)); }
    // Fills the form's address through the address editor.
    void enterAddress() {
        ASSERT_TRUE(kit.click(QStringLiteral("accountFormAddress")));
        ASSERT_TRUE(shown("address.buildingNo"));
        typeInto(QStringLiteral("address.buildingNo"), QStringLiteral("1234"));
        typeInto(QStringLiteral("address.streetName"), QStringLiteral("King Fahd Rd"));
        typeInto(QStringLiteral("address.district"), QStringLiteral("Olaya"));
        typeInto(QStringLiteral("address.city"), QStringLiteral("Riyadh"));
        typeInto(QStringLiteral("address.postalCode"), QStringLiteral("12345"));
        kit.key(Qt::Key_Return);
        ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("address.buildingNo")) == nullptr; }));
    }

    ViewKit kit;
    RouteTable routes = everyRouteHasAPage();
    AppProvider provider;
    MessageBarModel bar;
    Router router{[this]() -> const User* { return provider.user() ? &*provider.user() : nullptr; }};
};

class PartnerViewTest : public ::testing::TestWithParam<const char*>, protected PartnerWorld {
protected:
    PartnerViewTest() : PartnerWorld(GetParam()) {}
};

TEST_P(PartnerViewTest, CustomersAreSearchedOrderedPagedAddedEditedAndARefusedDeleteSaysWhy) {
    seedCustomers(13);
    // Customer 1 is named by a journal entry: the ledger keeps it.
    const Account& used = *stored("12501");
    JournalEntry e;
    e.serialNo = QStringLiteral("000000001");
    e.date = e.createdAt = DateTime::now();
    e.type = QStringLiteral("manual");
    e.user = e.userName = QStringLiteral("Mona");
    e.lines = {JournalEntryLine::makeDebit(*used.id, used.name, used.accountNo, 5),
               JournalEntryLine::makeCredit(*stored("31")->id, QStringLiteral("x"), QStringLiteral("31"), 5)};
    ASSERT_TRUE(kit.database().journalEntryHelper->createJournalEntry(e));

    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/CustomersScreen.qml"))));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 13; }));
    EXPECT_EQ(kit.item(QStringLiteral("partnersTotal"))->property("text").toString(), kit.locale().s().total() + QStringLiteral(": 13"));
    EXPECT_TRUE(kit.item(QStringLiteral("partnersAdd"))->isVisible());
    // Newest first: customer 13 heads page 1; page 2 holds customer 1 alone.
    EXPECT_EQ(partners()->property("rows").toList().first().toMap()[QStringLiteral("accountNo")].toString(), QStringLiteral("125013"));
    ASSERT_TRUE(kit.click(QStringLiteral("page_2")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return partners()->property("rows").toList().size() == 1; }));

    // The search box has the focus on opening.
    kit.type(QStringLiteral("55"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 1; }));
    EXPECT_EQ(partners()->property("page").toInt(), 1);
    typeInto(QStringLiteral("partnersSearch"), QString());
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 13; }));

    // The order menu by keys: the next entry is "Oldest First".
    QQuickItem* order = kit.item(QStringLiteral("partnersOrder"));
    QMetaObject::invokeMethod(order, "forceActiveFocus");
    kit.key(Qt::Key_Down);
    ASSERT_TRUE(ViewKit::waitFor([&] { return partners()->property("order").toString() == QStringLiteral("id ASC"); }));
    // The page in the new order comes from a worker.
    EXPECT_TRUE(ViewKit::waitFor([&] {
        return !partners()->property("loading").toBool() &&
               partners()->property("rows").toList().first().toMap()[QStringLiteral("accountNo")].toString() == QStringLiteral("12501");
    }));

    // A customer with a VAT number and a full address.
    ASSERT_TRUE(kit.click(QStringLiteral("partnersAdd")));
    ASSERT_TRUE(shown("accountFormName"));
    EXPECT_EQ(kit.item(QStringLiteral("accountFormTitle"))->property("text").toString(),
              kit.locale().s().addCustomer());
    typeInto(QStringLiteral("accountFormName"), QStringLiteral("Al Noor Trading"));
    typeInto(QStringLiteral("accountFormPhone"), QStringLiteral("0551234567"));
    typeInto(QStringLiteral("accountFormTaxNo"), QStringLiteral("300000000000003"));
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormSave")));  // no address yet: refused
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("accountFormAddressError"))->isVisible(); }));
    EXPECT_EQ(stored("125014"), nullptr);
    enterAddress();
    typeInto(QStringLiteral("accountFormCreditLimit"), QStringLiteral("1500"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("125014") != nullptr; }));
    EXPECT_EQ(stored("125014")->taxNo, QStringLiteral("300000000000003"));
    EXPECT_EQ(stored("125014")->address, QStringLiteral("1234, King Fahd Rd, Olaya, Riyadh, 12345, SA"));
    EXPECT_DOUBLE_EQ(stored("125014")->creditLimit, 1500);
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 14; }));
    EXPECT_TRUE(bar.isShown());

    // Found and edited from its row.
    typeInto(QStringLiteral("partnersSearch"), QStringLiteral("Noor"));
    ASSERT_TRUE(settledOn(QStringLiteral("Noor")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 1; }));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("edit_125014")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("edit_125014")));
    ASSERT_TRUE(shown("accountFormName"));
    EXPECT_EQ(kit.item(QStringLiteral("accountFormName"))->property("text").toString(), QStringLiteral("Al Noor Trading"));
    typeInto(QStringLiteral("accountFormName"), QStringLiteral("Al Noor Co"));
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("125014")->name == QStringLiteral("Al Noor Co"); }));
    EXPECT_EQ(stored("125014")->accountNo, QStringLiteral("125014"));

    // A delete the ledger refuses: the reason is shown and the customer stays.
    typeInto(QStringLiteral("partnersSearch"), QStringLiteral("12501"));
    ASSERT_TRUE(settledOn(QStringLiteral("12501")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("delete_12501")) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("delete_12501")));
    ASSERT_TRUE(shown("deleteConfirm"));
    ASSERT_TRUE(kit.click(QStringLiteral("deleteConfirm")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return bar.isShown() && bar.text() == kit.locale().s().accountHasEntries(); }, 4000))
        << bar.text().toStdString();
    EXPECT_NE(stored("12501"), nullptr);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PartnerViewTest, ASupplierIsAdded) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/SuppliersScreen.qml"))));
    ASSERT_TRUE(shown("partnersEmptyAdd"));  // nothing yet: the empty panel offers the form
    // The empty panel and the form's title are texts of their own, not "Add" glued to a noun.
    EXPECT_EQ(kit.item(QStringLiteral("partnersTable"))->property("emptyTitle").toString(), kit.locale().s().noSuppliersFound());
    EXPECT_EQ(kit.item(QStringLiteral("partnersTable"))->property("emptyMessage").toString(), kit.locale().s().startByAddingSupplier());
    ASSERT_TRUE(kit.click(QStringLiteral("partnersEmptyAdd")));
    ASSERT_TRUE(shown("accountFormName"));
    EXPECT_EQ(kit.item(QStringLiteral("accountFormTitle"))->property("text").toString(),
              kit.locale().s().addSupplier());
    // Saved without a name: the name's message shows, and goes once a name is typed.
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormSave")));
    ASSERT_TRUE(shown("accountFormNameError"));
    typeInto(QStringLiteral("accountFormName"), QStringLiteral("Gulf Supplies"));
    EXPECT_TRUE(ViewKit::waitFor([&] { return !kit.item(QStringLiteral("accountFormNameError"))->isVisible(); }));
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("21101") != nullptr; }));
    EXPECT_EQ(stored("21101")->parentNo, QStringLiteral("211"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return total() == 1; }));

    // A supplier stored elsewhere while the form is open shows once the form is cancelled.
    ASSERT_TRUE(kit.click(QStringLiteral("partnersAdd")));
    ASSERT_TRUE(shown("accountFormCancel"));
    Account other;
    other.accountNo = QStringLiteral("21199");
    other.parentNo = QStringLiteral("211");
    other.name = QStringLiteral("From the purchase screen");
    ASSERT_TRUE(kit.database().accountHelper->createAccount(other));
    ASSERT_TRUE(kit.click(QStringLiteral("accountFormCancel")));
    EXPECT_TRUE(ViewKit::waitFor([&] { return total() == 2; }));
    EXPECT_EQ(stored("21102"), nullptr);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PartnerViewTest, WithoutItsControlAccountTheListOffersNoAdd) {
    kit.database().database().execute("DELETE FROM accounts WHERE accountNo = '125'");
    kit.database().applicationStarted();
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/CustomersScreen.qml"))));
    ASSERT_TRUE(shown("emptyTitle"));
    EXPECT_FALSE(kit.item(QStringLiteral("partnersAdd"))->isVisible());
    EXPECT_EQ(kit.item(QStringLiteral("partnersEmptyAdd")), nullptr);
}

TEST_P(PartnerViewTest, TheFinanceHubOpensOnTheTreeAndItsEmployeesTabAddsEditsAndRenames) {
    ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceScreen.qml"))));
    ASSERT_TRUE(shown("accountsTreePage"));
    QObject* hub = kit.object(QStringLiteral("financeHub"));
    EXPECT_EQ(hub->property("selectedIndex").toInt(), 0);
    EXPECT_FALSE(hub->property("selectedPeriod").isValid());

    ASSERT_TRUE(kit.click(QStringLiteral("navRow_3")));
    ASSERT_TRUE(shown("employeesPage"));
    EXPECT_EQ(hub->property("selectedIndex").toInt(), 3);
    ASSERT_TRUE(shown("employeesEmptyAdd"));
    // Its own text, not a plural noun glued after "your first".
    EXPECT_EQ(kit.item(QStringLiteral("employeesTable"))->property("emptyMessage").toString(),
              GetParam() == std::string("ar") ? QStringLiteral("ابدأ بإضافة أول موظف لك") : QStringLiteral("Start by adding your first employee"));
    ASSERT_TRUE(kit.click(QStringLiteral("addEmployeeButton")));
    ASSERT_TRUE(shown("employeeName"));
    typeInto(QStringLiteral("employeeName"), QStringLiteral("Khalid"));
    typeInto(QStringLiteral("employeeIdCard"), QStringLiteral("1012345678"));
    typeInto(QStringLiteral("employeeSalary"), QStringLiteral("3000"));
    ASSERT_TRUE(kit.click(QStringLiteral("employeeSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("511001") != nullptr; }));
    EXPECT_DOUBLE_EQ(stored("511001")->creditLimit, 3000);
    ASSERT_NE(stored("12801001"), nullptr);
    ASSERT_NE(stored("518001"), nullptr);
    QObject* list = kit.object(QStringLiteral("employeesState"));
    ASSERT_TRUE(ViewKit::waitFor([&] { return list->property("total").toInt() == 1; }));

    const QString id = *stored("511001")->id;
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("editEmployee_") + id) != nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("editEmployee_") + id));
    ASSERT_TRUE(shown("employeeName"));
    EXPECT_EQ(kit.item(QStringLiteral("employeeName"))->property("text").toString(), QStringLiteral("Khalid"));
    typeInto(QStringLiteral("employeeName"), QStringLiteral("Khalid Omar"));
    ASSERT_TRUE(kit.click(QStringLiteral("employeeSave")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return stored("12801001")->name == QStringLiteral("مسحوبات Khalid Omar"); }));
    EXPECT_EQ(stored("511001")->name, QStringLiteral("Khalid Omar"));
    EXPECT_EQ(stored("518001")->name, QStringLiteral("نثريات Khalid Omar"));
    EXPECT_EQ(list->property("total").toInt(), 1);

    // The previous-periods page hands a period over: the close tab, third in the sidebar, is
    // shown with it; leaving and coming back keeps it.
    const QVariantMap period{{QStringLiteral("id"), QStringLiteral("fp-1")}, {QStringLiteral("status"), QStringLiteral("open")}};
    ASSERT_TRUE(QMetaObject::invokeMethod(hub, "closePeriod", Q_ARG(QVariant, period)));
    EXPECT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("navRow_2"))->property("current").toBool(); }));
    EXPECT_FALSE(kit.item(QStringLiteral("navRow_3"))->property("current").toBool());
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_0")));
    ASSERT_TRUE(shown("accountsTreePage"));
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_2")));
    EXPECT_EQ(hub->property("selectedPeriod").toMap(), period);

    // The production tabs show the work orders and the production lines.
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_4")));
    ASSERT_TRUE(shown("workOrdersPage"));
    ASSERT_TRUE(kit.click(QStringLiteral("navRow_5")));
    ASSERT_TRUE(shown("productionLinesPage"));
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PartnerViewTest, ::testing::Values("en", "ar"));

// scripts/screens partner-pages: the customers with contact details and balances, the form with
// its messages, and the suppliers' empty list, in both languages.
TEST(Screens, RenderPartnerPages) {
    const QString outDir = screensDir(QStringLiteral("partner-pages"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens partner-pages";
    for (const char* language : {"ar", "en"}) {
        PartnerWorld w(language);
        w.seedCustomers(14);
        SqliteDatabase& db = w.kit.database().database();
        db.execute("UPDATE accounts SET phone = '0551234567', taxNo = '300000000000003', "
                   "address = '1234, King Fahd Rd, Olaya, Riyadh, 12345, SA', creditLimit = 1500, balance = 2750.5 WHERE accountNo = '125013'");
        db.execute("UPDATE accounts SET balance = -120, name = 'مؤسسة النور للتجارة' WHERE accountNo = '125012'");
        w.kit.database().applicationStarted();
        const auto shoot = [&](const char* name) {
            QTest::qWait(700);
            EXPECT_TRUE(w.kit.view().grabWindow().save(
                QDir(outDir).filePath(QStringLiteral("partners-%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
        };
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/CustomersScreen.qml"))));
        ASSERT_TRUE(w.kit.show());
        shoot("customers");
        ASSERT_TRUE(w.kit.click(QStringLiteral("partnersAdd")));
        ASSERT_TRUE(w.shown("accountFormName"));
        w.typeInto(QStringLiteral("accountFormPhone"), QStringLiteral("05512"));
        w.typeInto(QStringLiteral("accountFormTaxNo"), QStringLiteral("300000000000003"));
        ASSERT_TRUE(w.kit.click(QStringLiteral("accountFormSave")));
        shoot("customer-form");
    }
    for (const char* language : {"ar", "en"}) {
        PartnerWorld w(language);
        EmployeeFormState form;
        form.setAppProviderObject(&w.provider);
        for (const char* name : {"Khalid Omar", "سارة أحمد", "Fahd"}) {
            form.openForAdd();
            form.setName(QString::fromUtf8(name));
            form.setIdCardNo(QStringLiteral("1012345678"));
            form.typeSalary(QStringLiteral("4500"));
            ASSERT_TRUE(form.save());
        }
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceScreen.qml"))));
        ASSERT_TRUE(w.kit.show());
        ASSERT_TRUE(w.kit.click(QStringLiteral("navRow_3")));
        QTest::qWait(900);
        EXPECT_TRUE(w.kit.view().grabWindow().save(
            QDir(outDir).filePath(QStringLiteral("partners-finance-employees-%1.png").arg(QString::fromLatin1(language)))));
        ASSERT_TRUE(w.kit.click(QStringLiteral("addEmployeeButton")));
        QTest::qWait(700);
        EXPECT_TRUE(w.kit.view().grabWindow().save(
            QDir(outDir).filePath(QStringLiteral("partners-employee-form-%1.png").arg(QString::fromLatin1(language)))));
    }
    for (const char* language : {"ar", "en"}) {
        PartnerWorld w(language);
        ASSERT_TRUE(w.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/SuppliersScreen.qml"))));
        ASSERT_TRUE(w.kit.show());
        QTest::qWait(700);
        EXPECT_TRUE(w.kit.view().grabWindow().save(
            QDir(outDir).filePath(QStringLiteral("partners-suppliers-%1.png").arg(QString::fromLatin1(language)))));
    }
}

}  // namespace
}  // namespace korvi::test
