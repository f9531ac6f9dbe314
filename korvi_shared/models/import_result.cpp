#include "korvi_shared/models/import_result.h"

namespace korvi {

ImportResult ImportResult::success(qint64 categories, qint64 items, qint64 itemUnits, qint64 units, qint64 skipped,
                                   QStringList messages) {
    ImportResult r;
    r.succeeded = true;
    r.categoriesImported = categories;
    r.itemsImported = items;
    r.itemUnitsImported = itemUnits;
    r.unitsImported = units;
    r.skippedCount = skipped;
    r.messages = std::move(messages);
    return r;
}

ImportResult ImportResult::failure(const QString& error) {
    ImportResult r;
    r.errorMessage = error;
    return r;
}

}  // namespace korvi
