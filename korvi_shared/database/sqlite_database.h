#pragma once
// A small RAII layer over the SQLite C API: one connection, prepared statements with bound
// arguments, rows as ordered JSON objects, transactions with a rollback guard, and errors that
// carry SQLite's extended result code.
//
// Arguments are always bound, never pasted into SQL. Identifiers (table and column names) come
// from our own declarations only; where one must be written into SQL, quoteIdentifier() quotes it.
//
// A connection belongs to one thread at a time. A worker thread opens its own connection (and
// sets its own wait on a busy lock, waitWhenBusy()).
//
//   SqliteDatabase db(path);
//   db.execute("UPDATE items SET qty = qty - ? WHERE id = ?", Json::array({2.0, itemId}));
//   for (const Json& row : db.query("SELECT id, name FROM units")) use(row["name"]);
//   db.transaction([&] { db.execute(...); db.execute(...); });   // all or nothing
//   try { ... } catch (const SqliteError& e) { if (e.isUniqueViolation()) retryWithNextNumber(); }
#include "korvi_shared/utils/json.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace korvi {

// A failed SQLite call. what() is SQLite's own message ("UNIQUE constraint failed: users.username")
// followed by the extended code; the statement text is kept apart and never holds argument values.
class SqliteError : public std::runtime_error {
public:
    SqliteError(int extendedCode, const std::string& message, std::string sql = {});

    int code() const { return _code; }                 // extended result code (SQLITE_CONSTRAINT_UNIQUE …)
    int primaryCode() const { return _code & 0xff; }   // SQLITE_CONSTRAINT, SQLITE_BUSY …
    const std::string& message() const { return _message; }
    const std::string& sql() const { return _sql; }

    bool isConstraint() const;
    bool isPrimaryKeyViolation() const;   // a second row with an existing primary key
    bool isUniqueViolation() const;       // a clash on a UNIQUE index (not the primary key)
    bool isNotNullViolation() const;

private:
    int _code;
    std::string _message;
    std::string _sql;
};

// "name" with inner double quotes doubled: the safe form of an identifier in SQL text.
std::string quoteIdentifier(std::string_view name);

class SqliteDatabase;

// One prepared statement. Bind, step, read; reset() makes it ready for the next use.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds one value at a 1-based position: null, bool (1/0), integer, real or text. Arrays and
    // objects are refused with SQLITE_MISMATCH.
    void bind(int position, const Json& value);
    // Binds a JSON array of arguments from position 1; a null or empty argument binds nothing.
    void bindAll(const Json& args);

    // Runs one step: true when a row is ready to read, false when the statement is done.
    bool step();
    // The current row: an object keyed by column name, in column order. INTEGER gives an integer,
    // REAL a real, TEXT a string, NULL null, BLOB binary. A repeated column name keeps the last value.
    Json row() const;
    Json column(int index) const;
    // A column's text form without a copy, valid until the next step or reset (empty for NULL):
    // for scans that read many rows.
    std::string_view columnText(int index) const;
    int columnCount() const;
    std::string columnName(int index) const;

    // Clears the last run and the bound arguments.
    void reset();
    // Clears the last run only: its arguments stay bound.
    void rewind();

    // Binds args, steps to the end and returns every row; the statement is reset afterwards.
    std::vector<Json> all(const Json& args = Json::array());
    // Binds args, steps to the end and returns the number of rows changed; reset afterwards.
    int64_t run(const Json& args = Json::array());
    // The same with the values bound where they stand, without copying them into an array.
    int64_t run(const std::vector<const Json*>& values);

    const std::string& sql() const { return _sql; }

private:
    [[noreturn]] void fail(int rc) const;
    // Throws unless the statement has exactly `count` placeholders.
    void checkArgumentCount(size_t count) const;
    // Steps to the end and resets, also when a step fails; the number of rows changed.
    int64_t stepToEnd();

    SqliteDatabase& _db;
    sqlite3_stmt* _stmt = nullptr;
    std::string _sql;
};

// One open connection. Extended result codes are on; every call that fails throws SqliteError.
class SqliteDatabase {
public:
    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    explicit SqliteDatabase(const QString& path, OpenMode mode = OpenMode::ReadWriteCreate);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return _db; }
    const QString& path() const { return _path; }

    // One statement with bound arguments; returns the number of rows it changed.
    int64_t execute(std::string_view sql, const Json& args = Json::array());
    // Several statements without arguments (schema text written by our own code only).
    void executeScript(const std::string& sql);
    std::vector<Json> query(std::string_view sql, const Json& args = Json::array());
    std::optional<Json> queryOne(std::string_view sql, const Json& args = Json::array());
    // The first column of the first row, or null when there is no row.
    Json queryValue(std::string_view sql, const Json& args = Json::array());

    // Inserts one row given as an object of column → value; the keys are quoted identifiers.
    // Returns the new rowid.
    int64_t insertRow(std::string_view table, const Json& row);

    int64_t lastInsertRowId() const;
    int64_t changes() const;

    // A prepared statement kept for the life of the connection, for hot queries. The returned
    // statement is reset and ready; do not hold it across another call for the same text.
    SqliteStatement& cached(const std::string& sql);

    // Runs fn inside a transaction (a savepoint when one is already open): committed when fn
    // returns, rolled back when it throws.
    template <typename Fn>
    auto transaction(Fn&& fn) -> decltype(fn());

    // A batch: every statement with its arguments, in order, in one transaction; all or nothing.
    // Returns the rows changed by each statement.
    struct BatchStep {
        std::string sql;
        Json args = Json::array();
    };
    std::vector<int64_t> executeBatch(const std::vector<BatchStep>& steps);

    bool inTransaction() const { return _depth > 0; }

    // Waits up to timeoutMs for a lock another connection holds, trying again every fraction of
    // a millisecond at first: SQLite's own wait sleeps 1, 2, 5, 10 … 100 ms between tries, so two
    // writers of one process taking turns lost many milliseconds on each turn.
    void waitWhenBusy(int timeoutMs);
    int busyTimeoutMs() const { return _busyTimeoutMs; }

    [[noreturn]] void fail(int rc, const std::string& sql = {}) const;

private:
    friend class SqliteTransaction;

    sqlite3* _db = nullptr;
    QString _path;
    int _depth = 0;  // open transactions: 1 = BEGIN, more = savepoints inside it
    int _busyTimeoutMs = 0;
    std::int64_t _busySinceNs = 0;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> _cache;
};

// Scope guard of one transaction: BEGIN IMMEDIATE at the outer level, a SAVEPOINT inside another
// transaction. commit() makes it stick; leaving the scope without commit() rolls back.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();
    void rollback();

private:
    std::string savepointName() const;

    SqliteDatabase& _db;
    int _level;
    bool _open = true;
};

template <typename Fn>
auto SqliteDatabase::transaction(Fn&& fn) -> decltype(fn()) {
    SqliteTransaction txn(*this);
    if constexpr (std::is_void_v<decltype(fn())>) {
        fn();
        txn.commit();
    } else {
        auto result = fn();
        txn.commit();
        return result;
    }
}

}  // namespace korvi
