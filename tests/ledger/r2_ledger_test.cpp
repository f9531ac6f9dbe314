/*
 * Checks the row and cloud forms of financial periods, fixed assets and depreciation runs. The
 * tests build a complete record, turn it into JSON, spoil a key at a time or a few together, and
 * read it back. The readers differ in strictness, and the tests hold that difference in place: a
 * period read from a row fails on bad totals and dates, while the same faults in a cloud document
 * give way to defaults. Some wrong types are refused on both paths.
 */
#include "korvi_shared/fixed_assets/depreciation_run.h"
#include "korvi_shared/ledger/financial_period.h"
#include "korvi_shared/fixed_assets/fixed_asset.h"
#include "korvi_shared/models/record_io.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// For dates that a reader fills in with the current time. The limit is 60,000,000 microseconds,
// one minute, so a slow run does not fail.
bool closeToNow(const DateTime& d) { return std::llabs(d.epochMicros() - DateTime::now().epochMicros()) < 60'000'000LL; }

// The balance maps and the adjustment list stay empty here, which the test of empty values depends
// on.
FinancialPeriod openPeriod() {
    FinancialPeriod p;
    p.id = QStringLiteral("fp1");
    p.periodName = QStringLiteral("Jan-Dec 2025");
    p.startDate = DateTime::fromCivil(2025, 1, 1);
    p.endDate = DateTime::fromCivil(2025, 12, 31);
    p.status = QStringLiteral("open");
    p.createdAt = DateTime::fromCivil(2025, 1, 1, 9, 0);
    return p;
}

}  // namespace

TEST(RecordsR2FinancialPeriod, EmptyMapsAndListAreNullInTheRowAndEmptyInTheCloud) {
    const FinancialPeriod p = openPeriod();
    const Json row = p.toMap();
    // The count makes a field that is added to or dropped from the row show up here.
    EXPECT_EQ(row.size(), 24u);
    EXPECT_TRUE(row["openingBalances"].is_null());
    EXPECT_TRUE(row["closingBalances"].is_null());
    EXPECT_TRUE(row["adjustmentEntries"].is_null());
    const Json cloud = p.toServerCreate();
    EXPECT_EQ(cloud["openingBalances"], Json::object());
    EXPECT_EQ(cloud["adjustmentEntries"], Json::array());
    EXPECT_FALSE(cloud.contains("syncStatus"));
    EXPECT_EQ(cloud["startDate"], "2025-01-01T00:00:00.000");
    // Comparing the dumped text is stricter than comparing values: it also catches a changed key
    // order, or 0 written where 0.0 stood.
    EXPECT_EQ(FinancialPeriod::fromMap(row).toMap().dump(), row.dump());
}

TEST(RecordsR2FinancialPeriod, RowBalanceMaps) {
    struct Case {
        Json stored;
        FinancialPeriod::BalanceMap expected;
    };
    // The map is stored as JSON text. Text that does not parse, or is not an object, gives an
    // empty map. One unreadable amount empties it all: with 211 at "abc", the good 10 of account
    // 125 is lost too. Numbers written as text are accepted.
    const std::vector<Case> cases = {
        {nullptr, {}},
        {"", {}},
        {"not json", {}},
        {"[1,2]", {}},
        {7, {}},
        {R"({"125":10})", {{"125", 10.0}}},
        {R"({"125":10,"211":"abc"})", {}},
        {R"({"125":"10.5"})", {{"125", 10.5}}},
    };
    for (const Case& c : cases) {
        Json row = openPeriod().toMap();
        row["openingBalances"] = c.stored;
        EXPECT_EQ(FinancialPeriod::fromMap(row).openingBalances, c.expected) << c.stored.dump();
    }
}

TEST(RecordsR2FinancialPeriod, RowFlagsListsAndFailures) {
    // In a row 1 is the value for true; 2 is read as false, not as non-zero.
    const std::vector<std::pair<Json, bool>> yearEnd = {{1, true}, {2, false}, {nullptr, false}, {0, false}};
    for (const auto& [value, expected] : yearEnd) {
        Json row = openPeriod().toMap();
        row["isYearEnd"] = value;
        EXPECT_EQ(FinancialPeriod::fromMap(row).isYearEnd, expected) << value.dump();
    }
    Json row = openPeriod().toMap();
    // The text is split at commas without trimming, so the second id keeps its leading space.
    // Parts that are blank are dropped, which is why " , ," gives an empty list.
    row["adjustmentEntries"] = "je1, je2";
    EXPECT_EQ(FinancialPeriod::fromMap(row).adjustmentEntries, (QStringList{"je1", " je2"}));
    row["adjustmentEntries"] = " , ,";
    EXPECT_TRUE(FinancialPeriod::fromMap(row).adjustmentEntries.isEmpty());

    // A null in this table means that the key is removed; other values replace the stored one. A
    // boolean isYearEnd is refused here, although the cloud reader takes it.
    const std::vector<std::pair<const char*, Json>> bad = {
        {"periodName", nullptr}, {"status", 1}, {"startDate", nullptr}, {"endDate", "end"}, {"createdAt", nullptr},
        {"totalRevenue", nullptr}, {"netIncome", "lots"}, {"beginningInventoryValue", "5"},
        {"endingInventoryValue", "5"}, {"isYearEnd", true}, {"closedAt", "closed"},
    };
    for (const auto& [key, value] : bad) {
        Json r = openPeriod().toMap();
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(FinancialPeriod::fromMap(r), RecordReadError) << key;
    }
}

