#pragma once
// Writes the device's catalog (categories, items with their units, units of measure) into one
// checksummed .kpos file, a row at a time as it reads them, so a big catalog is never held whole.
// Each call opens a connection of its own to the database file, so it may run on a worker thread.
#include "korvi_shared/models/export_metadata.h"

#include <QDate>
#include <QString>
#include <optional>

namespace korvi {

class ExportService {
public:
    explicit ExportService(QString databasePath) : _path(std::move(databasePath)) {}

    // The four counts with the device's uuid and shop name.
    // Throws ImportExportError("Failed to get export preview: Exception: …").
    ExportMetadata getExportPreview() const;

    // Writes the file into `folder` (the Documents folder when none) and returns its path.
    // A name without ".kpos" gets it; a name holding a folder separator or ".." is refused.
    // Throws ImportExportError("Export failed: Exception: …").
    QString exportCatalog(const std::optional<QString>& folder, const QString& fileName) const;

    static QString defaultFileName(const QDate& day);

private:
    QString _path;
};

}  // namespace korvi
