#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace korvi {

// What became of one kind of record in the file.
struct ImportTally {
    qint64 added = 0;     // new records
    qint64 replaced = 0;  // existing records that took over the file's catalog fields
    qint64 keptBoth = 0;  // imported beside an existing record of the same name
    qint64 skipped = 0;   // the existing record kept and used in the file's record's place
    // Of the added item units, those stored without the file's barcode (another item holds it):
    // counted apart so that the summary does not pass them for whole units.
    qint64 addedWithoutBarcode = 0;
};

// A value of the file that was not taken over, and why: `key` names the string-table text,
// `args` fill it, `english` is its fixed English form and `englishForm` the same with "%1"… in
// the places of the args.
struct ImportLeftOut {
    QString key;
    QStringList args;
    QString english;
    QString englishForm;
};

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
    ImportTally units, categories, items, itemUnits;
    QList<ImportLeftOut> leftOut;

    static ImportResult success(qint64 categories, qint64 items, qint64 itemUnits, qint64 units, qint64 skipped,
                                QStringList messages);
    static ImportResult failure(const QString& error);
};

}  // namespace korvi
