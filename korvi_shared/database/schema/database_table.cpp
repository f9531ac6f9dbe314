/*
 * Turns declared columns, indexes and tables into SQLite statements, and works out which
 * statements an existing database still needs. It only builds text; running it, tables before
 * their indexes and added columns before indexes that use them, is up to the caller. A column is
 * worded by the same code whether its table is created or altered. Comparison goes by name alone,
 * so a changed type, default or index definition under an existing name yields no statement.
 */
#include "korvi_shared/database/schema/database_table.h"

#include "korvi_shared/database/sqlite_database.h"

#include <algorithm>
#include <charconv>

namespace korvi {

// DATETIME gets NUMERIC affinity in SQLite, so ISO date texts stay text.
const char* sqlTypeWord(ColumnType type) {
    switch (type) {
    case ColumnType::text: return "TEXT";
    case ColumnType::integer: return "INTEGER";
    case ColumnType::real: return "REAL";
    case ColumnType::blob: return "BLOB";
    case ColumnType::datetime: return "DATETIME";
    }
    return "TEXT";
}

std::string columnTypeName(ColumnType type) {
    switch (type) {
    case ColumnType::text: return "ColumnType.text";
    case ColumnType::integer: return "ColumnType.integer";
    case ColumnType::real: return "ColumnType.real";
    case ColumnType::blob: return "ColumnType.blob";
    case ColumnType::datetime: return "ColumnType.datetime";
    }
    return {};
}

// Quotes inside a text are doubled, so O'Brien becomes 'O''Brien'.
std::string DatabaseColumn::formatDefault(const ColumnDefault& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string out = "'";
        for (char c : *text) {
            if (c == '\'') out += '\'';
            out += c;
        }
        return out + "'";
    }
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char buf[32];
        const auto res = std::to_chars(buf, buf + sizeof buf, *d);
        std::string out(buf, res.ptr);
        // The shortest form of 5.0 is "5", which SQLite would read as an integer, so it becomes
        // "5.0"; "0.25" and "1e+30" stay as they are.
        if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
        return out;
    }
    return "NULL";
}

// The order matters: SQLite takes AUTOINCREMENT only directly after PRIMARY KEY, and only on a
// column typed INTEGER.
std::string DatabaseColumn::sql() const {
    std::string out = quoteIdentifier(name) + " " + sqlTypeWord(type);
    if (primaryKey) out += " PRIMARY KEY";
    if (autoIncrement) out += " AUTOINCREMENT";
    if (notNull) out += " NOT NULL";
    if (hasDefault()) out += " DEFAULT " + formatDefault(defaultValue);
    return out;
}

std::string DatabaseIndex::createSql() const {
    std::string out = "CREATE ";
    if (unique) out += "UNIQUE ";
    out += "INDEX IF NOT EXISTS " + quoteIdentifier(name) + " ON " + quoteIdentifier(tableName) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ", ";
        out += quoteIdentifier(columns[i]);
    }
    out += ")";
    // The condition of a partial index is pasted in as raw SQL, unlike the quoted names.
    if (!where.empty()) out += " WHERE " + where;
    return out + ";";
}

std::string DatabaseTable::createSql() const {
    std::string out = "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(name) + " (";
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ", ";
        out += columns[i].sql();
    }
    return out + ");";
}

std::vector<std::string> DatabaseTable::createIndexesSql() const {
    std::vector<std::string> out;
    out.reserve(indexes.size());
    for (const auto& index : indexes) out.push_back(index.createSql());
    return out;
}

namespace {
// The match is exact and case-sensitive, so declared names must be spelled as the database lists
// them.
bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

// SQLite cannot add a PRIMARY KEY column this way, and a NOT NULL one needs a default that is not
// NULL. Columns no longer declared are left in place.
std::vector<std::string> DatabaseTable::generateAlterSql(const std::vector<std::string>& existingColumns) const {
    std::vector<std::string> out;
    for (const auto& c : columns) {
        if (!contains(existingColumns, c.name)) {
            out.push_back("ALTER TABLE " + quoteIdentifier(name) + " ADD COLUMN " + c.sql() + ";");
        }
    }
    return out;
}

std::vector<std::string> DatabaseTable::generateIndexAlterSql(const std::vector<std::string>& existingIndexes) const {
    std::vector<std::string> out;
    for (const auto& index : indexes) {
        if (!contains(existingIndexes, index.name)) out.push_back(index.createSql());
    }
    return out;
}

// The pointer leads into `columns` and holds only until that vector changes; an unknown name gives
// null.
const DatabaseColumn* DatabaseTable::column(const std::string& columnName) const {
    for (const auto& c : columns) {
        if (c.name == columnName) return &c;
    }
    return nullptr;
}

}  // namespace korvi