TEST(RecordsR2FinancialPeriod, CloudReadsBooleanOrZeroOneYearEnd) {
    FinancialPeriod p = openPeriod();
    p.isYearEnd = true;
    const Json cloud = p.toServerCreate();
    // The cloud form writes the flag as the number 1, so the reader has to accept numbers as well
    // as booleans.
    EXPECT_EQ(cloud["isYearEnd"], 1);
    EXPECT_TRUE(FinancialPeriod::fromServer(cloud).isYearEnd);  // its own form reads back

    const std::vector<std::pair<Json, bool>> accepted = {{true, true}, {false, false}, {1, true}, {0, false},
                                                         {nullptr, false}};
    for (const auto& [value, expected] : accepted) {
        Json c = cloud;
        c["isYearEnd"] = value;
        EXPECT_EQ(FinancialPeriod::fromServer(c).isYearEnd, expected) << value.dump();
    }
    // The number must be an integer: 1.0 is refused although it equals 1, and so is the text
    // "true".
    for (const Json& value : {Json(2), Json("true"), Json(1.0)}) {
        Json c = cloud;
        c["isYearEnd"] = value;
        EXPECT_THROW(FinancialPeriod::fromServer(c), RecordReadError) << value.dump();
    }
}

TEST(RecordsR2FinancialPeriod, CloudReaderIsForgiving) {
    const Json doc = {
        {"_id", "fp9"},
        {"openingBalances", {{"125", 10}, {"211", "abc"}, {"311", nullptr}}},
        {"closingBalances", "not an object"},
        {"totalRevenue", "letters"},
        {"totalExpenses", "12.5"},
        {"closedAt", "not a date"},
        {"endingInventoryValue", 1500},
        {"adjustmentEntries", {"je1", 2}},
    };
    const FinancialPeriod p = FinancialPeriod::fromServer(doc);
    EXPECT_EQ(p.id, "fp9");
    // Bad amounts are dropped one by one here. Accounts 211 and 311 go and 125 stays, whereas the
    // row reader would throw the whole map away.
    EXPECT_EQ(p.openingBalances, (FinancialPeriod::BalanceMap{{"125", 10.0}}));
    EXPECT_TRUE(p.closingBalances.empty());
    // Text that is no number becomes 0, while "12.5" is still read as a number.
    EXPECT_EQ(p.totalRevenue, 0.0);
    EXPECT_EQ(p.totalExpenses, 12.5);
    EXPECT_FALSE(p.closedAt.has_value());
    EXPECT_EQ(p.endingInventoryValue, 1500.0);
    EXPECT_EQ(p.beginningInventoryValue, 0.0);
    EXPECT_FALSE(p.endingInventoryNote.has_value());
    EXPECT_EQ(p.adjustmentEntries, (QStringList{"je1", "2"}));
    // A missing status stays empty and is not turned into "open". Such a period is neither closed
    // nor locked.
    EXPECT_EQ(p.status, "");
    EXPECT_FALSE(p.isClosed());
    EXPECT_FALSE(p.isLocked());
    // The document has no startDate, so the reader puts in the current time.
    EXPECT_TRUE(closeToNow(p.startDate));
    EXPECT_EQ(p.syncStatus, 1);

    // The tolerance has limits: an id, a user or a note of the wrong type still raises an error,
    // and so does a beginning inventory given as text.
    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"_id", 5}, {"closedBy", 5}, {"notes", true}, {"beginningInventoryValue", "5"}}) {
        Json bad = doc;
        bad[key] = value;
        EXPECT_THROW(FinancialPeriod::fromServer(bad), RecordReadError) << key;
    }
}

TEST(RecordsR2FinancialPeriod, StatusGetters) {
    FinancialPeriod p = openPeriod();
    // The comparison is exact, so "Closed" with a capital does not count as closed. A locked
    // period does not report itself as closed either, so code that must stop on both has to ask
    // both.
    const std::vector<std::tuple<const char*, bool, bool>> cases = {
        {"open", false, false}, {"closed", true, false}, {"locked", false, true}, {"Closed", false, false}};
    for (const auto& [status, closed, locked] : cases) {
        p.status = QString::fromLatin1(status);
        EXPECT_EQ(p.isClosed(), closed) << status;
        EXPECT_EQ(p.isLocked(), locked) << status;
    }
}

namespace {

Json assetRow() {
    FixedAsset a;
    a.id = QStringLiteral("fa1");
    a.name = QStringLiteral("سيارة");
    a.category = QStringLiteral("Vehicles");
    a.acquisitionDate = DateTime::fromCivil(2024, 3, 1);
    a.acquisitionCost = 60000;
    a.salvageValue = 6000;
    a.usefulLifeMonths = 60;
    a.assetAccountId = QStringLiteral("acc1");
    a.accumDeprAccountId = QStringLiteral("acc2");
    a.deprExpenseAccountId = QStringLiteral("acc3");
    return a.toMap();
}

}  // namespace

