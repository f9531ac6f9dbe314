/*
 * Checks how accounts and address texts change form. One sample account is written as a database
 * row or as a cloud document, a key is changed or removed, and the result is read back to see
 * which gaps get a default and which raise RecordReadError. The two readers differ: flags in a row
 * are read loosely, while the cloud reader insists on real booleans. The address test splits
 * comma-separated text into its parts, joins them again and checks their validity.
 */
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/address.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

Account account() {
    Account a;
    a.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    a.name = QStringLiteral("Huda");
    a.accountNo = QStringLiteral("12501");
    a.isGeneral = false;
    a.isPrimary = false;
    a.type = QStringLiteral("debtor");
    a.subType = QStringLiteral("budget");
    a.balance = 250;
    a.creditLimit = 1000;
    a.parentNo = QStringLiteral("125");
    a.address = QStringLiteral("1234, S, D, C, 12345, SA");
    a.lastModified = DateTime::fromCivil(2025, 4, 1, 10, 0, 0);
    return a;
}

}  // namespace

TEST(RecordsR1Account, RowForm) {
    const Json row = account().toMap();
    // The keys are compared as a list, so their order counts as well as their names. Fields the
    // sample leaves unset, such as phone and taxNo, still get a key.
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "accountNo", "isGeneral", "isPrimary", "type",
                                                     "subType", "phone", "balance", "creditLimit", "taxNo",
                                                     "parentNo", "relatedTo", "address", "archived", "syncStatus",
                                                     "lastModified"}));
    EXPECT_EQ(row["isGeneral"], 0);
    EXPECT_TRUE(row["balance"].is_number_float());
    EXPECT_EQ(Account::fromMap(row).toMap(), row);

    Json m = row;
    // Null does not mean false for all flags: isGeneral and isPrimary fall back to true, archived
    // to false.
    m["isGeneral"] = nullptr;
    m["isPrimary"] = nullptr;
    m["archived"] = nullptr;
    Account a = Account::fromMap(m);
    EXPECT_TRUE(a.isGeneral);
    EXPECT_TRUE(a.isPrimary);
    EXPECT_FALSE(a.archived);
    // Flags in a row follow zero and non-zero, so 7 is true, and so is the text "x".
    m["isGeneral"] = 0;
    m["isPrimary"] = 7;
    m["archived"] = "x";
    a = Account::fromMap(m);
    EXPECT_FALSE(a.isGeneral);
    EXPECT_TRUE(a.isPrimary);
    EXPECT_TRUE(a.archived);
    m["balance"] = "12.5";
    EXPECT_EQ(Account::fromMap(m).balance, 12.5);

    // These keys have no default. A row without one of them is refused instead of being read as an
    // empty name or a zero balance.
    for (const char* key : {"balance", "creditLimit", "name", "accountNo", "type", "subType"}) {
        Json missing = row;
        missing.erase(key);
        EXPECT_THROW(Account::fromMap(missing), RecordReadError) << key;
    }
    m = row;
    m["lastModified"] = "not a date";
    EXPECT_THROW(Account::fromMap(m), RecordReadError);
}

TEST(RecordsR1Account, CloudForms) {
    const Account a = account();
    const Json create = a.toServerCreate();
    EXPECT_EQ(r1Keys(create), (std::vector<std::string>{"_id", "name", "accountNo", "isGeneral", "isPrimary", "type",
                                                        "subType", "phone", "balance", "creditLimit", "taxNo",
                                                        "parentNo", "relatedTo", "address", "archived",
                                                        "lastModified"}));
    // The sample holds a balance of 250, yet the create form sends an integer 0 and the update
    // form has no balance key. Neither carries the local figure to the cloud.
    EXPECT_EQ(create["balance"], 0);
    EXPECT_TRUE(create["balance"].is_number_integer());
    EXPECT_EQ(create["isGeneral"], false);
    const Json update = a.toServerUpdate();
    EXPECT_FALSE(update.contains("balance"));
    EXPECT_EQ(update.size(), create.size() - 1);

    Json cloud = create;
    // Set by hand, since the create form would bring back 0.
    cloud["balance"] = 250.0;
    const Account back = Account::fromServer(cloud);
    EXPECT_EQ(back.id, a.id);
    // The document has no syncStatus key; the cloud reader sets it to 1 itself.
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.balance, 250.0);
    // A missing archived flag is read as false, but a missing isGeneral is an error, and so is a 1
    // where a boolean belongs.
    cloud.erase("archived");
    EXPECT_FALSE(Account::fromServer(cloud).archived);
    Json noGeneral = cloud;
    noGeneral.erase("isGeneral");
    EXPECT_THROW(Account::fromServer(noGeneral), RecordReadError);
    cloud["isPrimary"] = 1;
    EXPECT_THROW(Account::fromServer(cloud), RecordReadError);
}

TEST(RecordsR1Address, ReadsWritesAndChecks) {
    const AddressUtils full(QStringLiteral("1234, S, D, C, 12345, SA"));
    EXPECT_EQ(full.buildingNo, QStringLiteral("1234"));
    EXPECT_EQ(full.city, QStringLiteral("C"));
    EXPECT_EQ(full.postalCode, QStringLiteral("12345"));
    EXPECT_TRUE(full.isZatcaValid());
    EXPECT_EQ(full.address(), QStringLiteral("1234, S, D, C, 12345, SA"));

    // With no text the country is SA and the other five parts stay empty, but their commas are
    // still written.
    const AddressUtils none;
    EXPECT_EQ(none.country, QStringLiteral("SA"));
    EXPECT_EQ(none.address(), QStringLiteral(", , , , , SA"));
    EXPECT_FALSE(none.isZatcaValid());

    const AddressUtils fivePart(QStringLiteral("1234, S, D, C, 12345"));
    EXPECT_TRUE(fivePart.isZatcaValid());
    EXPECT_EQ(fivePart.address(), QStringLiteral("1234, S, D, C, 12345, SA"));

    struct Case {
        const char* text;
        bool valid;
    };
    // A valid address has a building number of length 4, a postal code of length 5, and a street
    // and city that are not blank. The country is not checked: both AE and a blank pass.
    const Case cases[] = {
        {"123, S, D, C, 12345, SA", false},   {"12345, S, D, C, 12345, SA", false},
        {"1234, S, D, C, 1234, SA", false},   {"1234, S, D, C, 123456, SA", false},
        {"1234,  , D, C, 12345, SA", false},  {"1234, S, D,   , 12345, SA", false},
        {"1234, S, D, C, 12345, AE", true},   {"1234, S, D, C, 12345,  ", true},
        {"Riyadh Olaya street 5", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AddressUtils(QString::fromUtf8(c.text)).isZatcaValid(), c.valid) << c.text;

    const AddressUtils freeText(QStringLiteral("Riyadh Olaya street 5"));
    EXPECT_EQ(freeText.buildingNo, QStringLiteral("Riyadh Olaya street 5"));
    EXPECT_TRUE(freeText.streetName.isEmpty());

    // Parts are taken by position, so a comma inside the street name moves what follows by one
    // place. The postal code becomes C and the country 12345.
    const AddressUtils shifted(QStringLiteral("1234, King Fahd, Rd, D, C, 12345, SA"));
    EXPECT_EQ(shifted.streetName, QStringLiteral("King Fahd"));
    EXPECT_EQ(shifted.district, QStringLiteral("Rd"));
    EXPECT_EQ(shifted.postalCode, QStringLiteral("C"));
    EXPECT_EQ(shifted.country, QStringLiteral("12345"));
}
