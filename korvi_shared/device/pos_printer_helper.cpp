/*
 * Stores printers in their table and mirrors each write in the service's printer list. A create or
 * update writes the table in a transaction, then adjusts the cached primary flags, then reads the
 * row back and caches that result, so a failed transaction leaves the cache untouched. The find
 * methods read the table and do not fill the cache.
 */
#include "korvi_shared/device/pos_printer_helper.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"

#include <algorithm>

namespace korvi {

PosPrinterHelper::PosPrinterHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::vector<PosPrinter> PosPrinterHelper::findPosPrinters(const Json& filter) {
    std::vector<PosPrinter> printers;
    // One unreadable row discards the whole list, not just itself. findPosPrinter has no such
    // catch and lets errors through.
    try {
        const auto clause = helpers::firstFilterClause(filter);
        for (const Json& row : _db.query(helpers::selectSql("pos_printers", clause), clause.args)) {
            printers.push_back(PosPrinter::fromMap(row));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error finding pos printers: ") + QString::fromUtf8(e.what()));
        return {};
    }
    return printers;
}

std::optional<PosPrinter> PosPrinterHelper::findPosPrinter(const QString& id) {
    auto row = _db.queryOne("SELECT * FROM pos_printers WHERE id=? LIMIT 1", Json::array({id.toStdString()}));
    if (!row) return std::nullopt;
    return PosPrinter::fromMap(*row);
}

// Opens no transaction of its own; call it inside the one that writes the new primary, or a
// failure between the two leaves no primary printer.
void PosPrinterHelper::clearPrimary(const std::optional<QString>& exceptId) {
    if (exceptId) {
        _db.execute("UPDATE pos_printers SET isPrimary = 0 WHERE id != ?", Json::array({exceptId->toStdString()}));
    } else {
        _db.execute("UPDATE pos_printers SET isPrimary = 0");
    }
}

void PosPrinterHelper::clearCachedPrimary(const std::optional<QString>& exceptId) {
    for (auto& cached : _service.printers) {
        // A cached printer without an id differs from any given id, so it loses its flag as well.
        if (!exceptId || cached.id != exceptId) cached.isPrimary = false;
    }
}

std::optional<PosPrinter> PosPrinterHelper::createPosPrinter(const PosPrinter& printer) {
    // Built once and used for both the insert and the read-back, because the id in this map may be
    // the only one a new printer has.
    const Json row = printer.toMap();
    // The old primary loses its flag only together with the new printer's write.
    _db.transaction([&] {
        // Has to come before the insert: it spares no row, so afterwards it would clear the new
        // printer's own flag.
        if (printer.isPrimary) clearPrimary(std::nullopt);
        _db.insertRow("pos_printers", row);
    });
    if (printer.isPrimary) clearCachedPrimary(std::nullopt);
    auto stored = findPosPrinter(qstr(row["id"]));
    if (stored) _service.printers.push_back(*stored);
    return stored;
}

std::optional<PosPrinter> PosPrinterHelper::updatePosPrinter(const PosPrinter& printer) {
    if (!printer.id) return std::nullopt;
    _db.transaction([&] {
        if (printer.isPrimary) clearPrimary(printer.id);
        helpers::updateRow(_db, "pos_printers", printer.toMap(), "id=?", Json::array({printer.id->toStdString()}));
    });
    if (printer.isPrimary) clearCachedPrimary(printer.id);
    auto stored = findPosPrinter(*printer.id);
    if (!stored) return std::nullopt;
    auto& cache = _service.printers;
    // Replaces the entry in place, which keeps the list's order; a printer missing from the cache
    // is not added.
    auto it = std::find_if(cache.begin(), cache.end(), [&](const PosPrinter& p) { return p.id == printer.id; });
    if (it != cache.end()) *it = *stored;
    return stored;
}

int PosPrinterHelper::deletePosPrinter(const PosPrinter& printer) {
    if (!printer.id) return 0;
    const int deleted = int(_db.execute("DELETE FROM pos_printers WHERE id = ?", Json::array({printer.id->toStdString()})));
    // The cached entry goes even when the table held no such row and the result is 0. Deleting the
    // primary printer promotes no other.
    std::erase_if(_service.printers, [&](const PosPrinter& p) { return p.id == printer.id; });
    return deleted;
}

std::optional<PosPrinter> PosPrinterHelper::setPrimaryPrinter(const QString& id) {
    // The full row is loaded first because the update writes the printer's whole map; starting
    // from an id alone would overwrite the other columns with defaults.
    auto printer = findPosPrinter(id);
    if (!printer) return std::nullopt;
    // updatePosPrinter clears every other printer's flag in the same transaction as its write.
    printer->isPrimary = true;
    return updatePosPrinter(*printer);
}

}  // namespace korvi
