#pragma once
// Shorthands for the table declarations, so that each table reads like its column list.
#include "korvi_shared/database/schema/database_table.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace korvi::schema {

inline DatabaseColumn text(const char* name) { return {name, ColumnType::text}; }
inline DatabaseColumn integer(const char* name) { return {name, ColumnType::integer}; }
inline DatabaseColumn real(const char* name) { return {name, ColumnType::real}; }
inline DatabaseColumn datetime(const char* name) { return {name, ColumnType::datetime}; }

// The text record identifier every table but sync_queue is keyed by.
inline DatabaseColumn idColumn() { return text("id").withPrimaryKey().withNotNull(); }

// The row bookkeeping pair. The default of lastModified is the literal text CURRENT_TIMESTAMP,
// not the SQL keyword: writers set the time themselves.
inline DatabaseColumn syncStatusColumn() { return integer("syncStatus").withDefault(0); }
inline DatabaseColumn lastModifiedColumn() { return datetime("lastModified").withDefault("CURRENT_TIMESTAMP"); }

inline DatabaseIndex index(const char* table, const char* name, std::initializer_list<const char*> columns,
                           bool unique = false) {
    DatabaseIndex out{name, table, {}, unique};
    for (const char* c : columns) out.columns.emplace_back(c);
    return out;
}
inline DatabaseIndex uniqueIndex(const char* table, const char* name, std::initializer_list<const char*> columns) {
    return index(table, name, columns, true);
}
inline DatabaseIndex partialIndex(const char* table, const char* name, std::initializer_list<const char*> columns,
                                  const char* where) {
    DatabaseIndex out = index(table, name, columns);
    out.where = where;
    return out;
}
// The usual (syncStatus, lastModified) index of a synchronised table.
inline DatabaseIndex syncIndex(const char* table, const char* name) {
    return index(table, name, {"syncStatus", "lastModified"});
}

}  // namespace korvi::schema
