#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/device/pos_terminal.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sales/restaurant_table.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(RecordsR2PosTerminal, TokenDigestIsSha256Hex) {
    EXPECT_EQ(PosTerminal::digestToken(QStringLiteral("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(PosTerminal::digestToken(QStringLiteral("مفتاح-1")),
              "09ec8a8dbd1bfe339a7667e72f7263e8d8ba65055a4383616b6290b486fb7893");
}

TEST(RecordsR2PosTerminal, RowNeverHoldsThePlainToken) {
    const QString plain = QStringLiteral("plain-token-123");
    PosTerminal t;
    t.nickname = QStringLiteral("Till 2");
    t.token = PosTerminal::digestToken(plain);
    t.deviceUuid = QStringLiteral("uuid-1");
    const Json row = t.toMap();
    EXPECT_EQ(row.size(), 9u);
    EXPECT_EQ(row.dump().find(plain.toStdString()), std::string::npos);
    EXPECT_TRUE(row["lastSeenAt"].is_null());
    EXPECT_TRUE(row["revokedAt"].is_null());

    Json stored = row;
    stored["registeredAt"] = nullptr;
    const PosTerminal back = PosTerminal::fromMap(stored);
    EXPECT_FALSE(back.revokedAt.has_value());
    EXPECT_LT(std::llabs(back.registeredAt.epochMicros() - DateTime::now().epochMicros()), 60'000'000LL);
    EXPECT_EQ(back.token, t.token);

    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"nickname", nullptr}, {"token", 1}, {"revokedAt", "yesterday"}, {"lastSeenAt", 5}}) {
        Json bad = row;
        bad[key] = value;
        EXPECT_THROW(PosTerminal::fromMap(bad), RecordReadError) << key;
    }
}

namespace {

PosPrinter a4Printer() {
    PosPrinter p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Office");
    p.address = QStringLiteral("HP_LaserJet");
    p.type = QStringLiteral("A4");
    p.isPrimary = true;
    p.categories = QStringList{QStringLiteral("c1"), QStringLiteral("c2")};
    p.marginTopMm = 10;
    return p;
}

}  // namespace

TEST(RecordsR2PosPrinter, PrimaryOnlyForTheInteger1) {
    const Json row = a4Printer().toMap();
    EXPECT_EQ(row["isPrimary"], 1);
    const std::vector<std::pair<Json, bool>> cases = {{1, true}, {0, false}, {"1", false}, {true, false},
                                                      {nullptr, false}, {2, false}};
    for (const auto& [value, expected] : cases) {
        Json r = row;
        r["isPrimary"] = value;
        EXPECT_EQ(PosPrinter::fromMap(r).isPrimary, expected) << value.dump();
    }
}

TEST(RecordsR2PosPrinter, RowForm) {
    Json row = a4Printer().toMap();
    EXPECT_EQ(row.size(), 14u);
    EXPECT_EQ(row["categories"], "c1,c2");
    EXPECT_EQ(PosPrinter::fromMap(row).categories, (QStringList{"c1", "c2"}));
    EXPECT_EQ(PosPrinter::fromMap(row).toMap().dump(), row.dump());

    row["categories"] = "";
    row.erase("kind");
    row["marginLeftMm"] = 7;
    const PosPrinter p = PosPrinter::fromMap(row);
    EXPECT_TRUE(p.categories.isEmpty());
    EXPECT_EQ(p.kind, "escpos_bt");
    EXPECT_EQ(p.marginLeftMm, 7.0);
    EXPECT_TRUE(p.toMap()["marginLeftMm"].is_number_float());
    EXPECT_FALSE(p.marginRightMm.has_value());

    for (const auto& [key, value] : std::vector<std::pair<const char*, Json>>{
             {"name", nullptr}, {"address", 3}, {"type", nullptr}, {"categories", nullptr},
             {"categories", Json::array()}, {"marginTopMm", "10"}}) {
        Json bad = a4Printer().toMap();
        bad[key] = value;
        EXPECT_THROW(PosPrinter::fromMap(bad), RecordReadError) << key;
    }
}

TEST(RecordsR2PosPrinter, ToStringIsTheRowText) {
    const PosPrinter p = a4Printer();
    const Json parsed = Json::parse(p.toString().toStdString());
    EXPECT_EQ(parsed.dump(), p.toMap().dump());
}

TEST(RecordsR2RestaurantTable, RowDefaults) {
    const std::vector<std::tuple<Json, qint64, bool>> cases = {
        {Json{{"name", "T1"}}, 9999, true},
        {Json{{"name", "T1"}, {"active", 0}, {"reorderIndex", 3}}, 3, false},
        {Json{{"name", "T1"}, {"active", 1}, {"reorderIndex", nullptr}}, 9999, true},
    };
    for (const auto& [row, index, active] : cases) {
        const RestaurantTable t = RestaurantTable::fromMap(row);
        EXPECT_EQ(t.reorderIndex, index) << row.dump();
        EXPECT_EQ(t.active, active) << row.dump();
    }
    for (const Json& bad : {Json{{"active", 1}}, Json{{"name", "T"}, {"active", true}},
                            Json{{"name", "T"}, {"reorderIndex", "2"}}, Json{{"name", "T"}, {"lastModified", "x"}}}) {
        EXPECT_THROW(RestaurantTable::fromMap(bad), RecordReadError) << bad.dump();
    }
}

TEST(RecordsR2RestaurantTable, CloudForm) {
    RestaurantTable t;
    t.id = QStringLiteral("t1");
    t.name = QStringLiteral("طاولة 1");
    t.active = false;
    t.reorderIndex = 2;
    EXPECT_EQ(t.toMap()["active"], 0);
    const Json cloud = t.toServerCreate();
    EXPECT_EQ(cloud["active"], false);
    EXPECT_FALSE(cloud.contains("syncStatus"));
    EXPECT_TRUE(cloud["nameEn"].is_null());

    const RestaurantTable back = RestaurantTable::fromServer(cloud);
    EXPECT_EQ(back.id, "t1");
    EXPECT_FALSE(back.active);
    EXPECT_EQ(back.syncStatus, 1);

    Json noActive = cloud;
    noActive.erase("active");
    EXPECT_TRUE(RestaurantTable::fromServer(noActive).active);
    Json intActive = cloud;
    intActive["active"] = 1;
    EXPECT_THROW(RestaurantTable::fromServer(intActive), RecordReadError);
}