TEST(RecordsR2FixedAsset, RowReading) {
    const Json row = assetRow();
    EXPECT_EQ(row.size(), 20u);
    // An asset that has not been disposed of keeps these keys with null values instead of leaving
    // them out.
    for (const char* key : {"disposalDate", "disposalProceeds", "disposalJournalEntryId", "disposalNotes"})
        EXPECT_TRUE(row[key].is_null()) << key;
    EXPECT_EQ(FixedAsset::fromMap(row).toMap().dump(), row.dump());

    Json sparse = row;
    // A missing status becomes active and missing depreciation becomes 0. The useful life is cut
    // off and not rounded, so 60.9 gives 60 months.
    sparse.erase("status");
    sparse.erase("accumulatedDepreciation");
    sparse["usefulLifeMonths"] = 60.9;
    sparse["syncStatus"] = 1.0;
    sparse["acquisitionCost"] = 100;
    const FixedAsset a = FixedAsset::fromMap(sparse);
    EXPECT_EQ(a.status, "active");
    EXPECT_EQ(a.accumulatedDepreciation, 0.0);
    EXPECT_EQ(a.usefulLifeMonths, 60);
    EXPECT_EQ(a.syncStatus, 1);
    EXPECT_EQ(a.acquisitionCost, 100.0);
    EXPECT_FALSE(a.disposalDate.has_value());

    // Null again means that the key is removed. Numbers written as text are refused here, both for
    // the cost and for the months.
    const std::vector<std::pair<const char*, Json>> bad = {
        {"acquisitionCost", "100"}, {"acquisitionCost", nullptr}, {"salvageValue", nullptr},
        {"usefulLifeMonths", "60"}, {"usefulLifeMonths", nullptr}, {"acquisitionDate", nullptr},
        {"disposalDate", "someday"}, {"name", nullptr}, {"assetAccountId", 3},
    };
    for (const auto& [key, value] : bad) {
        Json r = row;
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(FixedAsset::fromMap(r), RecordReadError) << key << " " << value.dump();
    }
}

TEST(RecordsR2FixedAsset, CloudReading) {
    // Turns the row into a cloud document by taking out the local keys. The numeric _id is read as
    // the text 12345.
    Json doc = assetRow();
    doc.erase("id");
    doc.erase("syncStatus");
    doc.erase("lastModified");
    doc["_id"] = 12345;
    const FixedAsset a = FixedAsset::fromServer(doc);
    EXPECT_EQ(a.id, "12345");
    EXPECT_EQ(a.syncStatus, 1);
    EXPECT_TRUE(closeToNow(a.lastModified));
    // The Z must survive the reading as a UTC mark; otherwise the same digits would be taken as
    // local time.
    doc["acquisitionDate"] = "2024-03-01T00:00:00.000Z";
    EXPECT_TRUE(FixedAsset::fromServer(doc).acquisitionDate.isUtc());
    // A missing lastModified was filled with the current time above, but the acquisition date has
    // no such default.
    doc.erase("acquisitionDate");
    EXPECT_THROW(FixedAsset::fromServer(doc), RecordReadError);
}

TEST(RecordsR2DepreciationRun, RowAndCloud) {
    DepreciationRun r;
    r.year = 2025;
    r.month = 3;
    r.runAt = DateTime::fromCivil(2025, 4, 1, 9, 0);
    r.runByUser = QStringLiteral("u1");
    r.journalEntryId = QStringLiteral("je1");
    r.assetCount = 4;
    r.totalAmount = 1250.5;
    const Json row = r.toMap();
    EXPECT_EQ(row.size(), 11u);
    EXPECT_EQ(DepreciationRun::fromMap(row).toMap()["totalAmount"], 1250.5);

    // A run missing any of these is refused, so an incomplete one is not read as a run of zero
    // assets or a zero total.
    for (const char* key : {"journalEntryId", "year", "month", "assetCount", "totalAmount", "runAt", "runByUser"}) {
        Json missing = row;
        missing.erase(key);
        EXPECT_THROW(DepreciationRun::fromMap(missing), RecordReadError) << key;
    }
    Json textYear = row;
    textYear["year"] = "2025";
    EXPECT_THROW(DepreciationRun::fromMap(textYear), RecordReadError);

    Json doc = row;
    doc.erase("id");
    doc["_id"] = "run1";
    // The cloud reader turns a numeric journalEntryId into text and accepts 3.0 as month 3. It
    // still refuses a run that has no journalEntryId.
    doc["journalEntryId"] = 77;
    doc["month"] = 3.0;
    const DepreciationRun back = DepreciationRun::fromServer(doc);
    EXPECT_EQ(back.id, "run1");
    EXPECT_EQ(back.journalEntryId, "77");
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.syncStatus, 1);
    doc.erase("journalEntryId");
    EXPECT_THROW(DepreciationRun::fromServer(doc), RecordReadError);
}
