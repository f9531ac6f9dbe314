// The names accounts are shown by: a seeded name the user kept in the language asked for, a
// name the user typed as typed, an employee's accounts with the seeded word in that language.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/account_names.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korvi::test {
namespace {

TEST(AccountNames, SeededNamesInTheLanguageTypedNamesAsTyped) {
    struct Case {
        const char* no;
        const char* parent;
        const char* stored;
        SLanguage language;
        const char* shown;
    };
    const Case cases[] = {
        {"512", "51", "إيجار", SLanguage::English, "Rent"},
        {"512", "51", "إيجار", SLanguage::Turkish, "Kira"},
        {"512", "51", "إيجار", SLanguage::Arabic, "إيجار"},
        {"512", "51", "Shop rent", SLanguage::Arabic, "Shop rent"},   // renamed by the user
        {"512", "51", "إيجار المحل", SLanguage::English, "إيجار المحل"},
        {"124", "12", "المخزون", SLanguage::English, "Inventory"},
        {"1", nullptr, "الأصول", SLanguage::English, "Assets"},
        // Earlier charts' spelling is still the seeded name, shown mended.
        {"216", "21", "ضريبة القيمة المضافه", SLanguage::Arabic, "ضريبة القيمة المضافة"},
        {"423", "42", "الخصم علي المبيعات", SLanguage::Arabic, "الخصم على المبيعات"},
        {"544", "54", "الخصم علي المشتريات ( الخصم المكتسب )", SLanguage::English, "Purchase Discount (Discount Received)"},
        // Made on demand, not in the seeded chart.
        {"12102", "121", "الدفع الإلكتروني", SLanguage::English, "Electronic Payment"},
        // A user's account under a seeded one keeps its name.
        {"5113", "51", "إيجار", SLanguage::English, "إيجار"},
        // An employee's accounts.
        {"1280101", "12801", "مسحوبات Omar Ali", SLanguage::English, "Advances Omar Ali"},
        {"518001", "518", "نثريات Omar Ali", SLanguage::English, "Petty expenses Omar Ali"},
        {"518001", "518", "نثريات عمر", SLanguage::Arabic, "نثريات عمر"},
        {"518001", "512", "نثريات Omar Ali", SLanguage::English, "نثريات Omar Ali"},  // not under 518
    };
    for (const Case& c : cases) {
        const std::optional<QString> parent = c.parent ? std::optional<QString>(QLatin1String(c.parent)) : std::nullopt;
        EXPECT_EQ(shownAccountName(QLatin1String(c.no), parent, QString::fromUtf8(c.stored), c.language), QString::fromUtf8(c.shown))
            << c.no << " " << c.stored;
    }
}

TEST(AccountNames, EverySeededAccountReadsWithoutArabicInTheOtherScripts) {
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    for (const SeedAccount& seed : kDefaultChartOfAccounts) {
        const Account a = accountFromSeed(seed);
        for (SLanguage language : {SLanguage::English, SLanguage::Turkish, SLanguage::Bengali}) {
            const QString shown = shownAccountName(a, language);
            EXPECT_FALSE(shown.isEmpty()) << seed.accountNo;
            EXPECT_FALSE(shown.contains(arabicLetter)) << seed.accountNo << " " << shown.toStdString();
        }
        EXPECT_EQ(shownAccountName(a, SLanguage::Arabic), a.name) << seed.accountNo;
    }
}

}  // namespace
}  // namespace korvi::test
