/*
 * Posts, edits, deletes and reads journal entries while keeping their lines, the account balances
 * and the device's journal counter in step. Local postings meet in postJournalEntryOn, which
 * checks the entry, turns it into whole cents and writes everything inside one open transaction.
 * Edits and copies from the server reverse the stored lines and post the new ones in a single
 * balance update. The cached accounts and the listeners are served only after the commit, so a
 * rollback leaves nothing to undo in memory. Range reads take a widened window from SQL, then
 * filter and sort by exact instants.
 */
#include "korvi_shared/ledger/journal_entry_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/ledger/journal_posting.h"
#include "korvi_shared/ledger/ledger_balances.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/money.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace korvi {
namespace {

const QString kTable = QStringLiteral("journal_entries");
// Bounds the placeholders of one IN list, since SQLite limits the parameters of a statement. 1200
// entries are read in three statements of 500, 500 and 200.
constexpr std::size_t kLinesBatch = 500;

// Date texts may be local or UTC ("Z"): the SQL window is widened by more than any zone offset
// and whole days (so "T" and " " separators cannot matter); the exact test runs on instants.
std::string dayText(const DateTime& d) { return d.toLocal().toIso().substr(0, 10); }
// A range starting on the 10th reads from the text of the 9th. One ending on the 20th reads below
// the text of the 22nd, so the whole of the 21st is still fetched and then dropped by the exact
// test.
std::string lowerWindow(const DateTime& from) { return dayText(from.toLocal().startOfDay().addDays(-1)); }
std::string upperWindow(const DateTime& to) { return dayText(to.toLocal().startOfDay().addDays(2)); }

// Lines of a batch read straight from the columns: a month of a busy shop is tens of thousands
// of lines, and this is the ledger's hot path. The column rules are those of JournalEntryLine.
constexpr const char* kLineColumns =
    "SELECT id, journalEntryId, accountId, accountNo, accountName, debit, credit, costCenter, note "
    "FROM journal_entry_lines WHERE journalEntryId IN (";

// The text is asked for before its byte count, so the count belongs to the UTF-8 form. The bytes
// are copied into the QString at once because SQLite's pointer is valid only until the next step.
// NULL becomes an empty string.
QString textColumn(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// Keeps NULL apart from an empty text, which textColumn alone cannot do.
std::optional<QString> optionalTextColumn(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    return textColumn(stmt, column);
}

// The indexes follow the column order of kLineColumns; change one and the other has to change with
// it.
JournalEntryLine lineFromColumns(sqlite3_stmt* stmt) {
    JournalEntryLine line;
    line.id = optionalTextColumn(stmt, 0);
    line.journalEntryId = textColumn(stmt, 1);
    line.accountId = textColumn(stmt, 2);
    line.accountNo = textColumn(stmt, 3);
    line.accountName = textColumn(stmt, 4);
    line.debit = sqlite3_column_double(stmt, 5);
    line.credit = sqlite3_column_double(stmt, 6);
    line.costCenter = optionalTextColumn(stmt, 7);
    line.note = optionalTextColumn(stmt, 8);
    return line;
}

// Each entry's instant is worked out once: a local time's instant goes through the time zone.
void sortByDateThenSerial(std::vector<JournalEntry>& entries, std::vector<int64_t>& instants) {
    // Indexes are sorted instead of entries, so that `instants[i]` still belongs to `entries[i]`
    // during every comparison. Afterwards `entries` is in the new order and `instants` is not, so
    // the two no longer match.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (instants[a] != instants[b]) return instants[a] < instants[b];
        // Serial numbers are compared as text, which agrees with number order while they have the
        // same width. An empty serial comes first among entries of the same instant, and full ties
        // keep the order they were read in.
        return entries[a].serialNo < entries[b].serialNo;
    });
    std::vector<JournalEntry> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order) sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

// Accepts plain ASCII digits only: isDigit also passes the digits of other scripts, hence the
// second test. A sign, a space, an empty text or a number too large for qint64 gives nothing.
std::optional<qint64> decimalValue(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

}  // namespace

JournalEntryHelper::JournalEntryHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Rounds each amount to cents and moves a negative amount to the other side as a positive one. A
// debit of -5.00 becomes a credit of 5.00, and a line with debit 10.00 and credit -3.00 becomes a
// debit of 13.00. The balance of the entry is unchanged by this.
JournalEntry JournalEntryHelper::inCents(JournalEntry entry) {
    for (JournalEntryLine& line : entry.lines) {
        const qint64 debit = money::toCents(line.debit), credit = money::toCents(line.credit);
        line.debit = money::fromCents(std::max<qint64>(debit, 0) + std::max<qint64>(-credit, 0));
        line.credit = money::fromCents(std::max<qint64>(credit, 0) + std::max<qint64>(-debit, 0));
    }
    return entry;
}

