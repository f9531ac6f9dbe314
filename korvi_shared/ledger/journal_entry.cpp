/*
 * Moves a journal entry between the struct, its stored header row and the cloud document with
 * nested lines, and sums its two sides. The readers for both sources share readHeader, whose flag
 * selects how date-times are parsed. A malformed cloud document ends in a RecordReadError that
 * names the field, so no half-read entry reaches a caller.
 */
#include "korvi_shared/ledger/journal_entry.h"

#include "korvi_shared/models/record_io.h"

#include <cmath>

namespace korvi {
namespace {

// Applied to plain double sums by isBalanced alone; the posting gate validateForInsert is stricter
// and wants the whole cents of both sides to be equal.
constexpr double kBalanceTolerance = 0.01;

// Being noreturn, it lets the callers use the value right after the check without another branch.
[[noreturn]] void fail(const char* key, const char* what) {
    throw RecordReadError(std::string("field '") + key + "': " + what);
}

// A date-time read from the value's text form; a missing value fails.
DateTime dateFromTextForm(const Json& m, const char* key) {
    const Json& v = rd::field(m, key);
    if (v.is_null()) fail(key, "missing");
    // A value that is not a string is parsed from its JSON text, so a bare number is left for the
    // date parser to accept or reject.
    const auto parsed = DateTime::parse(v.is_string() ? v.get<std::string>() : v.dump());
    if (!parsed) fail(key, "not a date");
    return *parsed;
}

// `date`, or `createdAt` for an entry written without one.
DateTime entryDate(const Json& m, bool textForm) {
    // The key is picked once, so a failure names the field that was really read.
    const char* key = rd::field(m, "date").is_null() ? "createdAt" : "date";
    return textForm ? dateFromTextForm(m, key) : rd::requiredDate(m, key);
}

// Fills what both sources share; id, lines and syncStatus stay with the caller because each source
// supplies them differently.
void readHeader(JournalEntry& e, const Json& m, bool textForm) {
    e.serialNo = rd::requiredText(m, "serialNo");
    e.date = entryDate(m, textForm);
    e.type = rd::requiredText(m, "type");
    e.sourceType = rd::optionalText(m, "sourceType");
    e.sourceId = rd::optionalText(m, "sourceId");
    e.user = rd::requiredText(m, "user");
    e.userName = rd::requiredText(m, "userName");
    e.note = rd::optionalText(m, "note");
    e.createdAt = textForm ? dateFromTextForm(m, "createdAt") : rd::requiredDate(m, "createdAt");
    e.lastModified = rd::strictDate(m, "lastModified");
}

}  // namespace

Json JournalEntry::toMap() const {
    Json m = wr::row(12);
    m["id"] = rowId(id).toStdString();
    m["serialNo"] = wr::text(serialNo);
    m["date"] = wr::date(date);
    m["type"] = wr::text(type);
    m["sourceType"] = wr::optionalText(sourceType);
    m["sourceId"] = wr::optionalText(sourceId);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["note"] = wr::optionalText(note);
    m["createdAt"] = wr::date(createdAt);
    // Local bookkeeping: toServerCreate leaves this field out.
    m["syncStatus"] = syncStatus;
    m["lastModified"] = wr::date(lastModified);
    return m;
}

JournalEntry JournalEntry::fromMap(const Json& m, const std::vector<JournalEntryLine>& lines) {
    JournalEntry e;
    e.id = rd::optionalText(m, "id");
    readHeader(e, m, false);
    e.lines = lines;
    e.syncStatus = rd::integer(m, "syncStatus", 0);
    return e;
}

JournalEntry JournalEntry::fromServer(const Json& m) {
    JournalEntry e;
    e.id = rd::optionalText(m, "_id");
    // The lines do not rely on naming their own entry: each is given this id, which is empty when
    // the document has none.
    const QString entryId = e.id.value_or(QString());
    const Json& lines = rd::field(m, "lines");
    // A null list gives an entry without lines; any other value that is not a list is an error.
    if (!lines.is_null() && !lines.is_array()) fail("lines", "not a list");
    if (lines.is_array()) {
        for (const Json& line : lines) {
            if (!line.is_object()) fail("lines", "an element is not a map");
            e.lines.push_back(JournalEntryLine::fromServerSubdoc(line, entryId));
        }
    }
    readHeader(e, m, true);
    // An entry from the server starts at 1, while one posted or edited here is set to 0.
    e.syncStatus = 1;
    return e;
}

Json JournalEntry::toServerCreate() const {
    Json lineDocs = Json::array();
    for (const JournalEntryLine& line : lines) lineDocs.push_back(line.toServerSubdoc());
    Json m = Json::object();
    m["_id"] = wr::optionalText(id);
    m["serialNo"] = wr::text(serialNo);
    m["date"] = wr::utcDate(date);
    m["type"] = wr::text(type);
    m["sourceType"] = wr::optionalText(sourceType);
    m["sourceId"] = wr::optionalText(sourceId);
    m["user"] = wr::text(user);
    m["userName"] = wr::text(userName);
    m["note"] = wr::optionalText(note);
    m["lines"] = std::move(lineDocs);
    m["createdAt"] = wr::utcDate(createdAt);
    m["lastModified"] = wr::utcDate(lastModified);
    return m;
}

double JournalEntry::totalDebit() const {
    double total = 0;
    for (const JournalEntryLine& line : lines) total += line.debit;
    return total;
}

double JournalEntry::totalCredit() const {
    double total = 0;
    for (const JournalEntryLine& line : lines) total += line.credit;
    return total;
}

// An entry without lines sums to 0 on both sides and passes here; the minimum of two lines is
// checked by validateForInsert.
bool JournalEntry::isBalanced() const {
    // A NaN difference compares false and so counts as unbalanced.
    return std::fabs(totalDebit() - totalCredit()) < kBalanceTolerance;
}

}  // namespace korvi
