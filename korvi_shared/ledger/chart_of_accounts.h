#pragma once
// The default chart of accounts of a new device and the account numbers that carry fixed meanings.
// Posting rules, statements and screens find these accounts by number in the account cache.
#include <array>

namespace korvi {

struct Account;

struct SeedAccount {
    const char* accountNo;
    const char* name;  // the only stored name (Arabic)
    const char* type;  // "debtor" or "creditor"
    const char* subType;
    bool isGeneral;
    bool isPrimary;
    const char* parentNo;  // nullptr for a root
};

// The seeded chart in creation order ("129" comes before "128"; "61" and "62" name a parent "6"
// that the chart does not hold).
extern const std::array<SeedAccount, 65> kDefaultChartOfAccounts;

// A group that postings name by default and the posting account the chart seeds under it; only
// posting (leaf) accounts take journal lines.
struct GroupPostingLeaf {
    const char* groupNo;
    const char* leafNo;
};
extern const std::array<GroupPostingLeaf, 4> kGroupPostingLeaves;

// The expense accounts under "51" that the chart seeds as posting accounts (earlier charts stored
// them as groups).
extern const std::array<const char*, 9> kExpensePostingAccounts;

// The account record of a seeded chart entry, with no id yet and a zero balance.
Account accountFromSeed(const SeedAccount& seed);

// Account numbers with a fixed meaning.
namespace system_accounts {
inline constexpr const char* kAssets = "1";
inline constexpr const char* kLiabilities = "2";
inline constexpr const char* kEquity = "3";
inline constexpr const char* kRevenue = "4";
inline constexpr const char* kExpenses = "5";
inline constexpr const char* kStockGroup = "6";  // not seeded
inline constexpr const char* kFixedAssets = "11";
inline constexpr const char* kFixedAssetsPosting = "1101";
inline constexpr const char* kCashOnHand = "121";
inline constexpr const char* kMainCash = "12101";
inline constexpr const char* kEPayment = "12102";  // added by the user
// The chart is named in Arabic, 12101 beside it included, whatever the interface's language.
inline constexpr const char* kEPaymentName = "الدفع الإلكتروني";
inline constexpr const char* kBanks = "122";
inline constexpr const char* kInventory = "124";
inline constexpr const char* kDebtors = "125";  // parent of every customer
inline constexpr const char* kAccumulatedDepreciation = "126";
inline constexpr const char* kSalaryAdvances = "12801";  // parent of employees' advance accounts
inline constexpr const char* kInputVat = "129";
inline constexpr const char* kCreditors = "211";  // parent of every supplier
inline constexpr const char* kShortTermLoans = "212";
inline constexpr const char* kRevenueReceivedInAdvance = "214";
inline constexpr const char* kAccruedExpenses = "215";
inline constexpr const char* kOutputVat = "216";
inline constexpr const char* kLongTermLiabilities = "22";
inline constexpr const char* kCapital = "31";
inline constexpr const char* kPartnersCurrent = "32";
inline constexpr const char* kPartnersCurrentPosting = "3201";  // the other side of opening balances
inline constexpr const char* kReserves = "33";
inline constexpr const char* kRetainedEarnings = "34";
inline constexpr const char* kPartnersDrawings = "35";
inline constexpr const char* kNetSales = "42";
inline constexpr const char* kSales = "421";
inline constexpr const char* kSalesReturns = "422";
inline constexpr const char* kSalesDiscount = "423";
inline constexpr const char* kWagesAndSalaries = "511";  // parent of employee accounts
inline constexpr const char* kDepreciationExpense = "5112";
inline constexpr const char* kPettyExpenses = "518";  // parent of employees' petty-expense accounts
inline constexpr const char* kOperatingExpenses = "52";  // services bought on a purchase (its posting account)
inline constexpr const char* kNetPurchases = "54";
inline constexpr const char* kPurchases = "541";
inline constexpr const char* kPurchaseReturns = "542";
inline constexpr const char* kCarriageInwards = "543";
inline constexpr const char* kPurchaseDiscount = "544";
inline constexpr const char* kCostOfGoodsSold = "545";
inline constexpr const char* kInventoryAdjustment = "546";
inline constexpr const char* kLabour = "547";            // created on demand
inline constexpr const char* kOverhead = "548";          // created on demand
inline constexpr const char* kWorkInProgress = "1241";   // created on demand
inline constexpr const char* kFinishedGoods = "1242";    // created on demand
inline constexpr const char* kOpeningStock = "61";
inline constexpr const char* kClosingStock = "62";
// Outside the chart; named by the default opening balances.
inline constexpr const char* kOpeningBalanceFixedAssets = "111";
inline constexpr const char* kOpeningBalanceAssets = "131";
inline constexpr const char* kOpeningBalanceCapital = "311";
}  // namespace system_accounts

}  // namespace korvi
