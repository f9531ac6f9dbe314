#pragma once
// Shared pieces of the benchmarks that build a large korvi.db once and keep it in /tmp.
#include "korvi_shared/services/models/table_definitions.h"

#include "korvi_shared/services/sqlite_database.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

namespace korvi::bench {

// A short digest of the declared schema: a cached file built for another schema is rebuilt.
inline QString schemaKey() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& table : TableDefinitions::getAllTables()) {
        hash.addData(QByteArray::fromStdString(table.createSql()));
        for (const auto& sql : table.createIndexesSql()) hash.addData(QByteArray::fromStdString(sql));
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// A document number: nine digits, zero-padded.
inline std::string pad9(int64_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%09lld", static_cast<long long>(n));
    return buf;
}

// The folder of a big korvi.db built once by `fill` under /tmp/<prefix><schema key>; only a
// complete file is ever found under the final name.
template <typename Fill>
QString cachedBigFile(const QString& prefix, Fill&& fill) {
    const QString dir = QDir::temp().filePath(prefix + schemaKey());
    if (QFile::exists(dir + QStringLiteral("/korvi.db"))) return dir;
    const QString building = dir + QStringLiteral(".building");
    QDir(building).removeRecursively();
    QDir().mkpath(building);
    {
        SqliteDatabase db(building + QStringLiteral("/korvi.db"));
        for (const auto& table : TableDefinitions::getAllTables()) {
            db.executeScript(table.createSql());
            for (const auto& sql : table.createIndexesSql()) db.executeScript(sql);
        }
        fill(db);
    }
    QDir(dir).removeRecursively();
    QDir().rename(building, dir);
    return dir;
}

// The disk's floor beside a document benchmark: one transaction of `rows` small rows on the same
// file and connection, so the document's cost over the floor is read in one run.
inline void floorTransaction(benchmark::State& state, SqliteDatabase& db, int rows) {
    db.execute("CREATE TABLE IF NOT EXISTS bench_floor (id INTEGER PRIMARY KEY, name TEXT, amount REAL, at TEXT)");
    auto& insert = db.cached("INSERT INTO bench_floor (name, amount, at) VALUES (?, ?, ?)");
    int next = 0;
    for (auto _ : state) {
        db.transaction([&] {
            for (int r = 0; r < rows; ++r) insert.run(Json::array({"row-" + std::to_string(next++), 11.5, "2025-01-01T00:00:00.000"}));
        });
    }
}

}  // namespace korvi::bench
