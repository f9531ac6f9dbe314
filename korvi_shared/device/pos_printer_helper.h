#pragma once
// The table service of `pos_printers` (device-local, never synchronised). Every write keeps the
// facade's printer cache in step; at most one printer, in the table and in the cache, is primary.
#include "korvi_shared/device/pos_printer.h"
#include "korvi_shared/utils/json.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class PosPrinterHelper {
public:
    PosPrinterHelper(SqliteDatabase& db, DatabaseService& service);

    // Any error gives an empty list (printed).
    std::vector<PosPrinter> findPosPrinters(const Json& filter = Json::object());
    std::vector<PosPrinter> getAvailablePrinters() { return findPosPrinters(); }
    std::optional<PosPrinter> findPosPrinter(const QString& id);
    std::optional<PosPrinter> createPosPrinter(const PosPrinter& printer);
    std::optional<PosPrinter> updatePosPrinter(const PosPrinter& printer);
    int deletePosPrinter(const PosPrinter& printer);
    std::optional<PosPrinter> setPrimaryPrinter(const QString& id);

private:
    // Clears the primary flag on every row and cached printer but the excluded one.
    void clearPrimary(const std::optional<QString>& exceptId);
    void clearCachedPrimary(const std::optional<QString>& exceptId);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