// Returns the text of the first fault, or nothing when the amounts are acceptable. The sides are
// summed as integers in the same way inCents stores them, so what is checked is what gets written.
// Three debits of 33.33 against a credit of 100.00 give 9999 and 10000 cents and are refused.
std::optional<QString> JournalEntryHelper::validateForInsert(const JournalEntry& entry) {
    qint64 debits = 0, credits = 0;
    for (const JournalEntryLine& line : entry.lines) {
        // Comes before the conversion because NaN or infinity has no value in cents.
        if (!std::isfinite(line.debit) || !std::isfinite(line.credit)) {
            return logicText("entryAmountNotNumber",
                             QStringLiteral("JournalEntry has an amount that is not a number (account %1)").arg(line.accountNo),
                             {line.accountNo});
        }
        const qint64 debit = money::toCents(line.debit), credit = money::toCents(line.credit);
        debits += std::max<qint64>(debit, 0) + std::max<qint64>(-credit, 0);
        credits += std::max<qint64>(credit, 0) + std::max<qint64>(-debit, 0);
    }
    if (debits != credits) {
        const QString debit = money::toFixed(money::fromCents(debits)), credit = money::toFixed(money::fromCents(credits));
        return logicText("entryUnbalanced", QStringLiteral("JournalEntry is unbalanced: Σ debit %1 ≠ Σ credit %2").arg(debit, credit),
                         {debit, credit});
    }
    // An entry with no lines balances at 0 = 0, so the comparison above does not stop it; this
    // test does.
    if (entry.lines.size() < 2)
        return logicText("entryTooFewLines", QStringLiteral("JournalEntry must have at least 2 lines (debit + credit)."));
    return std::nullopt;
}

// The gate for posting, editing and taking in a server copy. Amounts are checked first, then
// accounts, then the period, and the first refusal is returned. It judges the entry as it would be
// written; the date of an already stored version is the business of removalRefusalOn.
std::optional<QString> JournalEntryHelper::refusalOn(SqliteDatabase& db, const AccountCache& chart, const JournalEntry& entry) {
    if (auto message = validateForInsert(entry)) return message;
    // Only posting accounts take lines: a group's balance is the sum of its members', and a line
    // on an account the chart does not hold would be in no balance at all.
    for (const JournalEntryLine& line : entry.lines) {
        // A line without an account id is treated as unknown without a lookup.
        const Account* account = line.accountId.isEmpty() ? nullptr : chart.findById(line.accountId);
        if (!account) {
            // The account number is what a user recognises; the id stands in when the line has no
            // number.
            const QString named = line.accountNo.isEmpty() ? line.accountId : line.accountNo;
            return logicText("entryOnUnknownAccount", QStringLiteral("JournalEntry posts to the unknown account %1").arg(named), {named});
        }
        if (account->isPrimary)
            return logicText("entryOnGroupAccount", QStringLiteral("JournalEntry posts to the group account %1").arg(account->accountNo),
                             {account->accountNo});
    }
    // A closed period's closing balances are its lines: nothing more is posted there.
    if (const auto closed = FinancialPeriodHelper::closedPeriodHoldingOn(db, entry.date))
        return FinancialPeriodHelper::closedPeriodRefusal(entry.date, *closed);
    // The books begin with their first period: a date the user gives an entry is not before it.
    if (entry.sourceType == QLatin1String("Manual")) return FinancialPeriodHelper::beforeFirstPeriodRefusalOn(db, entry.date);
    return std::nullopt;
}

// Judges the date the entry is stored under. Without it, moving an entry from a closed month into
// an open one would pass refusalOn, which sees only the new date, and would still change the
// closed books.
std::optional<QString> JournalEntryHelper::removalRefusalOn(SqliteDatabase& db, const JournalEntry& stored) {
    if (const auto closed = FinancialPeriodHelper::closedPeriodHoldingOn(db, stored.date))
        return FinancialPeriodHelper::closedPeriodRefusal(stored.date, *closed);
    return std::nullopt;
}

