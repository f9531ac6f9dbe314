/*
 * Swaps a stored Arabic name for its text in the requested language when the stored name still
 * matches what the program seeded. The overload taking number, parent and name decides; the others
 * feed it an account, the interface language or a whole list. It tries the seeded chart name
 * first, then the two employee prefixes, and otherwise returns the stored name as it is.
 */
#include "korvi_shared/ledger/account_names.h"

#include "korvi_shared/l10n/s.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/ledger/chart_of_accounts.h"

namespace korvi {
namespace {

// Names earlier charts were seeded with before their spelling was mended.
bool isEarlierSeededName(const QString& accountNo, const QString& name) {
    // Number and name must both match: the same words stored on another account number count as
    // typed by the user.
    static const std::pair<const char*, const char*> kEarlier[] = {
        {"129", "ضريبة القيمة المضافه على المشتريات"},
        {"216", "ضريبة القيمة المضافه"},
        {"423", "الخصم علي المبيعات"},
        {"544", "الخصم علي المشتريات ( الخصم المكتسب )"},
    };
    for (const auto& [no, earlier] : kEarlier) {
        if (accountNo == QLatin1String(no) && name == QString::fromUtf8(earlier)) return true;
    }
    return false;
}

// The rest of `name` after `prefix`, when it starts so.
std::optional<QString> after(const QString& name, const char* prefix) {
    const QString p = QString::fromUtf8(prefix);
    // A name that is just the prefix gives std::nullopt too, so it is shown as stored and not as a
    // seeded word with no person behind it.
    if (!name.startsWith(p) || name.size() == p.size()) return std::nullopt;
    return name.mid(p.size());
}

}  // namespace

QString shownAccountName(const QString& accountNo, const std::optional<QString>& parentNo, const QString& storedName,
                         SLanguage language) {
    const QString key = QStringLiteral("seededAccount") + accountNo;
    // The comparison is with the Arabic text whatever language is asked for, because that is what
    // was stored. Account "129" looks up "seededAccount129"; a number without such a text goes on
    // to the employee checks.
    if (const auto seeded = sTextByName(SLanguage::Arabic, key, {})) {
        if (storedName == *seeded || isEarlierSeededName(accountNo, storedName)) {
            // An earlier spelling comes out in the current one even in Arabic. A text missing in
            // the language falls back to the stored name.
            return sTextByName(language, key, {}).value_or(storedName);
        }
    }
    // An employee's accounts: the seeded word before the name the user typed.
    const S words(language);
    // An account without a parent equals neither number here, so a top-level name that happens to
    // begin with the word stays untouched.
    if (parentNo == QLatin1String(system_accounts::kSalaryAdvances)) {
        if (const auto person = after(storedName, "مسحوبات ")) return words.employeeAdvanceAccountName(*person);
    }
    if (parentNo == QLatin1String(system_accounts::kPettyExpenses)) {
        if (const auto person = after(storedName, "نثريات ")) return words.employeePettyAccountName(*person);
    }
    return storedName;
}

QString shownAccountName(const Account& account, SLanguage language) {
    return shownAccountName(account.accountNo, account.parentNo, account.name, language);
}

QString shownAccountName(const Account& account) {
    return shownAccountName(account, interfaceLanguage().value_or(SLanguage::Arabic));
}

std::vector<Account> withShownNames(std::vector<Account> accounts, SLanguage language) {
    // Overwrites the name in these copies, so they are for display: storing one back would make
    // the translated name the stored one, and it would no longer match its Arabic seed.
    for (Account& a : accounts) a.name = shownAccountName(a, language);
    return accounts;
}

}  // namespace korvi
