/*
 * Runs SQL on one SQLite connection, with arguments and rows as JSON and failures thrown as
 * SqliteError. A SqliteStatement is prepared, bound, stepped for its rows and then reset or
 * finalised. One-off calls prepare their own statement, while insertRow, executeBatch and the
 * commands that begin and commit a transaction reuse statements kept in _cache under their SQL
 * text. SqliteTransaction nests through the connection's _depth: level 1 is a real transaction,
 * deeper levels are savepoints, and a commit is refused while an inner level is open.
 */
#include "korvi_shared/database/sqlite_database.h"

#include "korvi_shared/database/sqlite_page_cache.h"
#include "korvi_shared/utils/date_time.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

namespace korvi {

// ---------------------------------------------------------------------------------------------
// SqliteError

SqliteError::SqliteError(int extendedCode, const std::string& message, std::string sql)
    : std::runtime_error(message + " (code " + std::to_string(extendedCode) + ")"),
      _code(extendedCode),
      _message(message),
      _sql(std::move(sql)) {}

// An extended code carries the primary code in its low byte: SQLITE_CONSTRAINT_UNIQUE is 2067, and
// 2067 & 0xff is 19, SQLITE_CONSTRAINT. This test therefore covers every kind of constraint, while
// the three below each match one exact kind; a primary key clash is not a unique violation here.
bool SqliteError::isConstraint() const { return primaryCode() == SQLITE_CONSTRAINT; }
bool SqliteError::isPrimaryKeyViolation() const { return _code == SQLITE_CONSTRAINT_PRIMARYKEY; }
bool SqliteError::isUniqueViolation() const { return _code == SQLITE_CONSTRAINT_UNIQUE; }
bool SqliteError::isNotNullViolation() const { return _code == SQLITE_CONSTRAINT_NOTNULL; }

namespace {
// Turns a"b into "a""b", so a name with a quote in it stays one identifier.
void appendQuotedIdentifier(std::string& out, std::string_view name) {
    // Copied a run at a time, a quote inside doubled: every stored row names all its columns.
    out += '"';
    for (size_t from = 0;;) {
        const size_t quote = name.find('"', from);
        if (quote == std::string_view::npos) {
            out.append(name, from);
            break;
        }
        // The run is copied up to and including the quote, then a second quote is added.
        out.append(name, from, quote + 1 - from).push_back('"');
        from = quote + 1;
    }
    out += '"';
}
}  // namespace

std::string quoteIdentifier(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    appendQuotedIdentifier(out, name);
    return out;
}

// ---------------------------------------------------------------------------------------------
// SqliteStatement

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql) : _db(db), _sql(sql) {
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db.handle(), _sql.data(), int(_sql.size()), &_stmt, &tail);
    // fail() throws, and a failed prepare leaves no statement to finalise.
    if (rc != SQLITE_OK) db.fail(rc, _sql);
    // Blank text or a lone comment prepares without an error but yields no statement.
    if (!_stmt) throw SqliteError(SQLITE_MISUSE, "empty statement", _sql);
    // A second statement in the same text would be silently ignored: refuse it instead.
    for (; tail && *tail; ++tail) {
        // Spaces and semicolons may follow the statement; anything else, even a trailing comment,
        // is refused.
        if (!isspace(static_cast<unsigned char>(*tail)) && *tail != ';') {
            // The destructor does not run when a constructor throws, so the statement has to be
            // finalised here.
            sqlite3_finalize(_stmt);
            _stmt = nullptr;
            throw SqliteError(SQLITE_MISUSE, "more than one statement in a prepared text", _sql);
        }
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(_stmt); }

void SqliteStatement::fail(int rc) const { _db.fail(rc, _sql); }

// Positions start at 1. The statement must be rewound first, because SQLite refuses to bind while
// a run is still in progress.
void SqliteStatement::bind(int position, const Json& value) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Json::value_t::null:
        rc = sqlite3_bind_null(_stmt, position);
        break;
    case Json::value_t::boolean:
        rc = sqlite3_bind_int64(_stmt, position, value.get<bool>() ? 1 : 0);
        break;
    case Json::value_t::number_integer:
        rc = sqlite3_bind_int64(_stmt, position, value.get<int64_t>());
        break;
    case Json::value_t::number_unsigned: {
        const uint64_t u = value.get<uint64_t>();
        // SQLite integers are signed 64-bit. 9223372036854775807 is still bound exactly; one more
        // goes in as a double and may lose its last digits instead of turning negative.
        if (u > uint64_t(INT64_MAX)) rc = sqlite3_bind_double(_stmt, position, double(u));
        else rc = sqlite3_bind_int64(_stmt, position, int64_t(u));
        break;
    }
    case Json::value_t::number_float:
        rc = sqlite3_bind_double(_stmt, position, value.get<double>());
        break;
    case Json::value_t::string: {
        const auto& s = value.get_ref<const std::string&>();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the JSON value may be gone by the time
        // the statement is stepped.
        rc = sqlite3_bind_text64(_stmt, position, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case Json::value_t::binary: {
        const auto& b = value.get_binary();
        rc = sqlite3_bind_blob64(_stmt, position, b.data(), b.size(), SQLITE_TRANSIENT);
        break;
    }
    // Arrays and objects end up here: a caller has to turn them into text before binding.
    default:
        throw SqliteError(SQLITE_MISMATCH,
                          "cannot bind a " + std::string(value.type_name()) + " at position " +
                              std::to_string(position),
                          _sql);
    }
    if (rc != SQLITE_OK) fail(rc);
}

