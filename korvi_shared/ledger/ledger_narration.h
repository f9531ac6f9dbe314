#pragma once
// The narration of one ledger line and the account statement with its running balance.
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/l10n/s_table.h"

#include <QString>
#include <vector>

namespace korvi {

// The entry's note when it has one; otherwise "from"/"to" in `language` and the other side's account name
// (with " +N" for further accounts), or "—" when every line is on the same account. A note the
// program wrote for a sale or purchase, in whichever language was in force then, reads in
// `language`.
QString ledgerNarration(const JournalEntry& entry, const JournalEntryLine& line, SLanguage language = SLanguage::Arabic);

// A document's entry note ("Sale 000000012" in any of the five languages) in `language`; any
// other note as it is.
QString shownEntryNote(const QString& note, SLanguage language);

// The account statement: opening balance, one segment per line on the account with the running
// balance after it, and the closing balance. Amounts in the account's own sense.
class StatementUtils {
public:
    struct Segment {
        JournalEntry entry;
        JournalEntryLine line;
        double runningBalance = 0;
    };

    // Empties the segments and both amounts first, so the object can be reused.
    void generateData(const std::vector<JournalEntry>& entriesInRange, const Account& account,
                      const std::vector<JournalEntry>& entriesBefore);
    // The same from an opening balance already summed (in the account's own sense), so a
    // statement never reads the entries before its period.
    void generateData(const std::vector<JournalEntry>& entriesInRange, const Account& account, double openingBalance);

    Account account;
    std::vector<Segment> segments;
    double opening = 0;
    double closing = 0;
};

}  // namespace korvi
