#pragma once
// The VAT position of a set of journal entries: what was charged on sales (account "216") less
// what was paid on purchases (account "129").
#include "korvi_shared/ledger/account.h"
#include "korvi_shared/ledger/journal_entry.h"

#include <vector>

namespace korvi {

struct VatReportData {
    double outputVat = 0;  // net output VAT
    double inputVat = 0;   // net input VAT
    double netVat = 0;     // outputVat − inputVat; payable when positive
    double outputDebit = 0;
    double outputCredit = 0;
    double inputDebit = 0;
    double inputCredit = 0;
};

struct VatUtils {
    // Lines on accounts that the list does not hold are ignored.
    static VatReportData generateData(const std::vector<Account>& accounts, const std::vector<JournalEntry>& entries);
};

}  // namespace korvi
