#pragma once
// The shared reading and writing rules of every entity record: one encoding for the database
// row, the LAN, the catalog file and the cloud form.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace korvi {

// A row or a peer's JSON that a record cannot be built from.
class RecordReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace rd {

// Missing keys read as null.
const Json& field(const Json& m, const char* key);

QString requiredText(const Json& m, const char* key);
std::optional<QString> optionalText(const Json& m, const char* key);
// Any value in its text form; missing or null gives `def`.
QString anyText(const Json& m, const char* key, const QString& def = QString());
// A number, or a text holding a decimal number; anything else 0.
double lenientReal(const Json& m, const char* key);
// A number, or a text holding a decimal number; anything else fails.
double strictReal(const Json& m, const char* key);
// An integer or a real; missing gives 0, a text fails.
double numericReal(const Json& m, const char* key);
std::optional<double> numericRealOrNull(const Json& m, const char* key);
// An integer; missing gives `def`, anything else fails.
qint64 integer(const Json& m, const char* key, qint64 def = 0);
std::optional<qint64> optionalInteger(const Json& m, const char* key);
// An integer: 1 is true, any other integer false; missing gives `def`; anything else fails
// (a JSON boolean too: cloud readers turn booleans into 1/0 first).
bool flag(const Json& m, const char* key, bool def);
// Everything but the integer 0 is true; missing gives `def`.
bool nonZeroFlag(const Json& m, const char* key, bool def);
// A JSON boolean (cloud forms read field by field); missing gives `def`, anything else fails.
bool jsonBool(const Json& m, const char* key, bool def);
// A date-time text; anything else (and missing) the current local time.
DateTime lenientDate(const Json& m, const char* key);
// A date-time text; missing gives the current time; anything else fails.
DateTime strictDate(const Json& m, const char* key);
// A date-time text; missing or anything else fails.
DateTime requiredDate(const Json& m, const char* key);
// A date-time text or null; anything else fails.
std::optional<DateTime> optionalDate(const Json& m, const char* key);
// A lenient nullable date: missing or null gives nullopt, an unparsable value the current time.
std::optional<DateTime> lenientOptionalDate(const Json& m, const char* key);
// Comma-separated text; blank parts are dropped, the others stay untrimmed.
QStringList textList(const Json& m, const char* key);

// Parses a decimal number from text the way peers write it ("12.50", " 3 ", "1e3"); nullopt otherwise.
std::optional<double> parseReal(const QString& text);

}  // namespace rd

namespace wr {

// An empty row with room for `fields` keys. A row is written key by key, and an object that
// grows copies every key it holds each time; the rows every sale writes are made this way.
Json row(size_t fields);
Json text(const QString& s);
Json optionalText(const std::optional<QString>& s);
Json date(const DateTime& d);
Json optionalDate(const std::optional<DateTime>& d);
// The cloud form of the six documents that travel in UTC.
Json utcDate(const DateTime& d);
inline Json flag(bool b) { return b ? 1 : 0; }
Json list(const QStringList& items);
Json optionalReal(const std::optional<double>& v);

}  // namespace wr

// The id a row is written with: the record's own, or a fresh one (not stored back).
QString rowId(const std::optional<QString>& id);

// The normalising cloud reader's first steps: a copy with `id` from `_id` (null when absent),
// `syncStatus` 1, JSON booleans as 1/0 and the named JSON arrays of text joined with ",".
Json normaliseServerMap(const Json& server, std::initializer_list<const char*> listKeys = {});

}  // namespace korvi
