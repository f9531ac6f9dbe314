// The fee definitions page: row descriptions and pills, the form's entries turned into a stored
// definition, its refusals, and deleting.
#include "korvi_pos/screens/settings/fees_settings_state.h"
#include "korvi_shared/sales/fee_helper.h"
#include "tests/settings_screens/settings_fixture.h"
#include "tests/support/interface_language.h"

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

// Puts the value in one of the two amount fields by mode: "fixed" fills fixedAmount, and whatever
// else fills percent, an unknown mode included. accountId stays unset, so a test that needs it
// sets it afterwards.
FeeDefinition definition(const char* name, const char* mode, double value, bool taxable, const char* accountNo,
                         const char* accountName) {
    FeeDefinition fee;
    fee.name = QString::fromUtf8(name);
    fee.calcMode = QString::fromLatin1(mode);
    if (fee.calcMode == QLatin1String("fixed")) fee.fixedAmount = value;
    else fee.percent = value;
    fee.taxable = taxable;
    fee.accountNo = QString::fromUtf8(accountNo);
    fee.accountName = QString::fromUtf8(accountName);
    return fee;
}

TEST(FeeDescription, ValueTaxableAndAccountJoinedByDots) {
    // The dots stay when a part is empty, so a fee that is not taxable shows two dots with nothing
    // between them. Without an account number the name follows with no extra space. The "unknown"
    // mode holds 1 as percent, yet the text shows the fixed amount, 0.00.
    const struct {
        FeeDefinition fee;
        const char* expected;
    } cases[] = {
        {definition("Service", "fixed", 5, true, "401", "Service"), "5.00 · Taxable · 401 Service"},
        {definition("Tip", "percentOfNet", 10, false, "401", "Service"), "10.00% × Sales (net) ·  · 401 Service"},
        {definition("Tip", "percentOfGross", 2.5, false, "", "Service"), "2.50% × Sales (gross) ·  · Service"},
        {definition("Odd", "unknown", 1, false, "", ""), "0.00 ·  · "},
    };
    for (const auto& c : cases) EXPECT_EQ(FeesSettingsState::describe(c.fee), QString::fromUtf8(c.expected));
}

// The fee keeps the account's name as it was when chosen: a seeded one is shown in the interface's
// language, one the user typed as typed.
TEST(FeeDescription, ASeededAccountIsNamedInTheInterfacesLanguage) {
    // The object has a name so that it lives to the end of the test; a temporary would be gone
    // before describe is called.
    const InterfaceLanguage english(QStringLiteral("en"));
    // The stored name is Arabic, but 41 with this name is a seeded account, so its English name is
    // shown. Account 4101 below has a name the seed does not know and keeps it.
    EXPECT_EQ(FeesSettingsState::describe(definition("Service", "fixed", 5, false, "41", "إيرادات أخري")),
              QStringLiteral("5.00 ·  · 41 Other Revenues"));
    EXPECT_EQ(FeesSettingsState::describe(definition("Service", "fixed", 5, false, "4101", "خدمة الطاولات")),
              QStringLiteral("5.00 ·  · 4101 خدمة الطاولات"));
}

// Runs the page on a real shop database with a logged-in user. Tests change fees through the page
// or straight through feeHelper, and after the second way the page must be told to load.
class FeesSettingsTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        logIn({QStringLiteral("settingsManage")});
        // The page gets the provider last, when the shop and the user behind it are ready.
        page.setProvider(&provider);
    }
    // newForm hands back a plain QObject pointer, and the unique_ptr takes it over, so the form
    // ends with the test's variable. An empty id opens a new definition, a stored id opens that
    // one for editing.
    std::unique_ptr<FeeFormState> form(const QString& id = {}) {
        return std::unique_ptr<FeeFormState>(qobject_cast<FeeFormState*>(page.newForm(id)));
    }
    // Finds the position of an account in the form's list, which is what chooseAccount takes. The
    // space after the number matters: "42 " does not match "421 ...". The form used for the search
    // is thrown away, so the index counts on the next form listing the accounts in the same order.
    int accountIndex(const char* accountNo) {
        const QStringList labels = form()->accountLabels();
        for (int i = 0; i < labels.size(); ++i)
            if (labels[i].startsWith(QString::fromLatin1(accountNo) + QLatin1Char(' '))) return i;
        ADD_FAILURE() << "no account " << accountNo;
        return -1;
    }
    // Goes to the helper and not to page.fees(), so the tests see what was stored and not what the
    // page believes.
    std::vector<FeeDefinition> stored() { return service->feeHelper->findFees(false); }
    FeesSettingsState page;
};

