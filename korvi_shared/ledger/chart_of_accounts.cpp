/*
 * Holds the default chart as constant rows and turns a row into an Account ready to be stored.
 * Roots carry both flags, groups only isPrimary, posting accounts neither. Apart from 61 and 62, a
 * row that names a parent comes after that parent, so creating accounts in array order finds the
 * parent already there. The tree is made by parentNo and not by the digits: 5110 hangs under 51,
 * not under 511. The two short lists after the chart repeat its numbers and have to change with
 * it.
 */
#include "korvi_shared/ledger/chart_of_accounts.h"

#include "korvi_shared/ledger/account.h"

namespace korvi {
namespace {
// The side on which a balance counts as positive. Each seeded child has the side of its seeded
// parent, contra accounts included, so balances roll up by plain addition: a sales return of 100
// debited to 422, a creditor account, stands there as -100 and lowers 42 by 100.
constexpr const char* D = "debtor";
constexpr const char* C = "creditor";
constexpr const char* B = "budget";
// The net profit picks its revenue and expense groups by this value together with isPrimary, so a
// group given another subType is counted only through a group above it.
constexpr const char* PL = "profits_and_losses";
// Carried by 54 with its members and by the stock accounts 61 and 62, which enter the profit as
// cost of sales and not as other expenses.
constexpr const char* TR = "trading";
}  // namespace

// The expenses under "51" are posting accounts, so that vouchers and entries can name them; only
// "511" and "518" are groups, because employees' accounts are opened under them.
const std::array<SeedAccount, 65> kDefaultChartOfAccounts = {{
    {"1", "الأصول", D, B, true, true, nullptr},
    {"2", "الخصوم", C, B, true, true, nullptr},
    {"3", "حقوق الملكية", C, B, true, true, nullptr},
    {"4", "الإيرادات", C, PL, true, true, nullptr},
    {"5", "المصروفات", D, PL, true, true, nullptr},
    {"11", "أصول ثابته", D, B, false, true, "1"},
    {"12", "أصول متداولة", D, B, false, true, "1"},
    {"121", "النقدية بالصندوق", D, B, false, true, "12"},
    {"12101", "الخزينة الرئيسية", D, B, false, false, "121"},
    {"122", "النقدية بالبنوك", D, B, false, true, "12"},
    {"12201", "الحساب البنكي", D, B, false, false, "122"},
    {"123", "أوراق القبض", D, B, false, false, "12"},
    {"124", "المخزون", D, B, false, false, "12"},
    {"125", "المدينون", D, B, false, true, "12"},
    {"126", "مجمع الإهلاك", D, B, false, false, "12"},
    {"127", "إيرادات مستحقة", D, B, false, false, "12"},
    {"129", "ضريبة القيمة المضافة على المشتريات", D, B, false, false, "12"},
    {"128", "مصروفات مدفوعه مقدماً", D, B, false, true, "12"},
    {"12801", "سلفيات الرواتب", D, B, false, true, "128"},
    {"21", "الخصوم المتداولة", C, B, false, true, "2"},
    {"22", "الخصوم طويلة الأجل", C, B, false, true, "2"},
    {"211", "الدائنون", C, B, false, true, "21"},
    {"212", "قروض قصيرة الأجل", C, B, false, true, "21"},
    {"213", "أوراق الدفع", C, B, false, false, "21"},
    {"214", "إيرادات مقبوضة مقدماً", C, B, false, false, "21"},
    {"215", "مصروفات مستحقة", C, B, false, false, "21"},
    {"216", "ضريبة القيمة المضافة", C, B, false, false, "21"},
    {"41", "إيرادات أخري", C, PL, false, true, "4"},
    {"42", "صافي المبيعات", C, PL, false, true, "4"},
    {"421", "المبيعات", C, PL, false, false, "42"},
    {"422", "مردودات المبيعات", C, PL, false, false, "42"},
    {"423", "الخصم على المبيعات", C, PL, false, false, "42"},
    {"51", "مصاريف إداريه وعموميه", D, PL, false, true, "5"},
    {"52", "مصاريف تشغيلية", D, PL, false, true, "5"},
    {"53", "مصاريف البيع والتسويق", D, PL, false, true, "5"},
    {"54", "صافي المشتريات", D, TR, false, true, "5"},
    {"511", "الإجور والمرتبات", D, PL, false, true, "51"},
    {"512", "إيجار", D, PL, false, false, "51"},
    {"513", "صيانة سيارات", D, PL, false, false, "51"},
    {"514", "صيانة مباني", D, PL, false, false, "51"},
    {"515", "هاتف و إنترنت", D, PL, false, false, "51"},
    {"516", "كهرباء والمياه", D, PL, false, false, "51"},
    {"517", "مصاريف وقود ومحروقات", D, PL, false, false, "51"},
    {"518", "مصاريف نثرية", D, PL, false, true, "51"},
    {"519", "رسوم حكومية", D, PL, false, false, "51"},
    {"5110", "دعاية وإعلان", D, PL, false, false, "51"},
    {"5111", "مصاريف مكتبية", D, PL, false, false, "51"},
    {"5112", "مصاريف الإهلاك", D, PL, false, false, "51"},
    {"541", "المشتريات", D, TR, false, false, "54"},
    {"542", "مردودات المشتريات", D, TR, false, false, "54"},
    {"543", "مصاريف نقل المشتريات للداخل", D, TR, false, false, "54"},
    {"544", "الخصم على المشتريات ( الخصم المكتسب )", D, TR, false, false, "54"},
    {"545", "تكلفة البضاعة المباعة", D, TR, false, false, "54"},
    {"546", "تسوية المخزون", D, TR, false, false, "54"},
    {"31", "راس المال", C, B, false, false, "3"},
    {"32", "حسابات جاري الشركاء", C, B, false, true, "3"},
    {"33", "الإحتياطات", C, B, false, true, "3"},
    {"34", "أرباح مدوره", C, B, false, false, "3"},
    {"35", "مسحوبات الشركاء", C, B, false, true, "3"},
    {"61", "بضاعة أول المدة", D, TR, false, false, "6"},
    {"62", "بضاعة أخر المدة", D, TR, false, false, "6"},
    // The posting accounts of the groups that postings name by default (asset purchases, the
    // other side of opening balances, gains on disposals, services bought on a purchase).
    {"1101", "الأثاث والمعدات", D, B, false, false, "11"},
    {"3201", "جاري الشركاء", C, B, false, false, "32"},
    {"4101", "إيرادات متنوعة", C, PL, false, false, "41"},
    {"5201", "مصاريف تشغيل متنوعة", D, PL, false, false, "52"},
}};

// Each pair must match two chart rows, a group and a posting account whose parentNo is that group.
// A default posting that names 52 belongs on 5201, because 52 takes no lines itself.
const std::array<GroupPostingLeaf, 4> kGroupPostingLeaves = {{{"11", "1101"}, {"32", "3201"}, {"41", "4101"}, {"52", "5201"}}};

// 511 and 518 are absent because they are seeded as groups.
const std::array<const char*, 9> kExpensePostingAccounts = {"512", "513", "514", "515", "516", "517", "519", "5110", "5111"};

// The names are Arabic literals, hence fromUtf8, which also copies the text out of the table. The
// row of 12101 becomes a debtor account of subType budget, both flags false, with parentNo 121.
Account accountFromSeed(const SeedAccount& seed) {
    Account a;
    a.accountNo = QString::fromUtf8(seed.accountNo);
    a.name = QString::fromUtf8(seed.name);
    a.type = QString::fromUtf8(seed.type);
    a.subType = QString::fromUtf8(seed.subType);
    a.isGeneral = seed.isGeneral;
    a.isPrimary = seed.isPrimary;
    a.balance = 0;
    a.creditLimit = 0;
    a.archived = false;
    // A root has a null parentNo, and its field stays unset instead of becoming an empty account
    // number.
    if (seed.parentNo) a.parentNo = QString::fromUtf8(seed.parentNo);
    return a;
}

}  // namespace korvi
