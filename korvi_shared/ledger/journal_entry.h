#pragma once
// One posting of the double-entry ledger: a header and its lines. Row of `journal_entries`; the
// lines have rows of their own in `journal_entry_lines`.
#include "korvi_shared/ledger/journal_entry_line.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

struct JournalEntry {
    std::optional<QString> id{};
    QString serialNo{};  // nine digits; empty for depreciation and disposal entries
    DateTime date{};
    QString type{};
    std::optional<QString> sourceType{};
    std::optional<QString> sourceId{};
    QString user{};
    QString userName{};
    std::optional<QString> note{};
    std::vector<JournalEntryLine> lines{};
    DateTime createdAt{};
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    // The header row, without lines.
    Json toMap() const;
    // The lines live in their own table: the caller reads them and passes them in.
    static JournalEntry fromMap(const Json& map, const std::vector<JournalEntryLine>& lines = {});
    static JournalEntry fromServer(const Json& server);
    // The cloud form with the lines nested; the three date-times in UTC.
    Json toServerCreate() const;

    double totalDebit() const;
    double totalCredit() const;
    // Debits and credits differ by less than 0.01.
    bool isBalanced() const;
};

}  // namespace korvi