namespace {

// Works on the caller's lines in place, so their ids and entry id are filled in afterwards. Rows
// are inserted in list order, which the readers rely on when they order by rowid.
void insertLinesOn(SqliteDatabase& db, const QString& entryId, std::vector<JournalEntryLine>& lines) {
    for (JournalEntryLine& line : lines) {
        line.journalEntryId = entryId;
        // An id that is already there is kept. Callers that replace old lines reset the ids first
        // to get fresh ones.
        if (!line.id || line.id->isEmpty()) line.id = BsonId::generate();
        db.insertRow("journal_entry_lines", line.toMap());
    }
}

// Reads the counter, which holds the last number given out, and returns the one after it without
// writing. Two calls with no posting in between therefore return the same number.
QString storedNextSerialNoOn(SqliteDatabase& db, const QString& deviceId) {
    if (deviceId.isEmpty()) throw std::runtime_error("Device not initialized");
    const auto rows = db.cached("SELECT currentJournalEntry FROM device WHERE id = ? LIMIT 1").all(Json::array({deviceId.toStdString()}));
    // The counter may be stored as text or as an integer; a missing device row or any other type
    // is read as an empty text.
    const Json stored = rows.empty() ? Json() : rows.front()["currentJournalEntry"];
    const QString storedText = stored.is_string() ? qstr(stored)
                               : stored.is_number_integer() ? QString::number(stored.get<qint64>())
                                                            : QString();
    auto next = nextDocumentNo(storedText);
    // A counter that cannot be continued stops the posting instead of restarting the numbering.
    if (!next) throw std::invalid_argument("counter currentJournalEntry is not a decimal number: " + storedText.toStdString());
    return *next;
}

QString advanceJournalCounterOn(SqliteDatabase& db, const QString& deviceId, const QString& serialNo) {
    QString next = storedNextSerialNoOn(db, deviceId);
    // An entry renumbered past a clash leaves the counter at its own number.
    const auto serial = decimalValue(serialNo);
    // With the counter at 41 the next number is 42. An entry posted as 45 after clashes moves the
    // counter to 45, while one numbered 30 does not pull it back. Serials of more than nine digits
    // are ignored here, so they cannot push the counter beyond the number format.
    if (serial && *serial < 1000000000 && *serial > decimalValue(next).value_or(0)) next = formatDocumentNo(*serial);
    db.cached("UPDATE device SET currentJournalEntry = ? WHERE id = ?").run(Json::array({next.toStdString(), deviceId.toStdString()}));
    return next;
}

}  // namespace

// Writes the header, lines, balances, queue mark and counter as one unit, on whichever connection
// it is given. It never touches the cached accounts or the listeners; the caller does that after
// its commit, using the accounts in the result.
JournalPosting postJournalEntryOn(SqliteDatabase& db, SyncQueueWriter& queue, const AccountCache& chart, const QString& deviceId,
                                  JournalEntry given, LedgerBalances* deferred) {
    // Without an open transaction a failure halfway could leave an entry whose balances were never
    // moved.
    if (!db.inTransaction()) throw std::logic_error("postJournalEntryOn needs an open transaction");
    // The gate runs before the first write and its refusal is thrown, so a caller with a
    // transaction of its own has to let the exception end it or handle it.
    if (auto refusal = JournalEntryHelper::refusalOn(db, chart, given)) throw JournalEntryInvalid(refusal->toStdString());
    JournalEntry entry = JournalEntryHelper::inCents(std::move(given));
    // Remembered before the id is filled in, because the choice of queue mark below can no longer
    // tell a generated id from a given one.
    const bool madeId = !entry.id || entry.id->isEmpty();
    if (madeId) entry.id = BsonId::generate();
    entry.syncStatus = 0;
    entry.lastModified = DateTime::now();
    db.insertRow("journal_entries", entry.toMap());
    insertLinesOn(db, *entry.id, entry.lines);
    LedgerBalances balances(chart);
    balances.post(entry.lines);
    QStringList moved;
    // With `deferred`, the lines are added to the caller's running balances and no stored balance
    // is written here. The local `balances` then serves only to name the accounts concerned.
    if (deferred) {
        deferred->post(entry.lines);
        moved = balances.touched();
    } else {
        moved = balances.write(db, &queue);
    }
    JournalPosting posted{entry, moved};
    if (madeId) queue.markNewInTxn(kTable, *entry.id);
    else queue.markInTxn(kTable, *entry.id, SyncService::kCreate);
    // Part of the same transaction, so a rollback also gives the number back.
    advanceJournalCounterOn(db, deviceId, entry.serialNo);
    return posted;
}

