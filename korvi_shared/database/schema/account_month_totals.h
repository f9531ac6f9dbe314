#pragma once
// Σ debit, Σ credit and the count of the journal lines of each account in each local month,
// stored beside the lines so that a statement of a year reads twelve rows per account instead of
// every line. Triggers on the lines and their entries keep the totals in the very transaction
// that writes, changes or removes a line or an entry's date, whichever code does it (postings,
// edits, the cloud's entries, a recovery). A database made before the totals existed gets them
// built once, with their triggers, in one transaction.
#include "korvi_shared/utils/date_time.h"

#include <QtGlobal>

#include <optional>
#include <string>

namespace korvi {

class SqliteDatabase;

namespace month_totals {

// "yyyy-MM" of the local month of an instant.
std::string monthOf(const DateTime& instant);
// The first instant (local midnight of the 1st) of a "yyyy-MM" month, and of the month after.
DateTime monthStart(const std::string& month);
std::string nextMonth(const std::string& month);

// Whether the totals and their triggers are in the database.
bool installed(SqliteDatabase& db);
// Makes the table and its triggers and fills it from the lines, all in one transaction, when
// they are not there yet; nullopt when they were, else the month rows written.
std::optional<qint64> ensure(SqliteDatabase& db);
// The same on a database without journal lines yet (a new one), where it costs nothing: the
// start of the program does it at once; a book of lines waits for the start-up repairs.
void ensureWhileEmpty(SqliteDatabase& db);
// Refills the table from the lines (inside the caller's transaction); the rows written.
qint64 rebuild(SqliteDatabase& db);

}  // namespace month_totals
}  // namespace korvi
