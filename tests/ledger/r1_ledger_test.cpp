/*
 * Checks the stored and cloud forms of journal entries, cost centers and bonds, and the balance
 * rule of an entry. Records are written to JSON, altered and read back, which shows the defaults
 * and the errors of each reader. A journal entry has two shapes: its row leaves the lines out, and
 * they are stored as rows of their own that point to the entry, while its cloud document carries
 * the lines inside. Lines therefore gain or lose their ids depending on the path they take.
 */
#include "korvi_shared/ledger/bond.h"
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/models/record_io.h"
#include "tests/models/r1_locale_scope.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korvi;
using korvi::test::r1Keys;

namespace {

// A balanced sale: 115 debit against 100 + 15 credit. The lines have neither an id nor a
// journalEntryId yet.
JournalEntry entry() {
    JournalEntry e;
    e.id = QStringLiteral("64b7f0c2a1b2c3d4e5f60718");
    e.serialNo = QStringLiteral("000000007");
    e.date = DateTime::fromCivil(2025, 3, 1, 10, 0, 0);
    e.type = QStringLiteral("sale");
    e.sourceType = QStringLiteral("Sell");
    e.sourceId = QStringLiteral("sale1");
    e.user = QStringLiteral("u1");
    e.userName = QStringLiteral("Sara");
    e.createdAt = DateTime::fromCivil(2025, 3, 1, 10, 0, 1);
    e.lastModified = DateTime::fromCivil(2025, 3, 1, 10, 0, 2);
    e.lines = {JournalEntryLine::makeDebit(QStringLiteral("a1"), QStringLiteral("Cash"), QStringLiteral("1211"), 115),
               JournalEntryLine::makeCredit(QStringLiteral("a2"), QStringLiteral("Sales"), QStringLiteral("411"), 100,
                                            QStringLiteral("net")),
               JournalEntryLine::makeCredit(QStringLiteral("a3"), QStringLiteral("VAT"), QStringLiteral("2131"), 15)};
    return e;
}

}  // namespace

TEST(RecordsR1JournalEntry, Balance) {
    struct Case {
        double debit, credit;
        bool balanced;
    };
    // The difference must stay below 0.01: 100.00 against 99.995 passes, 0.01 against 0 does not.
    // NaN makes the entry unbalanced, so a broken amount cannot slip through a comparison.
    const Case cases[] = {
        {100.00, 99.99, false},
        {100.00, 99.995, true},
        {100.00, 100.00, true},
        {0.01, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), 1, false},
    };
    for (const Case& c : cases) {
        JournalEntry e = entry();
        e.lines = {JournalEntryLine::makeDebit(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("1"), c.debit),
                   JournalEntryLine::makeCredit(QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("2"), c.credit)};
        EXPECT_EQ(e.isBalanced(), c.balanced) << c.debit << " / " << c.credit;
    }
    // An entry without lines balances, 0 against 0. Code that needs lines has to check for them
    // separately.
    JournalEntry empty = entry();
    empty.lines.clear();
    EXPECT_EQ(empty.totalDebit(), 0.0);
    EXPECT_TRUE(empty.isBalanced());
    EXPECT_EQ(entry().totalCredit(), 115.0);
}

TEST(RecordsR1JournalEntry, LinesMadeForPosting) {
    const JournalEntryLine d =
        JournalEntryLine::makeDebit(QStringLiteral("a1"), QStringLiteral("Cash"), QStringLiteral("1211"), 50);
    EXPECT_EQ(d.debit, 50.0);
    EXPECT_EQ(d.credit, 0.0);
    EXPECT_EQ(d.accountNo, QStringLiteral("1211"));
    EXPECT_EQ(d.accountName, QStringLiteral("Cash"));
    // A new line does not know its entry. The journalEntryId has to be filled in before the line
    // is stored, as the row test does.
    EXPECT_TRUE(d.journalEntryId.isEmpty());
    EXPECT_FALSE(d.id || d.costCenter || d.note);
}

