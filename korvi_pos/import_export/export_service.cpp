#include "korvi_pos/import_export/export_service.h"

#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/zatca/zatca_crypto.h"

#include <QCryptographicHash>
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

namespace {

// The file as its rows are read: each piece goes to the file and into the checksum alike, so the
// catalog is never held whole. The checksum covers the document without its last member, the
// checksum itself, so the closing brace goes into the sum and the checksum after it.
class StreamedCatalog {
public:
    explicit StreamedCatalog(QSaveFile& out) : _out(out), _sum(QCryptographicHash::Sha256) {}

    void add(std::string_view text) {
        _buffer += text;
        if (_buffer.size() >= kChunk) flush();
    }
    void finish() {
        flush();
        _sum.addData(QByteArrayView("}"));
        write(",\"checksum\":" + kpos::canonical(Json(_sum.result().toHex().toStdString())) + "}");
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    void flush() {
        _sum.addData(QByteArrayView(_buffer.data(), qsizetype(_buffer.size())));
        write(_buffer);
        _buffer.clear();
    }
    void write(const std::string& text) {
        if (_out.write(text.data(), qint64(text.size())) != qint64(text.size())) throw ImportExportError(_out.errorString());
    }

    QSaveFile& _out;
    QCryptographicHash _sum;
    std::string _buffer;
};

// One table's rows as a member of "tables", read a row at a time.
template <typename Each>
void streamRows(StreamedCatalog& file, SqliteDatabase& db, const char* member, const std::string& sql, Each&& each) {
    file.add(kpos::canonical(Json(member)) + ":[");
    SqliteStatement rows(db, sql);
    bool first = true;
    while (rows.step()) {
        if (!first) file.add(",");
        first = false;
        file.add(kpos::canonical(each(rows.row())));
    }
    file.add("]");
}

void writeCatalog(SqliteDatabase& db, QSaveFile& out) {
    readSnapshot(db, [&] {
        // The counts come first in the file: read in the same snapshot as the rows.
        const DeviceInfo device = deviceOf(db);
        ExportMetadata m;
        m.version = QStringLiteral("1.0");
        m.exportedAt = DateTime::now();
        m.deviceUuid = device.uuid;
        m.shopName = device.shopName;
        m.categoriesCount = countOf(db, "categories");
        m.itemsCount = countOf(db, "items");
        m.itemUnitsCount =
            db.queryValue("SELECT COUNT(*) FROM item_units WHERE item IN (SELECT id FROM items)").get<qint64>();
        m.unitsCount = countOf(db, "units");

        StreamedCatalog file(out);
        file.add("{\"metadata\":" + kpos::canonical(m.toMap()) + ",\"tables\":{");
        const auto asStored = [](Json row) { return row; };
        streamRows(file, db, "categories", "SELECT * FROM categories ORDER BY name ASC", asStored);
        file.add(",");
        SqliteStatement unitsOf(db, "SELECT * FROM item_units WHERE item = ? ORDER BY rowid");
        streamRows(file, db, "items", "SELECT * FROM items ORDER BY name ASC", [&](Json row) {
            Json units = Json::array();
            if (row["id"].is_string()) {
                unitsOf.reset();
                unitsOf.bind(1, row["id"]);
                while (unitsOf.step()) units.push_back(unitsOf.row());
            }
            row["units"] = std::move(units);
            // The record reads reals as reals even where SQLite answers an integer (15 → 15.0).
            return Item::fromMap(row).toExport();
        });
        file.add(",");
        streamRows(file, db, "units", "SELECT * FROM units ORDER BY name ASC", asStored);
        file.add("}");
        file.finish();
    });
}

}  // namespace

QString ExportService::exportCatalog(const std::optional<QString>& folder, const QString& fileName) const {
    try {
        if (fileName.contains(u'/') || fileName.contains(u'\\') || fileName.contains(QStringLiteral("..")))
            throw ImportExportError(QStringLiteral("Invalid file name"));
        const QString dirPath =
            folder ? *folder : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QDir().mkpath(dirPath)) throw ImportExportError(QStringLiteral("Cannot create folder ") + dirPath);
        const QString name = fileName.endsWith(QStringLiteral(".kpos")) ? fileName : fileName + QStringLiteral(".kpos");
        const QString path = QDir(dirPath).filePath(name);
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly)) throw ImportExportError(out.errorString());
        {
            SqliteDatabase db(_path, SqliteDatabase::OpenMode::ReadOnly);
            writeCatalog(db, out);
        }
        if (!out.commit()) throw ImportExportError(out.errorString());
        return path;
    } catch (const std::exception& e) {
        throw ImportExportError(QStringLiteral("Export failed: ") + kpos::failureText(e));
    }
}

}  // namespace korvi