TEST_F(FeesSettingsTest, ANewDefinitionIsStoredWithTheChosenAccountAndSortOrder9999) {
    EXPECT_TRUE(page.fees().isEmpty());
    auto f = form();
    // The blanks around the name are there to be trimmed on saving; the English name is left alone
    // and must be stored as absent, not as an empty text.
    f->setProperty("name", QStringLiteral("  Delivery "));
    f->setProperty("fixed", QStringLiteral("5"));
    f->setProperty("taxable", true);
    f->chooseAccount(accountIndex("421"));
    ASSERT_TRUE(page.saveForm(f.get()));
    const auto fees = stored();
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].name, QStringLiteral("Delivery"));
    EXPECT_EQ(fees[0].nameEn, std::nullopt);
    EXPECT_EQ(fees[0].fixedAmount, 5);
    EXPECT_EQ(fees[0].sortOrder, 9999);
    EXPECT_EQ(fees[0].accountNo, QStringLiteral("421"));
    // The fee carries its own copy of the account's name and number, taken when the account is
    // chosen.
    EXPECT_EQ(fees[0].accountName, byNo("421").name);
    // Saving must also refresh the provider, which otherwise would still answer that the shop has
    // no fees.
    EXPECT_TRUE(provider.hasFees());
    EXPECT_EQ(page.fees()[0].toMap()[QStringLiteral("description")].toString(),
              QStringLiteral("5.00 · Taxable · 421 ") + byNo("421").name);
}

TEST_F(FeesSettingsTest, TheFormRefusesWhatWouldStoreAWrongFee) {
    const int account = accountIndex("421");
    // An account of -1 means none is chosen. The limit of 100 percent holds for discounts: 150 is
    // refused as a discount and stored as a surcharge, and a discount of exactly 100 passes.
    const struct {
        const char* name;
        const char* mode;
        const char* percent;
        const char* fixed;
        bool discount;
        int account;
        const char* field;  // the message that shows, empty when stored
    } cases[] = {
        {"", "fixed", "0", "5", false, account, "nameError"},
        {"Fee", "fixed", "0", "5", false, -1, "accountError"},
        {"Fee", "fixed", "0", "-5", false, account, "valueError"},
        {"Fee", "percentOfNet", "-5", "0", false, account, "valueError"},
        {"Discount", "percentOfNet", "150", "0", true, account, "valueError"},
        {"Surcharge", "percentOfNet", "150", "0", false, account, ""},
        {"Discount", "percentOfNet", "100", "0", true, account, ""},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.percent + " " + c.fixed);
        // Each case gets a new form, so an error or a value from the case before cannot decide
        // this one.
        auto f = form();
        f->setProperty("name", QString::fromLatin1(c.name));
        f->setCalcMode(QString::fromLatin1(c.mode));
        f->setProperty("percent", QString::fromLatin1(c.percent));
        f->setProperty("fixed", QString::fromLatin1(c.fixed));
        f->setProperty("isDiscount", c.discount);
        if (c.account >= 0) f->chooseAccount(c.account);
        const bool saved = page.saveForm(f.get());
        EXPECT_EQ(saved, std::string(c.field).empty());
        if (!saved) {
            // The field is both the name of the expected error and the property that holds its
            // text, so a refusal for the wrong reason fails here.
            EXPECT_FALSE(f->property(c.field).toString().isEmpty());
        }
        if (saved) ++expected;
        // Counted after refusals too, to show that they stored nothing; the count ends at 2, from
        // the last two cases.
        EXPECT_EQ(stored().size(), expected);
    }
    // A form just opened shows no error although its name is still empty: the message comes with
    // the attempt to save.
    EXPECT_EQ(form()->property("nameError").toString(), QString());
}

