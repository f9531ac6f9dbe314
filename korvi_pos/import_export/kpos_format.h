#pragma once
// The catalog exchange file (.kpos): one JSON object, written in a canonical form so
// that its SHA-256 checksum can be recomputed by any reader from what it parsed.
#include "korvi_shared/utils/json.h"

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvi {

// A failure of the catalog exchange; it carries one message shown as "Exception: <message>".
class ImportExportError : public std::runtime_error {
public:
    explicit ImportExportError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
    QString textForm() const { return QStringLiteral("Exception: ") + message(); }
};

namespace kpos {

// "Exception: " and the failure's message, as a screen shows it.
QString failureText(const std::exception& e);

inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;
inline constexpr int kMaxDepth = 32;

// Canonical text of a value: no whitespace, members in their order, reals in shortest
// round-trip digits (15.0, 1e+21, 1.5e-7, 0.000001, -0.0). Throws on a non-finite real.
// `expectedSize` only reserves room (a file being verified passes its own size).
std::string canonical(const Json& value, std::size_t expectedSize = 0);
std::string formatReal(double value);

// Lower-case hex SHA-256 of the canonical text of `content` (without its checksum), taken a
// piece at a time.
std::string checksumOf(const Json& content);

// The whole file text: `metadata` and `tables`, then their checksum as a third member.
std::string buildFile(const Json& metadata, const Json& tables);

// Parses file bytes strictly: UTF-8, no byte-order mark, no member name twice in an
// object, at most kMaxDepth levels, integers within 64 bits, finite reals.
// Throws ImportExportError("Invalid file format: not a valid JSON file").
Json parseStrict(std::string_view bytes);

// Reads and verifies a catalog file whole; touches no database.
Json readFile(const QString& path);

// Which members of "tables" a reader takes row by row, and where each row goes as it is read.
using StreamedTables = std::function<bool(const std::string& table)>;
using RowSink = std::function<void(const std::string& table, Json&& row)>;
// Told the bytes of the file taken so far and its size, each time a piece of it has been taken.
using ReadProgress = std::function<void(qint64 read, qint64 size)>;

// Reads and verifies a catalog file in one pass without holding it whole: every row of a list
// under "tables" that `streamed` names goes to `row` as it is read, and that list stays empty in
// the document returned. The file is verified only once it has been read to its end, so rows
// handed out may belong to a file that then fails; a reader acts on them only after this returns.
Json readFile(const QString& path, const StreamedTables& streamed, const RowSink& row, const ReadProgress& progress = {});

}  // namespace kpos
}  // namespace korvi
