#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// The outcome of importing a catalog file.
struct ImportResult {
    bool succeeded = false;  // ran to its end, even when some records failed
    qint64 categoriesImported = 0;
    qint64 itemsImported = 0;
    qint64 itemUnitsImported = 0;
    qint64 unitsImported = 0;
    qint64 skippedCount = 0;
    QStringList messages;  // one per problem met, in order
    std::optional<QString> errorMessage;  // why the import stopped

    static ImportResult success(qint64 categories, qint64 items, qint64 itemUnits, qint64 units, qint64 skipped,
                                QStringList messages);
    static ImportResult failure(const QString& error);
};

}  // namespace korvi
