#include "korvi_shared/models/export_metadata.h"
#include "korvi_shared/models/import_result.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sync/sync_queue.h"

#include <gtest/gtest.h>

using namespace korvi;

TEST(RecordsR2SyncQueue, RowForms) {
    SyncQueue q;
    q.tableName = QStringLiteral("sales");
    q.recordId = QStringLiteral("abc");
    q.operation = QStringLiteral("CREATE");
    q.createdAt = DateTime::fromCivil(2025, 1, 1, 12, 0);
    Json row = q.toMap();
    EXPECT_FALSE(row.contains("id"));
    EXPECT_EQ(row["createdAt"], "2025-01-01T12:00:00.000");

    const std::vector<std::pair<Json, qint64>> ids = {{7, 7}, {"7", 7}};
    for (const auto& [id, expected] : ids) {
        row["id"] = id;
        const SyncQueue back = SyncQueue::fromMap(row);
        EXPECT_EQ(back.id, expected);
        EXPECT_EQ(back.retryCount, 0);
        EXPECT_EQ(back.createdAt, q.createdAt);
    }

    const std::vector<std::pair<const char*, Json>> bad = {
        {"id", nullptr}, {"id", "seven"}, {"id", 7.5}, {"retryCount", nullptr}, {"retryCount", "1"},
        {"tableName", nullptr}, {"operation", 1}, {"createdAt", nullptr}, {"createdAt", "today"},
    };
    for (const auto& [key, value] : bad) {
        Json r = row;
        r["id"] = 1;
        if (value.is_null()) r.erase(key);
        else r[key] = value;
        EXPECT_THROW(SyncQueue::fromMap(r), RecordReadError) << key << " " << value.dump();
    }
}

TEST(RecordsR2ExportMetadata, RoundTripAndRequiredKeys) {
    ExportMetadata e;
    e.version = QStringLiteral("1.0");
    e.exportedAt = DateTime::fromCivil(2025, 7, 1, 10, 30, 0, 5);
    e.deviceUuid = QStringLiteral("uuid");
    e.shopName = QStringLiteral("متجر");
    e.categoriesCount = 3;
    e.itemsCount = 40;
    e.itemUnitsCount = 55;
    e.unitsCount = 4;
    const Json m = e.toMap();
    EXPECT_EQ(ExportMetadata::fromMap(m).toMap().dump(), m.dump());
    EXPECT_EQ(m["exportedAt"], "2025-07-01T10:30:00.000005");

    for (auto it = m.begin(); it != m.end(); ++it) {
        Json missing = m;
        missing.erase(it.key());
        EXPECT_THROW(ExportMetadata::fromMap(missing), RecordReadError) << it.key();
    }
    Json realCount = m;
    realCount["itemsCount"] = 3.0;
    EXPECT_THROW(ExportMetadata::fromMap(realCount), RecordReadError);
    Json badDate = m;
    badDate["exportedAt"] = "yesterday";
    EXPECT_THROW(ExportMetadata::fromMap(badDate), RecordReadError);
}

TEST(RecordsR2ImportResult, SuccessAndFailure) {
    const ImportResult f = ImportResult::failure(QStringLiteral("bad checksum"));
    EXPECT_FALSE(f.succeeded);
    EXPECT_EQ(f.categoriesImported + f.itemsImported + f.itemUnitsImported + f.unitsImported + f.skippedCount, 0);
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(f.errorMessage, "bad checksum");

    const ImportResult s = ImportResult::success(1, 2, 3, 4, 5, {QStringLiteral("item x failed")});
    EXPECT_TRUE(s.succeeded);
    EXPECT_EQ(s.itemUnitsImported, 3);
    EXPECT_EQ(s.skippedCount, 5);
    EXPECT_EQ(s.messages, QStringList{"item x failed"});
    EXPECT_FALSE(s.errorMessage.has_value());
}
