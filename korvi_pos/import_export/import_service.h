#pragma once
// Adds a verified catalog file's units, categories, items and item units to the database under a
// conflict mode. Every imported record gets a new id; the whole import is one transaction with
// its change-queue entries. Each call opens a connection of its own, so it may run on a worker.
#include "korvi_shared/models/export_metadata.h"
#include "korvi_shared/models/import_result.h"

#include <QString>
#include <functional>

namespace korvi {

enum class ConflictResolution { skip, replace, keepBoth };

class ImportService {
public:
    // Called with the steps of the whole import done so far, never fewer than before, and
    // kProgressSteps: the first reading of the file moves them by its bytes up to below
    // kFirstReadingSteps, which then says the file is read and verified; the writing, by its
    // records, takes the rest. The last call gives both the same.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    static constexpr qint64 kProgressSteps = 1000;
    static constexpr qint64 kFirstReadingSteps = 400;

    explicit ImportService(QString databasePath) : _path(std::move(databasePath)) {}

    static Json readKposFile(const QString& path);
    // Throws ImportExportError or RecordReadError.
    static ExportMetadata getMetadata(const QString& path);

    // Never throws: a failure ends in ImportResult::failure and nothing written.
    ImportResult importCatalog(ConflictResolution mode, const QString& path, const Progress& progress = {}) const;

    // The name given to an item imported beside one of the same name, "%1" standing for that name.
    void setCopyName(const QString& pattern) { _copyName = pattern; }

private:
    QString _path;
    QString _copyName = QStringLiteral("%1 (copy)");
};

}  // namespace korvi
