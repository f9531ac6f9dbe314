#pragma once
// Shared pieces of the benchmarks that build a large korvi.db once and keep it in /tmp.
#include "korvi_shared/services/models/table_definitions.h"

#include "korvi_shared/services/sqlite_database.h"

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

}  // namespace korvi::bench