QString nextJournalSerialNoOn(SqliteDatabase& db, const QString& deviceId) {
    // The number is only read, not reserved. It stays the next one as long as the entry is posted
    // in this same transaction.
    if (!db.inTransaction()) throw std::logic_error("nextJournalSerialNoOn needs an open transaction");
    return storedNextSerialNoOn(db, deviceId);
}

void JournalEntryHelper::insertLines(const QString& entryId, std::vector<JournalEntryLine>& lines) {
    insertLinesOn(_db, entryId, lines);
}

QString JournalEntryHelper::storedNextSerialNo() {
    if (!_service.device || !_service.device->id) throw std::runtime_error("Device not initialized");
    return storedNextSerialNoOn(_db, *_service.device->id);
}

// Brings together the service's queue, chart and device for postJournalEntryOn. While
// `_deferredBalances` is set, the balances are collected there instead of being written.
JournalPosting JournalEntryHelper::insertPosting(JournalEntry given) {
    if (!_service.device || !_service.device->id) throw std::runtime_error("Device not initialized");
    return postJournalEntryOn(_db, _service.syncService().queueWriter(), _service.accounts, *_service.device->id, std::move(given),
                              _deferredBalances);
}

QString JournalEntryHelper::nextSerialNoInTxn() {
    if (!_db.inTransaction()) throw std::logic_error("nextSerialNoInTxn needs an open transaction");
    return storedNextSerialNo();
}

// Brings the cached accounts and the cached device counter up to date with the database. It
// belongs after the commit: run earlier, it would leave values in memory that a rollback then
// removes from the database.
void JournalEntryHelper::afterCommit(const QStringList& accounts) {
    reloadPostedAccounts(_service, accounts);
    if (_service.device && _service.device->id) {
        const auto rows = _db.cached("SELECT currentJournalEntry FROM device WHERE id = ? LIMIT 1")
                              .all(Json::array({_service.device->id->toStdString()}));
        const Json counter = rows.empty() ? Json() : rows.front()["currentJournalEntry"];
        // Only a text counter is taken over; otherwise the cached value stays as it was.
        if (counter.is_string()) _service.device->currentJournalEntry = qstr(counter);
    }
}

// Runs its own transaction, then refreshes memory and tells the listeners. A refused entry returns
// nothing, with the reason in `refusal` and sent to the listener, while database errors are thrown
// on.
std::optional<JournalEntry> JournalEntryHelper::createJournalEntry(const JournalEntry& entry, QString* refusal) {
    // Amount faults are reported without opening a transaction; the complete gate runs again
    // inside it.
    if (auto message = validateForInsert(entry)) {
        if (refusal) *refusal = *message;
        _service.databaseListener().notifyBusinessLogicError(*message);
        return std::nullopt;
    }
    JournalEntry attempt = entry;
    // The id is fixed before the loop, so each attempt posts the same entry and the read at the
    // end can find it. It also means the posting sees a given id and marks it with kCreate.
    if (!attempt.id || attempt.id->isEmpty()) attempt.id = BsonId::generate();
    // Each attempt has a transaction of its own, so a clash leaves nothing behind. If 000000042 is
    // taken, 000000043 is tried, and so on for at most kMaxNumberRetries further attempts.
    for (int retries = 0;; ++retries) {
        try {
            const JournalPosting posted = _db.transaction([&] { return insertPosting(attempt); });
            afterCommit(posted.accounts);
            break;
        } catch (const JournalEntryInvalid& e) {
            // Refused by the ledger's gate: nothing was written.
            if (refusal) *refusal = QString::fromUtf8(e.what());
            _service.databaseListener().notifyBusinessLogicError(QString::fromUtf8(e.what()));
            return std::nullopt;
        } catch (const SqliteError& e) {
            // Only a clash on a unique journal number is worth another number; the clashing
            // number is taken, so the next one is tried (no number is skipped).
            if (!e.isUniqueViolation() || retries >= kMaxNumberRetries) throw;
            const auto next = nextDocumentNo(attempt.serialNo);
            // An entry without a number, or with one that cannot be continued, has no next number
            // to try, so the error goes to the caller.
            if (attempt.serialNo.isEmpty() || !next) throw;
            attempt.serialNo = *next;
        }
    }
    // Read back so that the listeners and the caller get the entry as stored, with amounts in
    // cents, line ids and the final serial number.
    auto stored = findJournalEntryWithLines(*attempt.id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onJournalEntryCreated, *stored);
    return stored;
}