// Null arguments skip the count check and leave every placeholder NULL. An array must match the
// placeholders exactly: two values for three placeholders throw before anything is bound.
void SqliteStatement::bindAll(const Json& args) {
    if (args.is_null()) {
        // Nothing bound by this run: nothing of an earlier one's is left either.
        if (sqlite3_bind_parameter_count(_stmt) > 0) sqlite3_clear_bindings(_stmt);
        return;
    }
    if (!args.is_array()) throw SqliteError(SQLITE_MISUSE, "arguments must be a JSON array", _sql);
    checkArgumentCount(args.size());
    int position = 1;
    for (const auto& a : args) bind(position++, a);
}

void SqliteStatement::checkArgumentCount(size_t count) const {
    const int expected = sqlite3_bind_parameter_count(_stmt);
    if (int(count) != expected) {
        throw SqliteError(SQLITE_RANGE,
                          std::to_string(count) + " arguments for " + std::to_string(expected) + " placeholders", _sql);
    }
}

// True means a row is ready to read, false that the run is complete. Any other result throws.
bool SqliteStatement::step() {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement must be usable again after a failed step (a cached insert that clashed).
    sqlite3_reset(_stmt);
    fail(rc);
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(_stmt); }

// The view points into SQLite's memory and is valid only until the statement is stepped, reset or
// finalised. NULL and empty text both come back as an empty view; column() tells them apart.
std::string_view SqliteStatement::columnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(_stmt, index))) : std::string_view();
}

std::string SqliteStatement::columnName(int index) const {
    const char* name = sqlite3_column_name(_stmt, index);
    return name ? name : std::string();
}

Json SqliteStatement::column(int index) const {
    switch (sqlite3_column_type(_stmt, index)) {
    case SQLITE_INTEGER:
        return Json(int64_t(sqlite3_column_int64(_stmt, index)));
    case SQLITE_FLOAT:
        return Json(sqlite3_column_double(_stmt, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
        // The length comes from SQLite and not from a terminator, so text with a zero byte inside
        // is kept whole.
        return Json(std::string(text, size_t(sqlite3_column_bytes(_stmt, index))));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(_stmt, index));
        const int n = sqlite3_column_bytes(_stmt, index);
        return Json::binary(std::vector<uint8_t>(data, data + n));
    }
    default:
        return Json(nullptr);
    }
}

// Columns are keyed by name, so a later one replaces an earlier one of the same name: for a join
// selecting two columns called id, give them aliases.
Json SqliteStatement::row() const {
    Json out = Json::object();
    const int n = columnCount();
    for (int i = 0; i < n; ++i) out[columnName(i)] = column(i);
    return out;
}

void SqliteStatement::reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
}

// Unlike reset(), this keeps the bound values; bindAll() then replaces or clears them.
void SqliteStatement::rewind() { sqlite3_reset(_stmt); }

// A run binds every placeholder and ends with reset(), which lets go of what it bound: at its
// start the statement is only rewound (clearing the bindings there too cost a pass over every
// placeholder of every statement, twice per run).
std::vector<Json> SqliteStatement::all(const Json& args) {
    rewind();
    bindAll(args);
    std::vector<Json> rows;
    try {
        while (step()) rows.push_back(row());
    } catch (...) {
        // Without this, a failed run would leave a cached statement holding its arguments.
        reset();
        throw;
    }
    reset();
    return rows;
}

int64_t SqliteStatement::run(const Json& args) {
    rewind();
    bindAll(args);
    return stepToEnd();
}

// Takes pointers so that insertRow() can bind values straight from its row without copying them.
// They must be non-null and stay valid until the call returns.
int64_t SqliteStatement::run(const std::vector<const Json*>& values) {
    rewind();
    checkArgumentCount(values.size());
    int position = 1;
    for (const Json* value : values) bind(position++, *value);
    return stepToEnd();
}

