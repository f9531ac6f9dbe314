#pragma once
// One line of a journal entry. Row of `journal_entry_lines`; travels inside its entry's cloud
// form without an id of its own.
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct JournalEntryLine {
    std::optional<QString> id{};
    QString journalEntryId{};  // empty until the entry is stored
    QString accountId{};
    QString accountNo{};
    QString accountName{};
    double debit = 0;
    double credit = 0;
    std::optional<QString> costCenter{};
    std::optional<QString> note{};

    // Unstored lines debiting or crediting an account with an amount.
    static JournalEntryLine makeDebit(const QString& accountId, const QString& accountName, const QString& accountNo,
                                      double amount, const std::optional<QString>& note = std::nullopt);
    static JournalEntryLine makeCredit(const QString& accountId, const QString& accountName, const QString& accountNo,
                                       double amount, const std::optional<QString>& note = std::nullopt);

    Json toMap() const;
    static JournalEntryLine fromMap(const Json& map);
    Json toServerSubdoc() const;
    // The line gets no id: storing it makes a new one.
    static JournalEntryLine fromServerSubdoc(const Json& subdoc, const QString& journalEntryId);
};

}  // namespace korvi
