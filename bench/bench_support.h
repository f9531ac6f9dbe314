#pragma once
// Shared pieces of the benchmarks that build a large korvi.db once and keep it in /tmp.
#include "korvi_shared/services/models/table_definitions.h"

#include <QCryptographicHash>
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

}  // namespace korvi::bench