// Rows the statement produces are stepped over and dropped.
int64_t SqliteStatement::stepToEnd() {
    try {
        while (step()) {
        }
    } catch (...) {
        reset();
        throw;
    }
    reset();
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE. Other statements, such as
    // BEGIN, do not set the count, so after them it still shows an earlier one.
    return sqlite3_changes64(_db.handle());
}

// ---------------------------------------------------------------------------------------------
// SqliteDatabase

namespace {

// local_month(date text): "yyyy-MM" of the local month the stored date falls in (a UTC text is
// read through the time zone, as the program reads it everywhere); NULL when it is no date.
void localMonthFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const auto date = DateTime::parse(std::string(reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[0])));
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    // With a local zone three hours ahead of UTC, 2024-03-31T22:30:00Z falls on 1 April and gives
    // 2024-04.
    const std::string month = date->toLocal().toIso().substr(0, 7);
    sqlite3_result_text(context, month.data(), int(month.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Zero or a negative timeout removes the handler, so a locked database fails at once. Otherwise
// SQLite calls the handler with this object's address, which must not change while the connection
// is open.
void SqliteDatabase::waitWhenBusy(int timeoutMs) {
    _busyTimeoutMs = std::max(0, timeoutMs);
    if (_busyTimeoutMs == 0) {
        sqlite3_busy_handler(_db, nullptr, nullptr);
        return;
    }
    sqlite3_busy_handler(
        _db,
        [](void* self, int tries) -> int {
            auto& db = *static_cast<SqliteDatabase*>(self);
            const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count();
            // Try 0 marks a new wait, so each wait gets the full timeout.
            if (tries == 0) db._busySinceNs = now;
            if (now - db._busySinceNs >= std::int64_t(db._busyTimeoutMs) * 1'000'000) return 0;
            // Short sleeps come first: 20 of 100 µs and 40 of 250 µs add up to about 12 ms, after
            // which it tries about once per millisecond.
            std::this_thread::sleep_for(std::chrono::microseconds(tries < 20 ? 100 : tries < 60 ? 250 : 1000));
            return 1;
        },
        this);
}

SqliteDatabase::SqliteDatabase(const QString& path, OpenMode mode) : _path(path) {
    static std::once_flag unmetered;
    // Nothing here reads SQLite's memory statistics; kept, they take a global lock on every
    // allocation of every connection. Set before SQLite starts, with the first connection.
    std::call_once(unmetered, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    installLeanPageCache();  // before SQLite starts, with the first connection
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case OpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle with the error details, so they are read
        // before it is closed.
        const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        const int code = _db ? sqlite3_extended_errcode(_db) : rc;
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw SqliteError(code, "cannot open " + file.toStdString() + ": " + message);
    }
    sqlite3_extended_result_codes(_db, 1);
    // The monthly totals' triggers read it on every connection that writes journal lines.
    sqlite3_create_function(_db, "local_month", 1, SQLITE_UTF8, nullptr, &localMonthFunction, nullptr, nullptr);
}

SqliteDatabase::~SqliteDatabase() {
    _cache.clear();  // statements first: a connection with live statements stays half open
    sqlite3_close_v2(_db);
}

// Always throws. For rc 19 and a connection code of 2067 the low bytes agree, so the more precise
// 2067 is kept; for rc 21 and a connection code of 0 they differ, so 21 is.
void SqliteDatabase::fail(int rc, const std::string& sql) const {
    const int code = _db ? sqlite3_extended_errcode(_db) : rc;
    // The connection's code may be stale when the failing call was not a database call (a
    // misuse of a statement): keep the call's own code then.
    const int chosen = (code & 0xff) == (rc & 0xff) ? code : rc;
    throw SqliteError(chosen, _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc), sql);
}

int64_t SqliteDatabase::execute(std::string_view sql, const Json& args) {
    SqliteStatement st(*this, sql);
    return st.run(args);
}

// Runs several statements but takes no arguments. If one fails, those before it stay in effect
// unless a transaction around the script is rolled back.
void SqliteDatabase::executeScript(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(sqlite3_extended_errcode(_db), message, sql);
    }
}

std::vector<Json> SqliteDatabase::query(std::string_view sql, const Json& args) {
    SqliteStatement st(*this, sql);
    return st.all(args);
}

// Reads only the first row; leaving the function finalises the statement and ends the read.
std::optional<Json> SqliteDatabase::queryOne(std::string_view sql, const Json& args) {
    SqliteStatement st(*this, sql);
    st.bindAll(args);
    if (!st.step()) return std::nullopt;
    return st.row();
}

