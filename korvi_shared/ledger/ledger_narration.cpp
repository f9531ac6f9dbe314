/*
 * Chooses the text shown for a journal line and builds an account's statement with a running
 * balance. ledgerNarration passes an entry's note through shownEntryNote, which recognises
 * document notes by matching them against the text patterns of every supported language. The
 * generateData overload that takes earlier entries only sums them, then hands the result to the
 * other overload as its opening balance. Entries are used in the order given, so the caller must
 * pass them already sorted.
 */
#include "korvi_shared/ledger/ledger_narration.h"

namespace korvi {
namespace {

// Debiting 30 gives +30 on a debtor account and -30 on any other type.
double signedAmount(const Account& account, const JournalEntryLine& line) {
    return account.type == QLatin1String("debtor") ? line.debit - line.credit : line.credit - line.debit;
}

}  // namespace

QString shownEntryNote(const QString& note, SLanguage language) {
    static const char16_t* const kDocumentNotes[] = {u"saleEntryNote", u"purchaseEntryNote", u"purchaseReturnEntryNote"};
    for (const char16_t* key : kDocumentNotes) {
        for (const SLanguage written : kSupportedLanguages) {
            // Passing "%1" as its own argument keeps the placeholder in the text, so the pattern
            // can be split around it.
            const std::optional<QString> pattern = sTextByName(written, key, {QStringLiteral("%1")});
            const qsizetype at = pattern ? pattern->indexOf(QLatin1String("%1")) : -1;
            if (at < 0) continue;
            const QString before = pattern->left(at), after = pattern->mid(at + 2);
            if (note.size() <= before.size() + after.size() || !note.startsWith(before) || !note.endsWith(after)) continue;
            const QString number = note.mid(before.size(), note.size() - before.size() - after.size());
            // Free text may start like a pattern: "Sale of chairs" would leave "of chairs", and
            // the space rules it out as a number.
            if (number.contains(QLatin1Char(' '))) continue;
            return sTextByName(language, key, {number}).value_or(note);
        }
    }
    return note;
}

QString ledgerNarration(const JournalEntry& entry, const JournalEntryLine& line, SLanguage language) {
    const QString note = entry.note.value_or(QString()).trimmed();
    if (!note.isEmpty()) return shownEntryNote(note, language);
    std::vector<const JournalEntryLine*> others;
    for (const JournalEntryLine& l : entry.lines) {
        if (l.accountId != line.accountId) others.push_back(&l);
    }
    if (others.empty()) return QStringLiteral("—");
    QString text = others.front()->accountName;
    // Counts lines, not distinct accounts: three lines on other accounts show the first name and "
    // +2".
    if (others.size() > 1) text += QStringLiteral(" +") + QString::number(others.size() - 1);
    const std::optional<QString> shown = sTextByName(language, line.debit > 0 ? u"ledgerNarrationFrom" : u"ledgerNarrationTo", {text});
    return shown.value_or(text);
}

void StatementUtils::generateData(const std::vector<JournalEntry>& entriesInRange, const Account& shown,
                                  const std::vector<JournalEntry>& entriesBefore) {
    const QString id = shown.id.value_or(QString());
    double before = 0;
    for (const JournalEntry& entry : entriesBefore) {
        for (const JournalEntryLine& line : entry.lines) {
            if (line.accountId == id) before += signedAmount(shown, line);
        }
    }
    generateData(entriesInRange, shown, before);
}

void StatementUtils::generateData(const std::vector<JournalEntry>& entriesInRange, const Account& shown,
                                  double openingBalance) {
    segments.clear();
    account = shown;
    opening = openingBalance;
    const QString id = shown.id.value_or(QString());
    double running = opening;
    for (const JournalEntry& entry : entriesInRange) {
        for (const JournalEntryLine& line : entry.lines) {
            if (line.accountId != id) continue;
            running += signedAmount(shown, line);
            // Holds the balance after this line: from an opening 100, movements of +30 and -50
            // give 130, then 80.
            segments.push_back({entry, line, running});
        }
    }
    closing = running;
}

}  // namespace korvi
