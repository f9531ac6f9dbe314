#pragma once
// The cloud's delete of a document kept as a header row with line rows: lines first, then the
// header, in one transaction; the screens of the table are told afterwards.
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

#include <QString>

namespace korvi::helpers {

inline void deleteCloudDocument(SqliteDatabase& db, DatabaseService& service, const char* headerTable, const char* linesTable,
                                const char* ownerColumn, const QString& id) {
    const Json args = Json::array({id.toStdString()});
    db.transaction([&] {
        db.execute(std::string("DELETE FROM ") + linesTable + " WHERE " + ownerColumn + " = ?", args);
        db.execute(std::string("DELETE FROM ") + headerTable + " WHERE id = ?", args);
    });
    service.databaseListener().notifyUIUpdate(QString::fromUtf8(headerTable));
}

}  // namespace korvi::helpers
