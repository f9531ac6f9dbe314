/*
 * Builds the lines of a journal entry and converts them to and from two JSON shapes, the table row
 * and the subdocument carried inside an entry's cloud form. Both readers share readCommon for the
 * account, amount and text fields, and differ in where the line's id and its entry's id come from.
 * The two builders start from makeLine and fill one side, leaving the other at 0.
 */
#include "korvi_shared/ledger/journal_entry_line.h"

#include "korvi_shared/models/record_io.h"

namespace korvi {
namespace {

// A null amount reads as 0, so a line may give just one side; a value that is present must get
// through strictReal.
double amountOrZero(const Json& m, const char* key) {
    return rd::field(m, key).is_null() ? 0.0 : rd::strictReal(m, key);
}

JournalEntryLine makeLine(const QString& accountId, const QString& accountName, const QString& accountNo,
                          const std::optional<QString>& note) {
    JournalEntryLine l;
    l.accountId = accountId;
    l.accountName = accountName;
    l.accountNo = accountNo;
    l.note = note;
    return l;
}

void readCommon(JournalEntryLine& l, const Json& m) {
    l.accountId = rd::requiredText(m, "accountId");
    l.accountNo = rd::requiredText(m, "accountNo");
    l.accountName = rd::requiredText(m, "accountName");
    l.debit = amountOrZero(m, "debit");
    l.credit = amountOrZero(m, "credit");
    l.costCenter = rd::optionalText(m, "costCenter");
    l.note = rd::optionalText(m, "note");
}

}  // namespace

// The amount is stored as given, neither rounded nor checked for sign: -20 stays a debit of -20
// here.
JournalEntryLine JournalEntryLine::makeDebit(const QString& accountId, const QString& accountName,
                                             const QString& accountNo, double amount,
                                             const std::optional<QString>& note) {
    JournalEntryLine l = makeLine(accountId, accountName, accountNo, note);
    l.debit = amount;
    return l;
}

JournalEntryLine JournalEntryLine::makeCredit(const QString& accountId, const QString& accountName,
                                              const QString& accountNo, double amount,
                                              const std::optional<QString>& note) {
    JournalEntryLine l = makeLine(accountId, accountName, accountNo, note);
    l.credit = amount;
    return l;
}

Json JournalEntryLine::toMap() const {
    Json m = wr::row(9);
    m["id"] = rowId(id).toStdString();
    m["journalEntryId"] = wr::text(journalEntryId);
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    m["debit"] = debit;
    m["credit"] = credit;
    m["costCenter"] = wr::optionalText(costCenter);
    m["note"] = wr::optionalText(note);
    return m;
}

JournalEntryLine JournalEntryLine::fromMap(const Json& m) {
    JournalEntryLine l;
    l.id = rd::optionalText(m, "id");
    l.journalEntryId = rd::requiredText(m, "journalEntryId");
    readCommon(l, m);
    return l;
}

// The subdocument leaves out journalEntryId, so fromServerSubdoc has to be told which entry the
// line belongs to.
Json JournalEntryLine::toServerSubdoc() const {
    Json m = Json::object();
    // The line keeps its id in the cloud: a recovered entry has the same lines, not copies.
    if (id && !id->isEmpty()) m["_id"] = id->toStdString();
    m["accountId"] = wr::text(accountId);
    m["accountNo"] = wr::text(accountNo);
    m["accountName"] = wr::text(accountName);
    m["debit"] = debit;
    m["credit"] = credit;
    m["costCenter"] = wr::optionalText(costCenter);
    m["note"] = wr::optionalText(note);
    return m;
}

JournalEntryLine JournalEntryLine::fromServerSubdoc(const Json& m, const QString& journalEntryId) {
    JournalEntryLine l;
    l.journalEntryId = journalEntryId;
    // A missing, non-string or empty _id leaves the id unset instead of storing an empty one.
    if (const auto it = m.find("_id"); it != m.end() && it->is_string() && !it->get<std::string>().empty())
        l.id = QString::fromStdString(it->get<std::string>());
    readCommon(l, m);
    return l;
}

}  // namespace korvi