// Posts inside the caller's transaction. A refusal or a number clash is thrown here and not
// retried, and memory stays untouched until the caller commits and passes the returned entry to
// applyJournalEntryPostCommit.
JournalEntry JournalEntryHelper::createJournalEntryInTxn(const JournalEntry& entry, SqliteTransaction&) {
    if (!_db.inTransaction()) throw std::logic_error("createJournalEntryInTxn needs an open transaction");
    return insertPosting(entry).entry;
}

void JournalEntryHelper::applyJournalEntryPostCommit(const JournalEntry& entry) { applyJournalEntriesPostCommit({entry}); }

void JournalEntryHelper::applyJournalEntriesPostCommit(const std::vector<JournalEntry>& entries) {
    if (entries.empty()) return;
    // The balances were written with the posting; this object only works out which accounts have
    // to be reloaded.
    LedgerBalances balances(_service.accounts);
    for (const JournalEntry& entry : entries) {
        // Checked for the whole batch before anything is reloaded or announced, so a bad entry
        // stops it with no effect.
        if (!entry.id) throw std::invalid_argument("applying an entry after its commit needs the stored entry's id");
        balances.post(entry.lines);
    }
    // One reload covers the batch and comes before the first event, so a listener already sees the
    // accounts with all the entries applied.
    afterCommit(balances.touched());
    for (const JournalEntry& entry : entries) DatabaseListener::fire(_service.databaseListener().onJournalEntryCreated, entry);
}

// Replaces the header and all lines of a stored entry and corrects the balances by the difference.
// Returns nothing when the entry is not found or is refused, after notifying the listener. The
// journal counter is not moved.
std::optional<JournalEntry> JournalEntryHelper::updateJournalEntry(const JournalEntry& entry) {
    auto& listener = _service.databaseListener();
    // The old lines are needed as well as the header, since they are what gets reversed in the
    // balances.
    const auto original = entry.id ? findJournalEntryWithLines(*entry.id) : std::nullopt;
    if (!original) {
        listener.notifyBusinessLogicError(QStringLiteral("Original JournalEntry not found for update"));
        return std::nullopt;
    }
    // Neither taken out of a closed period nor moved into one, and the new lines pass the gate.
    auto refusal = removalRefusalOn(_db, *original);
    if (!refusal) refusal = refusalOn(_db, _service.accounts, entry);
    if (refusal) {
        listener.notifyBusinessLogicError(*refusal);
        return std::nullopt;
    }
    JournalEntry changed = inCents(entry);
    changed.syncStatus = 0;
    changed.lastModified = DateTime::now();
    for (JournalEntryLine& line : changed.lines) line.id.reset();  // the old line rows are deleted
    const QStringList accounts = _db.transaction([&] {
        const std::string id = entry.id->toStdString();
        Json header = changed.toMap();
        // The id is the key of the update and is not among the values being set.
        header.erase("id");
        helpers::updateRow(_db, "journal_entries", header, "id = ?", Json::array({id}));
        _db.cached("DELETE FROM journal_entry_lines WHERE journalEntryId = ?").run(Json::array({id}));
        insertLines(*entry.id, changed.lines);
        _service.syncService().markForSyncInTxn(kTable, *entry.id, SyncService::kUpdate);
        // Both steps go into one object, so each account is written with the net change. A debit
        // raised from 100.00 to 120.00 on the same account moves it by 20.00.
        LedgerBalances balances(_service.accounts);
        balances.reverse(original->lines);
        balances.post(changed.lines);
        return balances.write(_db, &_service.syncService());
    });
    afterCommit(accounts);
    auto stored = findJournalEntryWithLines(*entry.id);
    if (stored) DatabaseListener::fire(listener.onJournalEntryUpdated, *stored);
    return stored;
}

// Returns the header alone, with `lines` empty; an entry from here must not be used to reverse
// balances.
std::optional<JournalEntry> JournalEntryHelper::findJournalEntry(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM journal_entries WHERE id = ? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return JournalEntry::fromMap(rows.front());
}

std::optional<JournalEntry> JournalEntryHelper::findJournalEntryWithLines(const QString& id) {
    auto entry = findJournalEntry(id);
    if (entry) entry->lines = loadLinesFor(id);
    return entry;
}