TEST_F(FeesSettingsTest, OnlyAnAccountWithoutSubAccountsTakesAFee) {
    // The form offers no group account, the store refuses one.
    const QStringList labels = form()->accountLabels();
    // These four accounts have others below them, such as 421 under 42. The text compared is the
    // whole label, number, space and name.
    for (const char* group : {"4", "41", "42", "121"})
        EXPECT_FALSE(labels.contains(QString::fromLatin1(group) + QLatin1Char(' ') + byNo(group).name)) << group;
    EXPECT_TRUE(labels.contains(QStringLiteral("421 ") + byNo("421").name));
    FeeDefinition fee;
    fee.name = QStringLiteral("Service");
    fee.fixedAmount = 5;
    fee.accountId = *byNo("4").id;
    fee.accountNo = QStringLiteral("4");
    EXPECT_THROW(service->feeHelper->createFee(fee), std::invalid_argument);
    fee.accountId = *byNo("421").id;
    fee.accountNo = QStringLiteral("421");
    auto stored = service->feeHelper->createFee(fee);
    ASSERT_TRUE(stored);
    // Only the id is moved to the group account while the number still says 421, so the refusal
    // has to come from looking up the id.
    stored->accountId = *byNo("42").id;
    EXPECT_THROW(service->feeHelper->updateFee(*stored), std::invalid_argument);
    EXPECT_EQ(stored->accountNo, QStringLiteral("421"));
    // The local variable stored hides the method of the same name, hence this->. The refused
    // update must leave the row on account 421.
    ASSERT_EQ(this->stored().size(), 1u);
    EXPECT_EQ(this->stored()[0].accountId, *byNo("421").id);
}

TEST_F(FeesSettingsTest, EditingKeepsSortOrderAndBothValues) {
    FeeDefinition fee = definition("Tip", "percentOfNet", 10, false, "401", "Service");
    fee.accountId = *byNo("421").id;
    fee.sortOrder = 3;
    const auto created = service->feeHelper->createFee(fee);
    // The fee was created through the helper, so the page loads again before it is asked for a
    // form on that id.
    page.load();
    auto f = form(*created->id);
    EXPECT_EQ(f->property("percent").toString(), QStringLiteral("10.00"));
    // The amount of the mode not in use is filled in as well, so that saving can write it back.
    EXPECT_EQ(f->property("fixed").toString(), QStringLiteral("0.00"));
    f->setCalcMode(QStringLiteral("fixed"));
    f->setProperty("fixed", QStringLiteral("7"));
    ASSERT_TRUE(page.saveForm(f.get()));
    const auto fees = stored();
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].calcMode, QStringLiteral("fixed"));
    // Changing the mode does not wipe the other value: the fee now charges 7 fixed and still
    // remembers 10 percent.
    EXPECT_EQ(fees[0].percent, 10);
    EXPECT_EQ(fees[0].fixedAmount, 7);
    EXPECT_EQ(fees[0].sortOrder, 3);
}

TEST_F(FeesSettingsTest, PillsOrderAndDeleting) {
    FeeDefinition off = definition("B off", "fixed", 1, false, "401", "S");
    off.isActive = false;
    FeeDefinition auto_ = definition("A auto", "fixed", 1, false, "401", "S");
    auto_.autoApply = true;
    auto_.isDiscount = true;
    // Stored in the reverse of the expected order, so that sorting by name shows. Neither fee has
    // an accountId, and createFee accepts that.
    for (const FeeDefinition& f : {off, auto_}) service->feeHelper->createFee(f);
    page.load();
    const QVariantList rows = page.fees();
    ASSERT_EQ(rows.size(), 2);
    // Reads rows by index without a check of its own, so it relies on the size asserted above.
    const auto pills = [&](int i) {
        QStringList texts;
        for (const QVariant& p : rows[i].toMap()[QStringLiteral("pills")].toList()) texts << p.toMap()[QStringLiteral("text")].toString();
        return texts;
    };
    EXPECT_EQ(rows[0].toMap()[QStringLiteral("name")].toString(), QStringLiteral("A auto"));  // same sortOrder: by name
    EXPECT_EQ(pills(0), (QStringList{"auto", "Discount"}));
    EXPECT_EQ(pills(1), (QStringList{"off"}));
    const QString id = rows[0].toMap()[QStringLiteral("id")].toString();
    EXPECT_TRUE(page.deleteFee(id));
    // There is no load() in between: deleteFee itself has to bring the page's list up to date.
    EXPECT_EQ(page.fees().size(), 1);
    // Gone behind the page's back: the delete fails and says so.
    const QString other = page.fees()[0].toMap()[QStringLiteral("id")].toString();
    service->feeHelper->deleteFee(other);
    EXPECT_FALSE(page.deleteFee(other));
    EXPECT_EQ(page.message(), QStringLiteral("Error saving data"));
}

}  // namespace
}  // namespace korvi::test