TEST(RecordsR1JournalEntry, RowForms) {
    const JournalEntry e = entry();
    const Json row = e.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "serialNo", "date", "type", "sourceType", "sourceId", "user",
                                                     "userName", "note", "createdAt", "syncStatus", "lastModified"}));
    std::vector<JournalEntryLine> lines;
    // The loop works on copies, so the lines inside e keep their empty journalEntryId.
    for (JournalEntryLine l : e.lines) {
        l.journalEntryId = *e.id;
        const Json lineRow = l.toMap();
        EXPECT_EQ(r1Keys(lineRow), (std::vector<std::string>{"id", "journalEntryId", "accountId", "accountNo",
                                                             "accountName", "debit", "credit", "costCenter", "note"}));
        lines.push_back(JournalEntryLine::fromMap(lineRow));
    }
    // The row has no lines in it, so they are read first and handed over beside it.
    const JournalEntry back = JournalEntry::fromMap(row, lines);
    EXPECT_EQ(back.toMap(), row);
    EXPECT_EQ(back.lines.size(), 3u);

    // A null date falls back to createdAt. There is no fallback the other way: without createdAt
    // the row is refused, even when it has a date.
    Json noDate = row;
    noDate["date"] = nullptr;
    EXPECT_TRUE(JournalEntry::fromMap(noDate).date.sameAs(e.createdAt));
    noDate.erase("createdAt");
    EXPECT_THROW(JournalEntry::fromMap(noDate), RecordReadError);
    Json noCreated = row;
    noCreated.erase("createdAt");
    EXPECT_THROW(JournalEntry::fromMap(noCreated), RecordReadError);

    // A null or missing amount is read as 0 and the text "12.5" as 12.5, but text that is no
    // number raises an error instead of turning into 0.
    Json lineRow = e.lines[0].toMap();
    lineRow["debit"] = nullptr;
    lineRow.erase("credit");
    const JournalEntryLine zero = JournalEntryLine::fromMap(lineRow);
    EXPECT_EQ(zero.debit, 0.0);
    EXPECT_EQ(zero.credit, 0.0);
    lineRow["debit"] = "12.5";
    EXPECT_EQ(JournalEntryLine::fromMap(lineRow).debit, 12.5);
    lineRow["debit"] = "abc";
    EXPECT_THROW(JournalEntryLine::fromMap(lineRow), RecordReadError);
}

TEST(RecordsR1JournalEntry, CloudForm) {
    const JournalEntry e = entry();
    const Json cloud = e.toServerCreate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "serialNo", "date", "type", "sourceType", "sourceId",
                                                       "user", "userName", "note", "lines", "createdAt",
                                                       "lastModified"}));
    for (const char* key : {"date", "createdAt", "lastModified"}) {
        EXPECT_TRUE(cloud[key].get<std::string>().ends_with("Z")) << key;
    }
    // The expected text is worked out from the entry's own date, because the UTC time depends on
    // the time zone of the machine.
    EXPECT_EQ(cloud["date"], e.date.toUtc().toIso());
    // Inside a document a line has no id and no journalEntryId; the document around it shows where
    // it belongs.
    EXPECT_EQ(r1Keys(cloud["lines"][1]), (std::vector<std::string>{"accountId", "accountNo", "accountName", "debit",
                                                                   "credit", "costCenter", "note"}));

    const JournalEntry back = JournalEntry::fromServer(cloud);
    EXPECT_EQ(back.syncStatus, 1);
    EXPECT_EQ(back.date, e.date);
    ASSERT_EQ(back.lines.size(), 3u);
    // The reader copies the document's _id into its lines, which restores the link the cloud form
    // left out. With no _id, the link stays empty.
    EXPECT_EQ(back.lines[1].journalEntryId, *e.id);
    EXPECT_FALSE(back.lines[1].id.has_value());
    EXPECT_EQ(back.lines[1].note, QStringLiteral("net"));
    // A line without an id gets a fresh one each time toMap runs. Writing the same line twice from
    // memory would give two different rows.
    EXPECT_NE(back.lines[0].toMap()["id"], back.lines[0].toMap()["id"]) << "a new line id on every write";

    Json noId = cloud;
    noId.erase("_id");
    EXPECT_TRUE(JournalEntry::fromServer(noId).lines[0].journalEntryId.isEmpty());
    // One bad line refuses the whole entry, since dropping it could leave the rest out of balance.
    // A missing lines key is accepted and gives an empty list, but a value that is not a list is
    // an error.
    Json badLine = cloud;
    badLine["lines"].push_back("x");
    EXPECT_THROW(JournalEntry::fromServer(badLine), RecordReadError);
    Json badLines = cloud;
    badLines["lines"] = "x";
    EXPECT_THROW(JournalEntry::fromServer(badLines), RecordReadError);
    Json noLines = cloud;
    noLines.erase("lines");
    EXPECT_TRUE(JournalEntry::fromServer(noLines).lines.empty());
}