std::vector<JournalEntryLine> JournalEntryHelper::loadLinesFor(const QString& entryId) {
    std::vector<JournalEntryLine> lines;
    // Ordering by rowid returns the lines in the order insertLinesOn wrote them, which
    // sameLinesInCents depends on.
    const auto rows = _db.cached("SELECT * FROM journal_entry_lines WHERE journalEntryId = ? ORDER BY rowid")
                          .all(Json::array({entryId.toStdString()}));
    lines.reserve(rows.size());
    for (const Json& row : rows) lines.push_back(JournalEntryLine::fromMap(row));
    return lines;
}

// Replaces the lines of all given entries with the stored ones, using one query per batch instead
// of one per entry. The entries keep their order, and an entry without stored lines ends up with
// an empty list.
void JournalEntryHelper::attachLines(std::vector<JournalEntry>& entries) {
    // Maps an entry id to its index, so each row finds its entry without a search. The list must
    // not be reordered while this map is in use.
    QHash<QString, std::size_t> position;
    position.reserve(qsizetype(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].lines.clear();
        if (entries[i].id) position.insert(*entries[i].id, i);
    }
    for (std::size_t start = 0; start < entries.size(); start += kLinesBatch) {
        const std::size_t end = std::min(entries.size(), start + kLinesBatch);
        std::string sql = kLineColumns;
        for (std::size_t i = start; i < end; ++i) sql += i == start ? "?" : ",?";
        sql += ") ORDER BY rowid";
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(_db.handle(), sql.c_str(), int(sql.size()), &raw, nullptr);
        // Owns the statement from here on, so it is finalized on every way out, an exception
        // included.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, &sqlite3_finalize);
        if (rc != SQLITE_OK) _db.fail(rc, sql);
        std::vector<std::string> ids;
        ids.reserve(end - start);
        // An entry without an id still takes a slot, as an empty text, to keep the values in line
        // with the placeholders.
        for (std::size_t i = start; i < end; ++i) ids.push_back(entries[i].id.value_or(QString()).toStdString());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // SQLITE_STATIC tells SQLite not to copy the text, so `ids` has to stay alive and
            // unchanged until stepping ends. That is why it is filled completely before the first
            // bind.
            sqlite3_bind_text(stmt.get(), int(i + 1), ids[i].data(), int(ids[i].size()), SQLITE_STATIC);
        }
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            JournalEntryLine line = lineFromColumns(stmt.get());
            const auto it = position.constFind(line.journalEntryId);
            if (it != position.constEnd()) entries[it.value()].lines.push_back(std::move(line));
        }
        // Any end other than SQLITE_DONE is an error; ignoring it would pass off a partial set of
        // lines as complete.
        if (rc != SQLITE_DONE) _db.fail(rc, sql);
    }
}

// Returns headers only; lines have to be attached separately. An empty `orderBy` leaves the order
// open, which makes the pages cut by limit and offset unpredictable.
std::vector<JournalEntry> JournalEntryHelper::findJournalEntries(const Json& filter, const QString& orderBy,
                                                                 std::optional<int> limit, std::optional<int> offset) {
    const auto clause = helpers::firstFilterClause(filter);
    helpers::Paging paging{limit, offset, orderBy.isEmpty() ? std::nullopt : std::optional<QString>(orderBy)};
    std::vector<JournalEntry> entries;
    for (const Json& row : _db.query(helpers::selectSql("journal_entries", clause, paging), clause.args)) {
        entries.push_back(JournalEntry::fromMap(row));
    }
    return entries;
}

qint64 JournalEntryHelper::countJournalEntries(SqliteDatabase& db, const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::string sql = "SELECT COUNT(*) FROM journal_entries";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    const Json count = db.queryValue(sql, clause.args);
    return count.is_number_integer() ? count.get<qint64>() : 0;
}

