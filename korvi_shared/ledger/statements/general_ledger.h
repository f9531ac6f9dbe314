#pragma once
// The general ledger of a range: every live account's opening and closing balance (rolled up, as
// at the range's ends), which accounts moved, and an account's lines with their running balance.
// A group's ledger holds its own lines and those of every account below it.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/ledger/statements/statement_range.h"
#include "korvi_shared/ledger/statements/trial_balance.h"
#include "korvi_shared/l10n/s_table.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace korvi {

class SqliteDatabase;

struct LedgerLine {
    DateTime date;
    QString description;
    QString reference;  // the entry's serial number
    double debit = 0;
    double credit = 0;
    double balance = 0;  // after this line
};

struct LedgerAccount {
    Account account;
    double opening = 0;
    double closing = 0;
    std::vector<LedgerLine> lines;
    double totalDebit = 0;
    double totalCredit = 0;
};

// What the filter row chooses: the search text, the main type ("all", "assets" …) and whether
// only accounts with lines in the range are shown.
struct LedgerFilter {
    QString search;
    QString type = QStringLiteral("all");
    bool onlyMoved = false;
};

// The entries of these ids, each with all its lines (account, name, amounts) in line order and
// nothing else: what the narration of an entry without a note reads.
QHash<QString, JournalEntry> linesOfEntries(SqliteDatabase& db, const QStringList& entryIds);

// "assets", "liabilities", "equity", "revenue", "expenses", "trading" or "other", by the first digit.
QString accountMainType(const QString& accountNo);

// The trial view: accounts whose range closing is not 0, split by side; parents listed, not summed.
struct LedgerTrial {
    TrialBalanceResult result;
    bool balanced() const;
};

class GeneralLedger {
public:
    // `chart`: every account, archived ones included (their lines still reach the groups above).
    // With a scope (account ids) only the lines on those accounts are summed: the figures of an
    // account are right when it and every account below it are in the scope.
    GeneralLedger(SqliteDatabase& db, std::vector<Account> chart, const StatementRange& range, QStringList scope = {});

    // The ids the filter's accounts and those below them cover; empty when the filter lets every
    // account through (search and type; whether an account moved is not known before).
    static QStringList scopeOf(const std::vector<Account>& chart, const LedgerFilter& filter);

    double opening(const QString& accountNo) const { return _opening.value(accountNo, 0.0); }
    double closing(const QString& accountNo) const { return _closing.value(accountNo, 0.0); }
    bool moved(const QString& accountNo) const { return _moved.contains(accountNo); }

    // The live accounts the filter lets through, by number compared as text.
    std::vector<Account> shown(const LedgerFilter& filter) const;
    LedgerTrial trial(const std::vector<Account>& shownAccounts) const;
    // How many lines the account's ledger has in the range (its own and those below it).
    qint64 lineCount(const Account& account) const;
    // The account's lines in the range, each with its running balance from the opening: one
    // query over the account and those below it, by date, serial number and line order, read
    // as it goes (a batch of lines in memory at a time). A line without a note is narrated in
    // `language`.
    void walk(const Account& account, const std::function<void(const LedgerLine&)>& each, SLanguage language = SLanguage::Arabic);
    // The same gathered, with the totals.
    LedgerAccount ledgerOf(const Account& account, SLanguage language = SLanguage::Arabic);

private:
    struct Raw {
        QString entryId;
        DateTime date;
        QString serial;
        QString note;
        QString accountId;
        double debit = 0;
        double credit = 0;
    };
    QStringList idsBelow(const Account& account) const;
    // The ids below the account (itself included) with lines in the range, sorted.
    QStringList movedIdsBelow(const Account& account) const;

    SqliteDatabase& _db;
    std::vector<Account> _chart;
    StatementRange _range;
    QHash<QString, double> _opening, _closing;  // by number
    QSet<QString> _moved;                        // numbers with lines in the range, groups included
    QHash<QString, qint64> _linesOfId;           // ids with lines of their own in the range: how many
    QSet<QString> _parents;                      // numbers some live account names as parent
    QHash<QString, QVector<QString>> _childrenOf;  // number → ids of direct children
    QHash<QString, QString> _noOfId;
};

}  // namespace korvi