TEST(RecordsR1CostCenter, Forms) {
    // Designated initializers must follow the order in which the struct declares its fields.
    const CostCenter c{.id = QStringLiteral("cc1"), .name = QStringLiteral("الفرع"), .parentId = QStringLiteral("cc0"),
                       .archived = true, .sortOrder = 3, .lastModified = DateTime::fromCivil(2025, 1, 1)};
    const Json row = c.toMap();
    EXPECT_EQ(r1Keys(row), (std::vector<std::string>{"id", "name", "nameEn", "parentId", "archived", "sortOrder",
                                                     "syncStatus", "lastModified"}));
    EXPECT_EQ(CostCenter::fromMap(row).toMap(), row);
    Json m = row;
    // Without a sortOrder the cost center gets 9999, which places it after those with smaller
    // numbers. An archived value of 2 is read as false, unlike the flags of an account, where 7 is
    // true.
    m.erase("sortOrder");
    m["archived"] = 2;
    const CostCenter read = CostCenter::fromMap(m);
    EXPECT_EQ(read.sortOrder, 9999);
    EXPECT_FALSE(read.archived);

    const Json cloud = c.toServerCreate();
    EXPECT_EQ(r1Keys(cloud), (std::vector<std::string>{"_id", "name", "nameEn", "parentId", "archived", "sortOrder",
                                                       "lastModified"}));
    EXPECT_EQ(cloud["archived"], true);
    // This date goes out without a Z, whereas the dates of a journal entry are sent in UTC.
    EXPECT_EQ(cloud["lastModified"], "2025-01-01T00:00:00.000");
    EXPECT_EQ(CostCenter::fromServer(cloud).syncStatus, 1);
    Json bad = cloud;
    bad["archived"] = 1;
    EXPECT_THROW(CostCenter::fromServer(bad), RecordReadError);
}

TEST(RecordsR1Bond, Forms) {
    // The empty fromName and the null note are there on purpose: the row must come back unchanged,
    // so the two may not be merged into one.
    const Json row = {{"id", "b1"},          {"serialNo", "000000004"}, {"fromAccount", "a1"}, {"fromName", ""},
                      {"toAccount", "a2"},   {"toName", "Cash"},        {"user", "u1"},        {"userName", "Sara"},
                      {"type", "sale_cash"}, {"note", nullptr},         {"price", 50.0},
                      {"createdAt", "2024-05-01T09:30:00.000"},        {"syncStatus", 1},
                      {"lastModified", "2024-05-01T09:30:00.000"}};
    const Bond b = Bond::fromMap(row);
    EXPECT_EQ(b.toMap(), row);
    const Json cloud = b.toServerUpdate();
    // The expected cloud keys are built from the row: id is renamed and syncStatus removed.
    // Writing to keys[0] works because id is the first key.
    std::vector<std::string> keys = r1Keys(row);
    keys[0] = "_id";
    keys.erase(std::find(keys.begin(), keys.end(), "syncStatus"));
    EXPECT_EQ(r1Keys(cloud), keys);
    EXPECT_EQ(cloud["createdAt"], b.createdAt.toUtc().toIso());
    EXPECT_EQ(Bond::fromServer(cloud).syncStatus, 1);

    for (const char* key : {"price", "createdAt", "serialNo"}) {
        Json missing = row;
        missing.erase(key);
        EXPECT_THROW(Bond::fromMap(missing), RecordReadError) << key;
    }
}