// Runs a query whose date window may be too wide and keeps the entries whose instant is really in
// range, sorted and with lines. The SQL must select whole header rows, and its arguments must
// follow the order of its placeholders.
std::vector<JournalEntry> JournalEntryHelper::rangeQuery(const std::string& sql, Json args,
                                                         const std::optional<DateTime>& from, const DateTime& to,
                                                         bool toInclusive) {
    std::vector<JournalEntry> entries;
    std::vector<int64_t> instants;
    // Without a start the lowest possible value is used, so no entry is dropped for being too
    // early.
    const int64_t lower = from ? from->epochMicros() : std::numeric_limits<int64_t>::min();
    const int64_t upper = to.epochMicros();
    auto& statement = _db.cached(sql);
    statement.bindAll(args);
    while (statement.step()) {
        JournalEntry entry = JournalEntry::fromMap(statement.row());
        const int64_t instant = entry.date.epochMicros();
        // The start is always included. An entry exactly at `to` is kept only with `toInclusive`,
        // so adjoining half-open periods do not both count it.
        if (instant < lower || (toInclusive ? instant > upper : instant >= upper)) continue;
        entries.push_back(std::move(entry));
        instants.push_back(instant);
    }
    // The statement is cached and shared, so it is reset before other queries run and does not
    // keep its read open.
    statement.reset();
    sortByDateThenSerial(entries, instants);
    // Lines are read last, so entries dropped by the exact test cost no line query.
    attachLines(entries);
    return entries;
}

std::vector<JournalEntry> JournalEntryHelper::getJournalEntriesForPeriod(const DateTime& from, const DateTime& to,
                                                                         bool toInclusive) {
    return rangeQuery("SELECT * FROM journal_entries WHERE date >= ? AND date < ?",
                      Json::array({lowerWindow(from), upperWindow(to)}), from, to, toInclusive);
}

// Reads only the dates and stops at the first hit, which is cheaper than loading the range. A date
// that does not parse is passed over, and an entry exactly at the end does not count.
bool JournalEntryHelper::hasEntriesBetween(const DateTime& from, const DateTime& toExclusive) {
    auto& statement = _db.cached("SELECT date FROM journal_entries WHERE date >= ? AND date < ?");
    statement.bindAll(Json::array({lowerWindow(from), upperWindow(toExclusive)}));
    bool found = false;
    while (!found && statement.step()) {
        const Json value = statement.column(0);
        const auto date = value.is_string() ? DateTime::parse(value.get<std::string>()) : std::nullopt;
        found = date && from <= *date && *date < toExclusive;
    }
    statement.reset();
    return found;
}

// Returns each matching entry once, even if several of its lines are on the account, and with all
// its lines, not just those of the account. Here `to` itself is included.
std::vector<JournalEntry> JournalEntryHelper::getJournalEntriesForAccount(const QString& accountId, const DateTime& to,
                                                                          const std::optional<DateTime>& fromDate) {
    std::string sql =
        "SELECT * FROM journal_entries WHERE id IN (SELECT journalEntryId FROM journal_entry_lines WHERE accountId = ?)"
        " AND date < ?";
    // The arguments follow the placeholders: account, upper bound, then the optional lower bound
    // appended together with its condition.
    Json args = Json::array({accountId.toStdString(), upperWindow(to)});
    if (fromDate) {
        sql += " AND date >= ?";
        args.push_back(lowerWindow(*fromDate));
    }
    return rangeQuery(sql, args, fromDate, to, true);
}

namespace {

// Compares position by position and looks only at accounts and cents. The same lines in another
// order count as different, while a changed note or cost centre does not.
bool sameLinesInCents(const std::vector<JournalEntryLine>& a, const std::vector<JournalEntryLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].accountId != b[i].accountId || money::toCents(a[i].debit) != money::toCents(b[i].debit) ||
            money::toCents(a[i].credit) != money::toCents(b[i].credit))
            return false;
    }
    return true;
}

}  // namespace

