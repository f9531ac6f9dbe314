#pragma once
// The table service of the double-entry ledger: journal entries with their lines. Posting an entry
// stores its header and lines, rolls every line into the balances of the chart of accounts and
// advances the journal counter, all in one transaction; the cached accounts and device follow
// once it has committed.
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace korvi {

class AccountCache;
class DatabaseService;
class LedgerBalances;
class SqliteDatabase;
class SqliteTransaction;
struct JournalPosting;

// An entry refused by the ledger; what() is the reason, in the user's language.
class JournalEntryInvalid : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JournalEntryHelper {
public:
    // Renumbering attempts after a clash on a unique journal number.
    static constexpr int kMaxNumberRetries = 50;

    JournalEntryHelper(SqliteDatabase& db, DatabaseService& service);

    // The entry as the ledger holds it: every amount rounded to the cent and a negative amount
    // moved to the other side (a debit of -20 is a credit of 20), so that no line carries a sign
    // the balance roll-up would have to guess at.
    static JournalEntry inCents(JournalEntry entry);
    // The validation message of an entry (taken in cents as above), or std::nullopt when it may
    // be stored: its debits and credits must agree to the cent.
    static std::optional<QString> validateForInsert(const JournalEntry& entry);
    // The ledger's one gate: why the entry may not be stored over `db`, or std::nullopt. Beside
    // validateForInsert, every line names a known posting (leaf) account of `chart`, and the
    // date falls in no closed or locked period. Every road that writes entries asks it.
    static std::optional<QString> refusalOn(SqliteDatabase& db, const AccountCache& chart, const JournalEntry& entry);
    // Why a stored entry may not be taken back (deleted or replaced): it lies in a closed period.
    static std::optional<QString> removalRefusalOn(SqliteDatabase& db, const JournalEntry& stored);

    // Posts the entry in its own transaction and returns it re-read with its lines; std::nullopt
    // (reported on the console, and the reason put in `refusal` when given) when the gate refuses
    // it. Storage failures are thrown, nothing stored.
    std::optional<JournalEntry> createJournalEntry(const JournalEntry& entry, QString* refusal = nullptr);
    // Posts the entry inside the caller's open transaction (header, lines, balances, counter) and
    // returns it with its id; throws JournalEntryInvalid when invalid. After committing, the
    // caller calls applyJournalEntryPostCommit with the returned entry.
    JournalEntry createJournalEntryInTxn(const JournalEntry& entry, SqliteTransaction& txn);
    void applyJournalEntryPostCommit(const JournalEntry& entry);
    // The same for the entries of one commit: the balances and the counter read back once.
    void applyJournalEntriesPostCommit(const std::vector<JournalEntry>& entries);
    // While set, the entries posted here add their balance moves to `into` instead of writing
    // them, and the caller writes them inside the same transaction (a writer that stores many
    // documents in one commit writes each account once). nullptr writes them again.
    void deferBalancesInto(LedgerBalances* into) { _deferredBalances = into; }
    // The number the next entry takes, read from the stored device row inside the caller's open
    // transaction: another process on the same database may have advanced it since the cached
    // device was read.
    QString nextSerialNoInTxn();

    // Replaces the entry's header and lines and moves balances from the old lines to the new
    // ones in one transaction; std::nullopt (reported) for an unknown id or an invalid entry.
    std::optional<JournalEntry> updateJournalEntry(const JournalEntry& entry);

    std::optional<JournalEntry> findJournalEntry(const QString& id);
    std::optional<JournalEntry> findJournalEntryWithLines(const QString& id);
    std::vector<JournalEntryLine> loadLinesFor(const QString& entryId);
    // Headers without lines. The filter is {condition with "?": [arguments]} (first key only).
    std::vector<JournalEntry> findJournalEntries(const Json& filter = Json::object(), const QString& orderBy = {},
                                                 std::optional<int> limit = std::nullopt,
                                                 std::optional<int> offset = std::nullopt);
    qint64 countJournalEntries(const Json& filter = Json::object()) { return countJournalEntries(_db, filter); }
    static qint64 countJournalEntries(SqliteDatabase& db, const Json& filter);
    // Entries with their lines dated from `from` up to `to` (inclusive; exclusive when
    // `toInclusive` is false), by date then serial number. Local and UTC dates compare as instants.
    std::vector<JournalEntry> getJournalEntriesForPeriod(const DateTime& from, const DateTime& to,
                                                         bool toInclusive = true);
    // Entries (with all their lines) that have a line on the account, dated up to `to` and, when
    // given, from `fromDate`; by date then serial number.
    std::vector<JournalEntry> getJournalEntriesForAccount(const QString& accountId, const DateTime& to,
                                                          const std::optional<DateTime>& fromDate = std::nullopt);
    // Whether any entry is dated in [from, toExclusive).
    bool hasEntriesBetween(const DateTime& from, const DateTime& toExclusive);
    // Fills in the lines of many headers, one query per batch of entries.
    void attachLines(std::vector<JournalEntry>& entries);

    // The cloud's copy of an entry: a new one is posted; a known one has its stored lines taken
    // back and the received ones posted. Pending or unnumbered entries are left to the claim pass.
    // A copy the gate refuses, or one that would replace an entry of a closed period, throws
    // JournalEntryInvalid and changes nothing.
    void applyServerUpsert(const Json& server);
    // Throws JournalEntryInvalid, nothing changed, for an entry of a closed period or one whose
    // document (sale, purchase) still stands.
    void applyServerDelete(const QString& id);

private:
    JournalPosting insertPosting(JournalEntry entry);
    QString storedNextSerialNo();
    void afterCommit(const QStringList& accounts);
    void insertLines(const QString& entryId, std::vector<JournalEntryLine>& lines);
    std::vector<JournalEntry> rangeQuery(const std::string& sql, Json args, const std::optional<DateTime>& from,
                                         const DateTime& to, bool toInclusive);

    SqliteDatabase& _db;
    DatabaseService& _service;
    LedgerBalances* _deferredBalances = nullptr;
};

}  // namespace korvi
