#pragma once
// Query pieces shared by the table services. A filter is a JSON object from an SQL condition with
// "?" placeholders to the array of its arguments; these services use only its first entry, and an
// empty object means no condition. Conditions and orderings come from our own code, never from
// outside input; the values always travel as bound arguments.
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string>

namespace korvi::helpers {

struct FilterClause {
    std::string where;  // empty: no condition
    Json args = Json::array();
};

FilterClause firstFilterClause(const Json& filter);

// The rows of a query with an IN list of `listSize` placeholders: lists come in few sizes, so the
// statement of each size up to 32 is prepared once and kept.
std::vector<Json> inListRows(SqliteDatabase& db, const std::string& sql, qsizetype listSize, const Json& args);

// A LIKE pattern matching `text` anywhere, with "%", "_" and "\" taken literally (ESCAPE '\').
std::string likeContains(const QString& text);
// The same for text at the start.
std::string likePrefix(const QString& text);

struct Paging {
    std::optional<int> limit;
    std::optional<int> offset;
    std::optional<QString> orderBy;
};

// A list's ordering as asked by a screen, kept only when it is one of `allowed`; anything else is
// printed and replaced by `fallback` (never pasted into SQL).
std::optional<QString> chosenOrder(const std::optional<QString>& wanted, std::initializer_list<const char*> allowed,
                                   const char* fallback);

// SELECT * FROM table [WHERE …] [ORDER BY …] [LIMIT … [OFFSET …]].
std::string selectSql(const char* table, const FilterClause& clause, const Paging& paging = {});

// UPDATE table SET <every key of row> = ? WHERE <where>; the keys are quoted identifiers.
int64_t updateRow(SqliteDatabase& db, const char* table, const Json& row, const std::string& where,
                  const Json& whereArgs);

// A condition on a stored date-time text `column` (local, or UTC with "Z"; "T" or " " between
// date and time) that holds when its instant lies in [from, to] ([from, to) when `toInclusive` is
// false). A window of whole days before it keeps the column's index in use.
FilterClause instantRange(const char* column, const DateTime& from, const DateTime& to, bool toInclusive = true);

// Stores each id's position in `ids` (0, 1, …) as `reorderIndex` of `table` ("items" or
// "categories"), marked for upload at `now`; rows already at their position are not written.
// Answers the positions whose row changed. Run it inside the caller's transaction.
// `stored`, when given, holds each id's position as read: rows already in place are skipped
// without a statement.
std::vector<std::size_t> storeDisplayOrder(SqliteDatabase& db, const char* table, const std::vector<QString>& ids,
                                           const std::string& now, const std::vector<qint64>* stored = nullptr);

// The text form of a JSON value: a string as it is, a number or flag in its written form.
QString textForm(const Json& value);

}  // namespace korvi::helpers
