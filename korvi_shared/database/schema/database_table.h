#pragma once
// The schema of korvi.db as values: tables, columns and indexes, and the SQL generated from them.
// Identifiers are written quoted ("name"), so the generated text is safe whatever a name holds.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvi {

enum class ColumnType { text, integer, real, blob, datetime };

// The SQL type word: TEXT, INTEGER, REAL, BLOB, DATETIME.
const char* sqlTypeWord(ColumnType type);
// "ColumnType." followed by the member name.
std::string columnTypeName(ColumnType type);

// A declared default: none, a text, an integer or a real.
using ColumnDefault = std::variant<std::monostate, std::string, int64_t, double>;

// One declared column. Built with the small fluent setters, then never changed.
struct DatabaseColumn {
    std::string name;
    ColumnType type = ColumnType::text;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
    ColumnDefault defaultValue;

    DatabaseColumn(std::string columnName, ColumnType columnType) : name(std::move(columnName)), type(columnType) {}

    DatabaseColumn withPrimaryKey() const { auto c = *this; c.primaryKey = true; return c; }
    DatabaseColumn withAutoIncrement() const { auto c = *this; c.autoIncrement = true; return c; }
    DatabaseColumn withNotNull() const { auto c = *this; c.notNull = true; return c; }
    DatabaseColumn withDefault(ColumnDefault value) const { auto c = *this; c.defaultValue = std::move(value); return c; }
    DatabaseColumn withDefault(const char* value) const { return withDefault(ColumnDefault(std::string(value))); }
    DatabaseColumn withDefault(int value) const { return withDefault(ColumnDefault(int64_t(value))); }
    DatabaseColumn withDefault(double value) const { return withDefault(ColumnDefault(value)); }

    bool hasDefault() const { return !std::holds_alternative<std::monostate>(defaultValue); }

    // "name" TYPE [PRIMARY KEY] [AUTOINCREMENT] [NOT NULL] [DEFAULT value], in this fixed order.
    std::string sql() const;
    // A text in single quotes (inner quotes doubled), an integer as its digits, a real in its
    // shortest form with a point (0.0).
    static std::string formatDefault(const ColumnDefault& value);
};

struct DatabaseIndex {
    std::string name;
    std::string tableName;
    std::vector<std::string> columns;
    bool unique = false;
    // A partial index holds only the rows this condition (SQL of our own) is true for.
    std::string where;

    // CREATE [UNIQUE ]INDEX IF NOT EXISTS "name" ON "table" ("a", "b")[ WHERE condition];
    std::string createSql() const;
};

struct DatabaseTable {
    std::string name;
    std::vector<DatabaseColumn> columns;
    std::vector<DatabaseIndex> indexes;

    // CREATE TABLE IF NOT EXISTS "name" (column sql, …);
    std::string createSql() const;
    std::vector<std::string> createIndexesSql() const;
    // One ALTER TABLE … ADD COLUMN per declared column whose name (exact, case-sensitive) is not
    // among the existing ones, in declaration order.
    std::vector<std::string> generateAlterSql(const std::vector<std::string>& existingColumns) const;
    // The create statement of every declared index whose name is not among the existing ones.
    std::vector<std::string> generateIndexAlterSql(const std::vector<std::string>& existingIndexes) const;

    const DatabaseColumn* column(const std::string& columnName) const;
};

}  // namespace korvi