// Takes in the server's copy of an entry: a deletion is passed on, a copy not ready for the books
// is skipped, and anything else is inserted or replaces the stored version. A refusal is thrown as
// JournalEntryInvalid before anything is written. The entry itself is not marked for sync here,
// since the change came from the server.
void JournalEntryHelper::applyServerUpsert(const Json& server) {
    const Json& deleted = rd::field(server, "deleted");
    if (deleted.is_boolean() && deleted.get<bool>()) {
        const Json& id = rd::field(server, "_id");
        if (id.is_string()) applyServerDelete(qstr(id));
        return;
    }
    const Json& status = rd::field(server, "serialStatus");
    // A copy whose number is still pending or blank is left alone, so no entry without a settled
    // number is booked from the server.
    if (status.is_string() && status.get<std::string>() == "pending") return;
    const Json& serial = rd::field(server, "serialNo");
    if (!serial.is_string() || qstr(serial).trimmed().isEmpty()) return;

    JournalEntry received = JournalEntry::fromServer(server);
    if (!received.id || received.id->isEmpty()) return;
    const QString id = *received.id;
    const auto stored = findJournalEntryWithLines(id);
    // The received line ids are dropped, and insertLines gives the rows new ones.
    for (JournalEntryLine& line : received.lines) line.id.reset();
    // The copy of a closed period's entry that changes nothing of its books is no change at all.
    if (stored && stored->date.sameAs(received.date) && sameLinesInCents(inCents(*stored).lines, inCents(received).lines) &&
        removalRefusalOn(_db, *stored))
        return;
    // A stored entry has to be allowed to leave its period before the received version is checked
    // for the one it enters.
    std::optional<QString> refusal = stored ? removalRefusalOn(_db, *stored) : std::nullopt;
    if (!refusal) refusal = refusalOn(_db, _service.accounts, received);
    if (refusal) throw JournalEntryInvalid(refusal->toStdString());
    received = inCents(std::move(received));

    const QStringList accounts = _db.transaction([&] {
        const std::string key = id.toStdString();
        if (!stored) {
            _db.insertRow("journal_entries", received.toMap());
        } else {
            const Json row = received.toMap();
            Json header = Json::object();
            // syncStatus is not in this list, so an existing row keeps its local state; a new row
            // gets the 1 set by fromServer.
            for (const char* column : {"serialNo", "type", "sourceType", "sourceId", "user", "userName", "note",
                                       "createdAt", "date", "lastModified"}) {
                if (row.contains(column)) header[column] = row[column];
            }
            helpers::updateRow(_db, "journal_entries", header, "id = ?", Json::array({key}));
            _db.cached("DELETE FROM journal_entry_lines WHERE journalEntryId = ?").run(Json::array({key}));
        }
        insertLines(id, received.lines);
        LedgerBalances balances(_service.accounts);
        // A stored version is taken out of the balances first; without this, each repeated copy of
        // the entry would add its amounts again.
        if (stored) balances.reverse(stored->lines);
        balances.post(received.lines);
        return balances.write(_db, &_service.syncService());
    });
    // Only the accounts are reloaded, not the device counter, because a server copy does not
    // advance it.
    reloadPostedAccounts(_service, accounts);
    _service.databaseListener().notifyUIUpdate(kTable);
}

// Removes an entry the server reports as deleted and takes its amounts out of the balances. An id
// not stored here does nothing, so a repeated deletion is harmless. A refusal is thrown and leaves
// the entry in place.
void JournalEntryHelper::applyServerDelete(const QString& id) {
    const auto stored = findJournalEntryWithLines(id);
    if (!stored) return;
    std::optional<QString> refusal = removalRefusalOn(_db, *stored);
    // A sale or purchase is never left without the entry that books it.
    const QString source = stored->sourceId.value_or(QString());
    // An entry that names itself as its source depends on no other document, so the lookup is
    // skipped.
    if (!refusal && !source.isEmpty() && source != id) {
        // The source id does not say which table it belongs to, so both are tried and the first
        // match refuses the deletion. Once the document itself is gone, neither query finds a row
        // and the entry may go.
        for (const char* sql : {"SELECT invoiceNo FROM sales WHERE id = ? LIMIT 1", "SELECT invoiceNo FROM purchases WHERE id = ? LIMIT 1"}) {
            const auto row = _db.queryOne(sql, Json::array({source.toStdString()}));
            if (!row) continue;
            // The message shows the invoice number, or the source id when the number is not a
            // text.
            const QString number = (*row)["invoiceNo"].is_string() ? qstr((*row)["invoiceNo"]) : source;
            refusal = logicText("entryOfStandingDocument",
                                QStringLiteral("The entry %1 books the document %2, which still stands: it cannot be deleted alone")
                                    .arg(stored->serialNo, number),
                                {stored->serialNo, number});
            break;
        }
    }
    if (refusal) throw JournalEntryInvalid(refusal->toStdString());
    const QStringList accounts = _db.transaction([&] {
        const std::string key = id.toStdString();
        _db.cached("DELETE FROM journal_entry_lines WHERE journalEntryId = ?").run(Json::array({key}));
        _db.cached("DELETE FROM journal_entries WHERE id = ?").run(Json::array({key}));
        LedgerBalances balances(_service.accounts);
        // Uses the lines loaded before the deletion, as their rows no longer exist at this point.
        // A debit of 50.00 is taken back from its account in the same transaction that removes the
        // entry.
        balances.reverse(stored->lines);
        return balances.write(_db, &_service.syncService());
    });
    reloadPostedAccounts(_service, accounts);
    _service.databaseListener().notifyUIUpdate(kTable);
}

}  // namespace korvi
