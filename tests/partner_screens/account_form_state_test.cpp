// The customer / supplier form headless: numbering as a table of cases, a number taken between
// the check and the insert, the 1000-try limit, the field checks, the look by parent and
// editing that leaves the number and balance alone.
#include "korvi_pos/screens/finance/account_form_state.h"
#include "korvi_pos/screens/finance/account_columns.h"
#include "korvi_shared/utils/address.h"
#include "tests/partner_screens/partner_fixture.h"

#include <QSignalSpy>

namespace korvi::test {
namespace {

const QString kFullAddress = QStringLiteral("1234, King Fahd Rd, Olaya, Riyadh, 12345, Saudi Arabia");

class AccountFormTest : public PartnerFixture {
protected:
    void SetUp() override {
        PartnerFixture::SetUp();
        logIn();
        form.setAppProviderObject(&provider);
    }
    void openNewCustomer() { ASSERT_TRUE(form.openForAdd(idOf("125"))); }
    std::optional<Account> addCustomer(const QString& name) {
        openNewCustomer();
        form.setName(name);
        return form.save();
    }
    // `n` partners under `parentNo` stored directly, numbered as `number(i)`.
    void fill(const char* parentNo, int n, const std::function<QString(int)>& number) {
        db().transaction([&] {
            for (int i = 1; i <= n; ++i) {
                Account a;
                a.id = QStringLiteral("fill-%1").arg(i);
                a.accountNo = number(i);
                a.parentNo = QString::fromLatin1(parentNo);
                a.name = a.accountNo;
                db().insertRow("accounts", a.toMap());
            }
        });
        service->applicationStarted();
    }
    AccountFormState form;
};

TEST_F(AccountFormTest, NewNumbersFollowTheChildCount) {
    struct Case {
        const char* name;
        std::vector<const char*> existing;  // customers under "125" before the save
        const char* deleted;                // one of them removed again
        const char* expected;
    };
    const Case cases[] = {
        {"first", {}, nullptr, "12501"},
        {"tenth", {"12501", "12502", "12503", "12504", "12505", "12506", "12507", "12508", "12509"}, nullptr, "125010"},
        {"gap below the count", {"12501", "12502", "12503", "12504", "12505"}, "12503", "12506"},
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM accounts WHERE parentNo = '125'");
        service->applicationStarted();
        for (const char* no : c.existing) addPartner(QString::fromLatin1(no), "125", QString::fromLatin1(no));
        if (c.deleted) {
            ASSERT_EQ(service->accountHelper->deleteAccount(byNo(c.deleted)), 1);
        }
        const auto saved = addCustomer(QStringLiteral("New"));
        ASSERT_TRUE(saved) << c.name;
        EXPECT_EQ(saved->accountNo, QString::fromLatin1(c.expected)) << c.name;
        EXPECT_EQ(saved->parentNo, QStringLiteral("125"));
        EXPECT_EQ(saved->type, byNo("125").type);
        EXPECT_EQ(saved->balance, 0);
    }
    EXPECT_EQ(AccountFormState::numberPrefix(QStringLiteral("211")), QStringLiteral("2110"));
    EXPECT_EQ(AccountFormState::numberPrefix(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(AccountFormState::candidate(QStringLiteral("12"), 4, 0), QStringLiteral("125"));
}

TEST_F(AccountFormTest, ANumberTakenBetweenTheCheckAndTheInsertMovesOn) {
    // Another writer stores 12501 after the form found it free: the insert clashes on the
    // number's unique index.
    db().execute(
        "CREATE TEMP TRIGGER racer BEFORE INSERT ON accounts WHEN NEW.accountNo = '12501' AND NEW.id <> 'other' "
        "BEGIN INSERT INTO accounts (id, accountNo, parentNo, name) VALUES ('other', '12501', '999', 'x'); END");
    const auto saved = addCustomer(QStringLiteral("Racer"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountNo, QStringLiteral("12502"));
    EXPECT_TRUE(operatorLog().contains(QStringLiteral("UNIQUE constraint failed: accounts.accountNo")));
    db().execute("DROP TRIGGER racer");
}

TEST_F(AccountFormTest, AllThousandCandidatesTakenFailsAndLogsThePrefix) {
    fill("999", 1000, [](int i) { return QStringLiteral("1250%1").arg(i); });
    QSignalSpy failed(&form, &AccountFormState::failed);
    EXPECT_FALSE(addCustomer(QStringLiteral("No room")));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Error saving data"));
    EXPECT_TRUE(operatorLog().contains(
        QStringLiteral("[createAccount] Could not allocate accountNo after 1000 attempts (prefix=1250)")));
    EXPECT_EQ(form.name(), QStringLiteral("No room"));
    EXPECT_FALSE(form.saving());
}

TEST_F(AccountFormTest, FieldChecks) {
    struct Case {
        const char* what;
        const char* name;
        const char* phone;
        const char* taxNo;
        QString address;
        const char* creditLimit;
        const char* expected;  // the first message, or "" when the form passes
    };
    const Case cases[] = {
        {"defaults pass", "A", "", "", {}, "0.00", ""},
        {"blank name", "   ", "", "", {}, "0.00", "Name is required"},
        {"nine-digit phone", "A", "055123456", "", {}, "0.00", "Phone must be 10 digits"},
        {"ten-digit phone", "A", "0551234567", "", {}, "0.00", ""},
        {"tax number ending in 0", "A", "", "300000000000000", kFullAddress, "0.00", "Tax number must start and end with 3"},
        {"fourteen digits", "A", "", "30000000000003", kFullAddress, "0.00", "Tax number must be 15 digits"},
        {"VAT with a short building number", "A", "", "300000000000003",
         QStringLiteral("123, King Fahd Rd, Olaya, Riyadh, 12345, Saudi Arabia"), "0.00",
         "ZATCA requires a complete buyer address (building, street, district, city, postal code) for B2B invoices"},
        {"VAT with a full address", "A", "", "300000000000003", kFullAddress, "0.00", ""},
        {"no VAT, no address", "A", "", "", {}, "0.00", ""},
        {"emptied credit limit", "A", "", "", {}, "", "Credit limit is required"},
        {"credit limit with two points", "A", "", "", {}, "1.2.3", "Enter valid amount"},
    };
    for (const Case& c : cases) {
        openNewCustomer();
        form.setName(QString::fromLatin1(c.name));
        form.typePhone(QString::fromLatin1(c.phone));
        form.typeTaxNo(QString::fromLatin1(c.taxNo));
        form.setAddress(c.address);
        form.setCreditLimit(QString::fromLatin1(c.creditLimit));
        const bool ok = form.validate();
        const QString first = !form.nameError().isEmpty()    ? form.nameError()
                              : !form.phoneError().isEmpty() ? form.phoneError()
                              : !form.taxNoError().isEmpty() ? form.taxNoError()
                              : !form.addressError().isEmpty() ? form.addressError()
                                                               : form.creditLimitError();
        EXPECT_EQ(ok, QString::fromLatin1(c.expected).isEmpty()) << c.what;
        EXPECT_EQ(first, QString::fromLatin1(c.expected)) << c.what;
    }
    // Typing keeps digits only, up to the field's length.
    form.typePhone(QStringLiteral("05-5123 45678999"));
    EXPECT_EQ(form.phone(), QStringLiteral("0551234567"));
    form.typeTaxNo(QStringLiteral("3000000000000031234"));
    EXPECT_EQ(form.taxNo(), QStringLiteral("300000000000003"));
    form.typeCreditLimit(QStringLiteral("1500"));
    EXPECT_EQ(form.creditLimit(), QStringLiteral("1,500"));
}

// A message goes as soon as its own field is corrected; the others stay until theirs are.
TEST_F(AccountFormTest, EachMessageGoesWhenItsFieldIsCorrected) {
    ASSERT_TRUE(form.openForAdd(idOf("211")));
    form.setName(QStringLiteral(" "));
    form.typePhone(QStringLiteral("055123"));
    form.typeTaxNo(QStringLiteral("30000000000003"));
    form.setCreditLimit(QString());
    ASSERT_FALSE(form.validate());
    QSignalSpy validated(&form, &AccountFormState::validated);
    const auto shown = [&] {
        return QStringList{form.nameError(), form.phoneError(), form.taxNoError(), form.addressError(), form.creditLimitError()};
    };
    EXPECT_EQ(shown().count(QString()), 0);
    form.typePhone(QStringLiteral("0551234"));  // still short: its message stays
    EXPECT_FALSE(form.phoneError().isEmpty());
    form.setName(QStringLiteral("Al Noor Trading"));
    EXPECT_EQ(form.nameError(), QString());
    EXPECT_EQ(shown().count(QString()), 1);
    form.typePhone(QStringLiteral("0551234567"));
    form.typeTaxNo(QStringLiteral("300000000000003"));
    EXPECT_EQ(form.phoneError(), QString());
    EXPECT_EQ(form.taxNoError(), QString());
    EXPECT_FALSE(form.addressError().isEmpty());  // a VAT number still needs the address
    form.setAddress(kFullAddress);
    form.setCreditLimit(QStringLiteral("0.00"));
    EXPECT_EQ(shown().count(QString()), 5);
    EXPECT_GE(validated.count(), 5);
    EXPECT_TRUE(form.save());
}

TEST_F(AccountFormTest, TheLookFollowsTheParentsNumber) {
    struct Case {
        const char* parent;
        const char* title;
        const char* look;
    };
    const Case cases[] = {{"125", "Add Customer", "customer"}, {"211", "Add Supplier", "supplier"}, {"121", "Add New Account", "account"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(form.openForAdd(idOf(c.parent)));
        EXPECT_EQ(form.title(), QString::fromLatin1(c.title)) << c.parent;
        EXPECT_EQ(form.look(), QString::fromLatin1(c.look)) << c.parent;
        EXPECT_EQ(form.parentName(), byNo(c.parent).name);
    }
    EXPECT_EQ(byNo("125").type, QStringLiteral("debtor"));  // the seeded type says nothing of customers
}

TEST_F(AccountFormTest, ASupplierIsSavedWithItsDetails) {
    ASSERT_TRUE(form.openForAdd(idOf("211")));
    form.setName(QStringLiteral("  Gulf Trading  "));
    form.typePhone(QStringLiteral("0551234567"));
    form.typeTaxNo(QStringLiteral("300000000000003"));
    form.setAddress(kFullAddress);
    form.typeCreditLimit(QStringLiteral("2500"));
    QSignalSpy saved(&form, &AccountFormState::saved);
    const QVariantMap stored = form.saveFromView();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(saved.first().first().toString(), QStringLiteral("Saved successfully"));
    const Account& a = byNo("21101");
    EXPECT_EQ(a.name, QStringLiteral("Gulf Trading"));
    EXPECT_EQ(a.phone, QStringLiteral("0551234567"));
    EXPECT_EQ(a.taxNo, QStringLiteral("300000000000003"));
    EXPECT_EQ(a.address, kFullAddress);
    EXPECT_DOUBLE_EQ(a.creditLimit, 2500);
    EXPECT_EQ(a.type, byNo("211").type);
    EXPECT_EQ(stored[QStringLiteral("accountNo")].toString(), QStringLiteral("21101"));
}

TEST_F(AccountFormTest, EditingKeepsNumberAndBalanceThroughPostingsMadeMeanwhile) {
    const Account customer = addPartner("12501", "125", "Old name", QStringLiteral("0551234567"));
    ASSERT_TRUE(form.openForEdit(idOf("125"), *customer.id));
    EXPECT_EQ(form.title(), QStringLiteral("Update Customer"));
    EXPECT_EQ(form.name(), QStringLiteral("Old name"));
    EXPECT_EQ(form.phone(), QStringLiteral("0551234567"));
    // A sale posted while the form is open.
    post(customer, 40);
    const double posted = storedBalance("12501");
    ASSERT_NE(posted, 0);
    form.setName(QStringLiteral("New name"));
    const auto saved = form.save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->accountNo, QStringLiteral("12501"));
    EXPECT_EQ(storedBalance("12501"), posted);
    EXPECT_EQ(byNo("12501").name, QStringLiteral("New name"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM accounts WHERE parentNo = '125'"), 1);
}

TEST_F(AccountFormTest, ColumnsAndCells) {
    const QVariantList columns = accountColumns(true);
    ASSERT_EQ(columns.size(), 8);
    const QStringList titles = {"Account No", "Account", "Phone", "Tax No", "Address", "Balance", "Credit Limit", "Actions"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(columns[i].toMap()[QStringLiteral("title")].toString(), titles[i]);
    EXPECT_EQ(columns[7].toMap()[QStringLiteral("width")].toInt(), 88);
    EXPECT_FALSE(columns[7].toMap().contains(QStringLiteral("sortField")));
    EXPECT_TRUE(columns[7].toMap()[QStringLiteral("edit")].toBool());
    EXPECT_FALSE(accountColumns(false)[7].toMap()[QStringLiteral("edit")].toBool());

    struct Case {
        double creditLimit;
        const char* text;
    };
    for (const Case& c : {Case{0, "\u2014"}, Case{1500, "1,500.00"}, Case{-5, "\u2014"}}) {
        Account a;
        a.accountNo = QStringLiteral("12510");
        a.creditLimit = c.creditLimit;
        EXPECT_EQ(accountRow(a, QStringLiteral("#000"))[QStringLiteral("creditLimitText")].toString(), QString::fromUtf8(c.text));
    }
    Account bare;
    bare.accountNo = QStringLiteral("12510");
    bare.name = QStringLiteral("MiXed");
    bare.phone = QString();
    const QVariantMap row = accountRow(bare, QStringLiteral("#000"));
    for (const char* key : {"phoneText", "taxNoText", "addressText"}) EXPECT_EQ(row[QString::fromLatin1(key)].toString(), QStringLiteral("\u2014"));
    EXPECT_EQ(row[QStringLiteral("phoneSort")].toString(), QString());
    EXPECT_EQ(row[QStringLiteral("nameSort")].toString(), QStringLiteral("mixed"));
    EXPECT_EQ(row[QStringLiteral("key")].toString(), QStringLiteral("12510"));  // no id: the number
    // Numbers sort as text: 12510 before 1252.
    EXPECT_LT(row[QStringLiteral("accountNo")].toString(), QStringLiteral("1252"));
    EXPECT_EQ(row[QStringLiteral("accountNo")].typeId(), QMetaType::QString);
}

}  // namespace
}  // namespace korvi::test
