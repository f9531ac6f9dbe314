// Employees headless: the three accounts numbered and written together (or not at all), renames
// that keep numbers and balances, the field checks, and the list's pages, order and search.
#include "korvi_pos/screens/finance/employee_form_state.h"
#include "korvi_pos/screens/finance/employees_list_state.h"
#include "tests/partner_screens/partner_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

class EmployeesTest : public PartnerFixture {
protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        logIn();
        form.setAppProviderObject(&provider);
        list.setAppProviderObject(&provider);
    }
    std::optional<Employee> addEmployee(const QString& name, const QString& idCard = QStringLiteral("1012345678")) {
        form.openForAdd();
        form.setName(name);
        form.setIdCardNo(idCard);
        return form.save();
    }
    qint64 under(const char* parentNo) {
        return db().queryValue("SELECT COUNT(*) FROM accounts WHERE parentNo = ?", Json::array({parentNo})).get<qint64>();
    }
    EmployeeFormState form;
    EmployeesListState list;
};

TEST_F(EmployeesTest, TheFirstEmployeeTakesThreeRelatedAccounts) {
    form.openForAdd();
    form.setName(QStringLiteral(" Ahmad "));
    form.setIdCardNo(QStringLiteral("1012345678"));
    form.setPhone(QStringLiteral("   "));
    form.typeSalary(QStringLiteral("4500"));
    form.typeAdvanceLimit(QStringLiteral("1000"));
    EXPECT_EQ(form.salary(), QStringLiteral("4,500"));
    const auto saved = form.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->account.accountNo, QStringLiteral("511001"));
    EXPECT_EQ(saved->account.name, QStringLiteral("Ahmad"));
    EXPECT_DOUBLE_EQ(saved->account.creditLimit, 4500);
    EXPECT_EQ(saved->account.phone, std::nullopt);  // blanks are no phone
    ASSERT_TRUE(saved->advancesAccount && saved->pettyExpensesAccount);
    EXPECT_EQ(saved->advancesAccount->accountNo, QStringLiteral("12801001"));
    EXPECT_EQ(saved->advancesAccount->name, QStringLiteral("مسحوبات Ahmad"));
    EXPECT_DOUBLE_EQ(saved->advancesAccount->creditLimit, 1000);
    EXPECT_EQ(saved->pettyExpensesAccount->accountNo, QStringLiteral("518001"));
    EXPECT_EQ(saved->pettyExpensesAccount->name, QStringLiteral("نثريات Ahmad"));
    EXPECT_EQ(saved->advancesAccount->relatedTo, saved->account.id);
    EXPECT_EQ(saved->pettyExpensesAccount->relatedTo, saved->account.id);
    EXPECT_EQ(saved->advancesAccount->taxNo, QStringLiteral("1012345678"));
    EXPECT_EQ(byNo("511001").type, byNo("511").type);

    // Saved again from the same form: the same three accounts, no second employee.
    ASSERT_TRUE(form.save());
    EXPECT_EQ(under("511"), 1);
    EXPECT_EQ(under("12801"), 1);
    EXPECT_EQ(under("518"), 1);
}