// No row and a NULL in the first column both give JSON null. Use queryOne() where the difference
// matters.
Json SqliteDatabase::queryValue(std::string_view sql, const Json& args) {
    SqliteStatement st(*this, sql);
    st.bindAll(args);
    if (!st.step() || st.columnCount() == 0) return Json(nullptr);
    return st.column(0);
}

// The object {"a":1,"b":2} for table t becomes INSERT INTO "t" ("a", "b") VALUES (?, ?). Rows with
// the same table and keys share one cached statement, whatever their values.
int64_t SqliteDatabase::insertRow(std::string_view table, const Json& row) {
    if (!row.is_object() || row.empty()) {
        throw SqliteError(SQLITE_MISUSE, "insertRow needs a non-empty object", std::string(table));
    }
    // One string, built in place: every stored row comes through here.
    std::string sql;
    sql.reserve(32 + table.size() + row.size() * 24);
    sql += "INSERT INTO ";
    appendQuotedIdentifier(sql, table);
    sql += " (";
    std::vector<const Json*> values;
    values.reserve(row.size());
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!values.empty()) sql += ", ";
        appendQuotedIdentifier(sql, it.key());
        values.push_back(&it.value());
    }
    sql += ") VALUES (";
    for (size_t i = 0; i < values.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += ')';
    cached(sql).run(values);
    return lastInsertRowId();
}

int64_t SqliteDatabase::lastInsertRowId() const { return sqlite3_last_insert_rowid(_db); }
int64_t SqliteDatabase::changes() const { return sqlite3_changes64(_db); }

// Entries are keyed by the exact text, so values belong in arguments: written into the SQL, each
// one would add another statement. Asking again for a text rewinds the same statement and cuts off
// a run still being read.
SqliteStatement& SqliteDatabase::cached(const std::string& sql) {
    auto it = _cache.find(sql);
    if (it == _cache.end()) it = _cache.emplace(sql, std::make_unique<SqliteStatement>(*this, sql)).first;
    it->second->rewind();
    return *it->second;
}

std::vector<int64_t> SqliteDatabase::executeBatch(const std::vector<BatchStep>& steps) {
    return transaction([&] {
        std::vector<int64_t> changed;
        changed.reserve(steps.size());
        // A failing step throws, so the later steps do not run and no counts are returned.
        for (const auto& s : steps) changed.push_back(cached(s.sql).run(s.args));
        return changed;
    });
}

// ---------------------------------------------------------------------------------------------
// SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : _db(db), _level(db._depth + 1) {
    // Kept prepared: every write of the program passes through these few statements.
    if (_level == 1) db.cached("BEGIN IMMEDIATE").run();
    else db.cached("SAVEPOINT " + savepointName()).run();
    // Set only once the command has succeeded: a failed BEGIN leaves the depth as it was.
    db._depth = _level;
}

SqliteTransaction::~SqliteTransaction() {
    if (!_open) return;
    try {
        rollback();
    } catch (...) {
        // Nothing more can be done from a destructor; SQLite has undone what it could.
    }
}

// The name depends only on the depth, so the cache gains one SAVEPOINT and one RELEASE per level,
// however many transactions run.
std::string SqliteTransaction::savepointName() const { return "korvi_sp_" + std::to_string(_level); }

void SqliteTransaction::commit() {
    if (!_open) throw SqliteError(SQLITE_MISUSE, "transaction already finished");
    if (_db._depth != _level) throw SqliteError(SQLITE_MISUSE, "an inner transaction is still open");
    if (_level == 1) _db.cached("COMMIT").run();
    else _db.cached("RELEASE " + savepointName()).run();
    // If COMMIT throws, the transaction still counts as open and the destructor rolls it back.
    _open = false;
    _db._depth = _level - 1;
}

void SqliteTransaction::rollback() {
    if (!_open) return;
    // Marked finished before any SQL runs, so the destructor does not repeat a rollback that
    // threw.
    _open = false;
    _db._depth = _level - 1;
    if (_level == 1) {
        // SQLite may already have rolled back by itself (after SQLITE_FULL, for instance).
        if (!sqlite3_get_autocommit(_db.handle())) _db.execute("ROLLBACK");
    } else {
        // Back in autocommit mode, the outer transaction is gone and its savepoints with it;
        // ROLLBACK TO would fail.
        if (sqlite3_get_autocommit(_db.handle())) return;
        _db.execute("ROLLBACK TO " + savepointName());
        // ROLLBACK TO undoes the changes but keeps the savepoint open; RELEASE removes it.
        _db.execute("RELEASE " + savepointName());
    }
}

}  // namespace korvi
