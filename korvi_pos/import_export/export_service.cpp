#include "korvi_pos/import_export/export_service.h"

#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/zatca_crypto.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <unordered_map>

namespace korvi {

namespace {

// The device's uuid is its credential towards the cloud, so a file handed around carries only
// a one-way digest of it: exports of one device still match, and the uuid cannot be read back.
QString exportedDeviceMark(const QString& uuid) {
    if (uuid.isEmpty()) return {};
    return QString::fromStdString(zatca::toHex(zatca::sha256("korvi-catalog-device:" + uuid.toStdString())));
}

struct DeviceInfo {
    QString uuid;
    QString shopName;
};

DeviceInfo deviceOf(SqliteDatabase& db) {
    const auto row = db.queryOne("SELECT uuid, shopName FROM device LIMIT 1");
    if (!row) throw ImportExportError(QStringLiteral("Device information not available"));
    auto text = [&](const char* key) { return (*row)[key].is_string() ? qstr((*row)[key]) : QString(); };
    return {exportedDeviceMark(text("uuid")), text("shopName")};
}

qint64 countOf(SqliteDatabase& db, const char* table) {
    const Json v = db.queryValue(std::string("SELECT COUNT(*) as count FROM ") + table);
    return v.is_number_integer() ? v.get<qint64>() : 0;
}

}  // namespace

QString ExportService::defaultFileName(const QDate& day) {
    return QStringLiteral("catalog_") + day.toString(QStringLiteral("yyyyMMdd"));
}

ExportMetadata ExportService::getExportPreview() const {
    try {
        SqliteDatabase db(_path, SqliteDatabase::OpenMode::ReadOnly);
        ExportMetadata m;
        m.categoriesCount = countOf(db, "categories");
        m.itemsCount = countOf(db, "items");
        m.itemUnitsCount = countOf(db, "item_units");
        m.unitsCount = countOf(db, "units");
        const DeviceInfo device = deviceOf(db);
        m.version = QStringLiteral("1.0");
        m.exportedAt = DateTime::now();
        m.deviceUuid = device.uuid;
        m.shopName = device.shopName;
        return m;
    } catch (const std::exception& e) {
        throw ImportExportError(QStringLiteral("Failed to get export preview: ") + kpos::failureText(e));
    }
}

Json ExportService::catalogContent(SqliteDatabase& db) {
    Json categories = Json::array();
    for (Json& row : db.query("SELECT * FROM categories ORDER BY name ASC")) categories.push_back(std::move(row));

    // Two queries for the whole catalog: the items, then every item unit grouped by its item.
    std::unordered_map<std::string, Json> unitsByItem;
    for (Json& row : db.query("SELECT * FROM item_units ORDER BY rowid")) {
        if (!row["item"].is_string()) continue;
        auto& list = unitsByItem[row["item"].get<std::string>()];
        if (list.is_null()) list = Json::array();
        list.push_back(std::move(row));
    }
    Json items = Json::array();
    qint64 itemUnits = 0;
    for (Json& row : db.query("SELECT * FROM items ORDER BY name ASC")) {
        const auto it = row["id"].is_string() ? unitsByItem.find(row["id"].get<std::string>()) : unitsByItem.end();
        row["units"] = it != unitsByItem.end() ? std::move(it->second) : Json::array();
        // The record reads reals as reals even where SQLite answers an integer (15 → 15.0).
        Json exported = Item::fromMap(row).toExport();
        itemUnits += static_cast<qint64>(exported["units"].size());
        items.push_back(std::move(exported));
    }
    Json units = Json::array();
    for (Json& row : db.query("SELECT * FROM units ORDER BY name ASC")) units.push_back(std::move(row));

    const DeviceInfo device = deviceOf(db);
    ExportMetadata m;
    m.version = QStringLiteral("1.0");
    m.exportedAt = DateTime::now();
    m.deviceUuid = device.uuid;
    m.shopName = device.shopName;
    m.categoriesCount = static_cast<qint64>(categories.size());
    m.itemsCount = static_cast<qint64>(items.size());
    m.itemUnitsCount = itemUnits;
    m.unitsCount = static_cast<qint64>(units.size());

    Json content = Json::object();
    content["metadata"] = m.toMap();
    content["tables"] = Json::object();
    content["tables"]["categories"] = std::move(categories);
    content["tables"]["items"] = std::move(items);
    content["tables"]["units"] = std::move(units);
    return content;
}

QString ExportService::exportCatalog(const std::optional<QString>& folder, const QString& fileName) const {
    try {
        if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(QStringLiteral("..")))
            throw ImportExportError(QStringLiteral("Invalid file name"));
        std::string text;
        {
            SqliteDatabase db(_path, SqliteDatabase::OpenMode::ReadOnly);
            const Json content = catalogContent(db);
            text = kpos::buildFile(content["metadata"], content["tables"]);
        }
        const QString dirPath =
            folder ? *folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QDir().mkpath(dirPath)) throw ImportExportError(QStringLiteral("Cannot create folder ") + dirPath);
        const QString name = fileName.endsWith(QStringLiteral(".kpos")) ? fileName : fileName + QStringLiteral(".kpos");
        const QString path = QDir(dirPath).filePath(name);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) throw ImportExportError(out.errorString());
        out.write(text.data(), static_cast<qint64>(text.size()));
        if (!out.commit()) throw ImportExportError(out.errorString());
        return path;
    } catch (const std::exception& e) {
        throw ImportExportError(QStringLiteral("Export failed: ") + kpos::failureText(e));
    }
}

}  // namespace korvi