TEST_F(EmployeesTest, NumbersReuseTheLowestGap) {
    addAccount("511001", "511");
    addAccount("511003", "511");
    const auto saved = addEmployee(QStringLiteral("Sara"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->account.accountNo, QStringLiteral("511002"));
}

TEST_F(EmployeesTest, ARenameRenamesAllThreeAndKeepsNumbersAndBalances) {
    const auto first = addEmployee(QStringLiteral("Omar"));
    ASSERT_TRUE(first);
    post(first->account, 300);
    const double balance = storedBalance("511001");
    ASSERT_NE(balance, 0);
    ASSERT_TRUE(form.openForEdit(*first->account.id));
    EXPECT_EQ(form.title(), QStringLiteral("Update Employee"));
    EXPECT_EQ(form.name(), QStringLiteral("Omar"));
    form.setName(QStringLiteral("Omar Saleh"));
    const auto renamed = form.save();
    ASSERT_TRUE(renamed);
    EXPECT_EQ(byNo("511001").name, QStringLiteral("Omar Saleh"));
    EXPECT_EQ(byNo("12801001").name, QStringLiteral("مسحوبات Omar Saleh"));
    EXPECT_EQ(byNo("518001").name, QStringLiteral("نثريات Omar Saleh"));
    EXPECT_EQ(storedBalance("511001"), balance);
    EXPECT_EQ(under("511"), 1);
}

TEST_F(EmployeesTest, AnOlderEmployeeWithoutAnAdvanceAccountGetsOne) {
    addAccount("12801001", "12801");  // taken by someone else
    const Account older = addAccount("511001", "511");
    ASSERT_TRUE(form.openForEdit(*older.id));
    form.setIdCardNo(QStringLiteral("1000000001"));
    const auto saved = form.save();
    ASSERT_TRUE(saved && saved->advancesAccount);
    EXPECT_EQ(saved->advancesAccount->accountNo, QStringLiteral("12801002"));
    EXPECT_EQ(saved->account.accountNo, QStringLiteral("511001"));
}

TEST_F(EmployeesTest, ASaveFailingAtThePettyAccountLeavesNothing) {
    db().execute("DELETE FROM accounts WHERE accountNo = '518'");
    service->applicationStarted();
    QSignalSpy failed(&form, &EmployeeFormState::failed);
    EXPECT_FALSE(addEmployee(QStringLiteral("Lost")));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Error saving data"));
    EXPECT_EQ(under("511"), 0);
    EXPECT_EQ(under("12801"), 0);
    EXPECT_EQ(service->accounts.findByNo(QStringLiteral("511001")), nullptr);
    EXPECT_FALSE(form.saving());
    EXPECT_FALSE(form.editing());
    EXPECT_TRUE(operatorLog().contains(QStringLiteral("[createEmployee] the parent account 518 is missing")));
}

TEST_F(EmployeesTest, FieldChecks) {
    struct Case {
        const char* what;
        const char* name;
        const char* idCard;
        const char* salary;
        const char* advance;
        const char* nameError;
        const char* idError;
        const char* salaryError;
        const char* advanceError;
    };
    const char* req = "Required field";
    const char* amount = "Enter valid amount";
    const Case cases[] = {
        {"filled", "A", "1", "0.00", "0.00", "", "", "", ""},
        {"blank name and ID", "   ", " ", "0.00", "0.00", req, req, "", ""},
        {"empty amounts", "A", "1", "", "", "", "", req, req},
        {"two points", "A", "1", "1.2.3", "1.2.3", "", "", amount, amount},
        {"grouped salary", "A", "1", "12,500.75", "0.00", "", "", "", ""},
    };
    for (const Case& c : cases) {
        form.openForAdd();
        form.setName(QString::fromLatin1(c.name));
        form.setIdCardNo(QString::fromLatin1(c.idCard));
        form.setSalary(QString::fromLatin1(c.salary));
        form.setAdvanceLimit(QString::fromLatin1(c.advance));
        const bool ok = form.validate();
        EXPECT_EQ(ok, QString::fromLatin1(c.nameError).isEmpty() && QString::fromLatin1(c.salaryError).isEmpty() &&
                          QString::fromLatin1(c.idError).isEmpty() && QString::fromLatin1(c.advanceError).isEmpty())
            << c.what;
        EXPECT_EQ(form.nameError(), QString::fromLatin1(c.nameError)) << c.what;
        EXPECT_EQ(form.idCardNoError(), QString::fromLatin1(c.idError)) << c.what;
        EXPECT_EQ(form.salaryError(), QString::fromLatin1(c.salaryError)) << c.what;
        EXPECT_EQ(form.advanceLimitError(), QString::fromLatin1(c.advanceError)) << c.what;
    }
    EXPECT_EQ(under("511"), 0);
}

TEST_F(EmployeesTest, TheListPagesOrdersAndSearches) {
    for (int i = 1; i <= 25; ++i) {
        Account a;
        a.id = QStringLiteral("emp-%1").arg(i, 2, 10, QLatin1Char('0'));
        a.accountNo = QStringLiteral("511%1").arg(i, 3, 10, QLatin1Char('0'));
        a.parentNo = QStringLiteral("511");
        a.name = i == 7 ? QStringLiteral("Fahd 100%") : QStringLiteral("Employee %1").arg(i);
        a.taxNo = QStringLiteral("10000000%1").arg(i, 2, 10, QLatin1Char('0'));
        a.creditLimit = i * 100;
        a.balance = i == 2 ? -50 : 0;
        ASSERT_TRUE(service->accountHelper->createAccount(a));
    }
    list.loadData();
    EXPECT_EQ(list.order(), QStringLiteral("id ASC"));
    EXPECT_EQ(list.total(), 25);
    EXPECT_EQ(list.pageCount(), 3);
    const QVariantMap second = list.rows()[1].toMap();
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QStringLiteral("Employee 2"));
    EXPECT_EQ(second[QStringLiteral("balanceColor")].toString(), QStringLiteral("#F44336"));
    EXPECT_EQ(second[QStringLiteral("advanceText")].toString(), QStringLiteral("N/A"));
    EXPECT_EQ(second[QStringLiteral("advanceBalanceText")].toString(), QStringLiteral("N/A"));
    EXPECT_EQ(second[QStringLiteral("salaryText")].toString(), QStringLiteral("200.00"));
    list.choosePage(3);
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows()[0].toMap()[QStringLiteral("name")].toString(), QStringLiteral("Employee 25"));

    list.chooseOrder(QStringLiteral("creditLimit DESC"));
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.rows()[0].toMap()[QStringLiteral("name")].toString(), QStringLiteral("Employee 25"));
    const QStringList labels = {"Newest First", "Oldest First", "Name A-Z", "Name Z-A", "Salary (High to Low)", "Salary (Low to High)"};
    const QStringList values = {"id DESC", "id ASC", "name ASC", "name DESC", "creditLimit DESC", "creditLimit ASC"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.orderOptions()[i].toMap()[QStringLiteral("label")].toString(), labels[i]);
        EXPECT_EQ(list.orderOptions()[i].toMap()[QStringLiteral("value")].toString(), values[i]);
    }

    struct Search {
        const char* text;
        qint64 total;
    };
    for (const Search& s : {Search{"Employee 1", 11}, Search{"0000012", 1}, Search{"%", 1}, Search{"_", 0}}) {
        list.setSearch(QString::fromLatin1(s.text));
        EXPECT_EQ(list.total(), s.total) << s.text;
    }
}

}  // namespace
}  // namespace korvi::test
