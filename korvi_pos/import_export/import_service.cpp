#include "korvi_pos/import_export/import_service.h"

#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_queue_writer.h"
#include "korvi_shared/services/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/models/record_io.h"

#include <QDir>
#include <QFileInfo>
#include <unordered_map>
#include <unordered_set>

namespace korvi {

namespace {

using IdMap = std::unordered_map<std::string, std::string>;
using Columns = std::unordered_set<std::string>;

// A record that could not be written: its message names it and ends the import.
struct RecordFailure {
    QString message;
};

QString textOf(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? qstr(*it) : QStringLiteral("null");
}

std::string idOf(const Json& row) { return row["id"].get<std::string>(); }

// Refuses a table that is not an array of objects with a string id, and members of the wrong type.
void checkRows(const Json& rows, const char* table, const std::vector<const char*>& textMembers) {
    if (!rows.is_array()) throw ImportExportError(QStringLiteral("Invalid file structure: \"%1\" is not a list").arg(table));
    qint64 n = 0;
    for (const Json& row : rows) {
        ++n;
        const QString where = QStringLiteral("Invalid file structure: %1 row %2").arg(table).arg(n);
        if (!row.is_object()) throw ImportExportError(where + QStringLiteral(" is not an object"));
        const auto id = row.find("id");
        if (id == row.end() || !id->is_string()) throw ImportExportError(where + QStringLiteral(" has no text id"));
        for (const char* member : textMembers) {
            const auto v = row.find(member);
            if (v != row.end() && !v->is_null() && !v->is_string())
                throw ImportExportError(where + QStringLiteral(": \"%1\" is not text").arg(member));
        }
    }
}

// Values the import sets itself on a row, in place of the file's.
using Overrides = std::vector<std::pair<const char*, Json>>;

bool overridden(const Overrides& set, const std::string& key) {
    for (const auto& [k, v] : set)
        if (key == k) return true;
    return false;
}

// Inserts rows cut to one table's columns, so no name from the file reaches the SQL text
// unchecked. The values are bound straight from the file's tree; rows of a file share their
// members, so the statement of the last row's column list is used again without building its text.
class CutInserter {
public:
    CutInserter(SqliteDatabase& db, const char* table) : _db(db), _table(table) {
        for (const Json& r : db.query(std::string("PRAGMA table_info(") + quoteIdentifier(table) + ")"))
            _cols.insert(r["name"].get<std::string>());
    }

    void insert(const Json& row, const Overrides& set) {
        _key.clear();
        _values.clear();
        const auto add = [&](std::string_view name, const Json& value) {
            _key += name;
            _key += '\n';
            _values.push_back(&value);
        };
        for (const auto& [k, v] : row.items())
            if (_cols.count(k) && !overridden(set, k)) add(k, v);
        for (const auto& [k, v] : set)
            if (_cols.count(k)) add(k, v);
        statementOfKey().run(_values);
    }

private:
    // The statement for the column list in _key (names each ended by a line break).
    SqliteStatement& statementOfKey() {
        if (_statement && _key == _lastKey) return *_statement;
        std::string columns;
        std::string marks;
        for (std::size_t start = 0; start < _key.size();) {
            const std::size_t end = _key.find('\n', start);
            if (!columns.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += quoteIdentifier(std::string_view(_key).substr(start, end - start));
            marks += '?';
            start = end + 1;
        }
        _statement = &_db.cached("INSERT INTO " + quoteIdentifier(_table) + " (" + columns + ") VALUES (" + marks + ")");
        _lastKey = _key;
        return *_statement;
    }

    SqliteDatabase& _db;
    const char* _table;
    Columns _cols;
    std::vector<const Json*> _values;
    std::string _key, _lastKey;
    SqliteStatement* _statement = nullptr;
};

// Another installation's image paths are never opened: only files inside our own folder stay.
Json keptImage(const Json& image) {
    if (!image.is_string()) return nullptr;
    const QString root = QDir(platform::appSupportDir()).canonicalPath();
    const QFileInfo info(qstr(image));
    const QString canonical = info.canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || !info.isFile()) return nullptr;
    return canonical.startsWith(root + u'/') ? image : Json(nullptr);
}

class CatalogImport {
public:
    CatalogImport(SqliteDatabase& db, ConflictResolution mode, const ImportService::Progress& progress)
        : _db(db), _mode(mode), _progress(progress), _queue(db), _stamp(wr::date(DateTime::now())) {}

    ImportResult run(const Json& tables) {
        const Json& categories = tables["categories"];
        const Json& items = tables["items"];
        const Json& units = tables["units"];
        const Json noRows = Json::array();
        const Json& itemUnits = tables.contains("item_units") ? tables["item_units"] : noRows;
        checkRows(categories, "categories", {"name", "type"});
        checkRows(items, "items", {"name", "type", "category", "categoryName", "unit"});
        for (const Json& item : items) {
            if (item.contains("units") && !item["units"].is_null())
                checkRows(item["units"], "items.units", {"unitId", "serialNo"});
        }
        checkRows(units, "units", {"name", "nameEn"});
        checkRows(itemUnits, "item_units", {"item", "unitId", "serialNo"});

        // New ids; an id met twice maps once, so the second insert fails and names its record.
        for (const Json& r : categories) _categoryIds[idOf(r)] = BsonId::generate().toStdString();
        for (const Json& r : items) {
            _itemIds[idOf(r)] = BsonId::generate().toStdString();
            if (r.contains("units") && r["units"].is_array())
                for (const Json& u : r["units"]) _itemUnitIds[idOf(u)] = BsonId::generate().toStdString();
        }
        for (const Json& r : itemUnits)
            if (!_itemUnitIds.count(idOf(r))) _itemUnitIds[idOf(r)] = BsonId::generate().toStdString();
        for (const Json& r : units) _unitIds[idOf(r)] = BsonId::generate().toStdString();

        _total = static_cast<qint64>(units.size() + categories.size() + items.size() + itemUnits.size());
        for (const Json& r : items)
            if (r.contains("units") && r["units"].is_array()) _total += static_cast<qint64>(r["units"].size());
        _db.transaction([&] {
            for (const Json& r : units) guarded(QStringLiteral("Unit ") + textOf(r, "name"), [&] { importUnit(r); });
            for (const Json& r : categories)
                guarded(QStringLiteral("Category ") + textOf(r, "name"), [&] { importCategory(r); });
            for (const Json& r : items) importItem(r);
            for (const Json& r : itemUnits)
                guarded(QStringLiteral("ItemUnit ") + textOf(r, "serialNo"), [&] { importTopLevelUnit(r); });
        });
        report(true);
        return ImportResult::success(_categories, _items, _itemUnitCount, _unitCount, _skipped, _messages);
    }

private:
    template <typename Fn>
    void guarded(const QString& name, Fn&& fn) {
        try {
            fn();
        } catch (const RecordFailure&) {
            throw;
        } catch (const std::exception& e) {
            throw RecordFailure{name + QStringLiteral(": ") + kpos::failureText(e)};
        }
        ++_done;
        report(false);
    }
    void report(bool last) {
        if (_progress && (last || _done % 1000 == 0)) _progress(_done, _total);
    }

    // The written row's own id, an unsynced mark and the import's time, besides the given values.
    Overrides stamped(const std::string& id, Overrides more = {}) const {
        more.emplace_back("id", id);
        more.emplace_back("syncStatus", 0);
        more.emplace_back("lastModified", _stamp);
        return more;
    }
    std::optional<std::string> firstId(const char* sql, const Json& args) {
        const std::vector<Json> rows = _db.cached(sql).all(args);
        if (rows.empty() || !rows.front()["id"].is_string()) return std::nullopt;
        return rows.front()["id"].get<std::string>();
    }
    void queue(const char* table, const std::string& id, const QString& op) {
        _queue.markInTxn(QString::fromUtf8(table), QString::fromStdString(id), op);
    }
    // A record stored under an id made by this import has no queue rows to fold into.
    void queueNew(const char* table, const std::string& id) {
        _queue.insertRow(QString::fromUtf8(table), QString::fromStdString(id), SyncService::kCreate);
    }

    void importUnit(const Json& r) {
        std::string& newId = _unitIds[idOf(r)];
        const auto existing =
            firstId("SELECT id FROM units WHERE name = ? OR nameEn = ? LIMIT 1", Json::array({r.value("name", Json()), r.value("nameEn", Json())}));
        if (existing && _mode == ConflictResolution::skip) {
            ++_skipped;
            newId = *existing;
            return;
        }
        _unitRows.insert(r, stamped(newId));
        ++_unitCount;
        queueNew("units", newId);
        if (existing && _mode == ConflictResolution::replace) {
            // The old unit's item units move to the new one before the old row goes.
            const std::vector<Json> moved =
                _db.query("SELECT DISTINCT item FROM item_units WHERE unitId = ? AND item IS NOT NULL", Json::array({*existing}));
            _db.execute("UPDATE item_units SET unitId = ?, lastModified = ? WHERE unitId = ?",
                        Json::array({newId, _stamp, *existing}));
            for (const Json& m : moved) {
                _db.execute("UPDATE items SET lastModified = ? WHERE id = ?", Json::array({_stamp, m["item"]}));
                queue("items", m["item"].get<std::string>(), SyncService::kUpdate);
            }
            _db.execute("DELETE FROM units WHERE id = ?", Json::array({*existing}));
            queue("units", *existing, SyncService::kDelete);
        }
    }

    void importCategory(const Json& r) {
        std::string& newId = _categoryIds[idOf(r)];
        const auto existing = firstId("SELECT id FROM categories WHERE name = ? AND type = ? LIMIT 1",
                                      Json::array({r.value("name", Json()), r.value("type", Json())}));
        if (existing && _mode == ConflictResolution::skip) {
            ++_skipped;
            newId = *existing;
            return;
        }
        if (existing && _mode == ConflictResolution::replace) {
            const std::vector<Json> moved = _db.query("SELECT id FROM items WHERE category = ?", Json::array({*existing}));
            _db.execute("UPDATE items SET category = ?, categoryName = ?, lastModified = ? WHERE category = ?",
                        Json::array({newId, r.value("name", Json()), _stamp, *existing}));
            for (const Json& m : moved) queue("items", m["id"].get<std::string>(), SyncService::kUpdate);
            _db.execute("DELETE FROM categories WHERE id = ?", Json::array({*existing}));
            queue("categories", *existing, SyncService::kDelete);
        }
        _categoryRows.insert(r, stamped(newId));
        ++_categories;
        queueNew("categories", newId);
    }

    void importItem(const Json& item) {
        const QString name = textOf(item, "name");
        std::string newId;
        bool stored = false;
        guarded(QStringLiteral("Item ") + name, [&] {
            newId = _itemIds[idOf(item)];
            const auto existing = firstId("SELECT id FROM items WHERE name = ? AND type = ? LIMIT 1",
                                          Json::array({item.value("name", Json()), item.value("type", Json())}));
            if (existing && _mode == ConflictResolution::skip) {
                ++_skipped;
                return;
            }
            if (existing && _mode == ConflictResolution::replace) {
                _db.execute("DELETE FROM item_units WHERE item = ?", Json::array({*existing}));
                _db.execute("DELETE FROM items WHERE id = ?", Json::array({*existing}));
                queue("items", *existing, SyncService::kDelete);
            }
            Overrides set;
            set.emplace_back("qty", 0.0);  // stock comes only from this installation's own movements
            const auto category = item.find("category");
            if (category != item.end() && !category->is_null()) {
                const auto c = category->is_string() ? _categoryIds.find(category->get<std::string>()) : _categoryIds.end();
                if (c != _categoryIds.end()) {
                    set.emplace_back("category", c->second);
                } else {
                    const Json& label = !item.value("categoryName", Json()).is_null() ? item["categoryName"] : *category;
                    _messages << QStringLiteral("Item %1: category \"%2\" was not imported; item left uncategorised")
                                     .arg(name, qstr(label));
                    set.emplace_back("category", nullptr);
                }
            }
            const auto units = item.find("units");
            const bool hasUnits = units != item.end() && units->is_array();
            const auto unit = item.find("unit");
            if (unit != item.end() && unit->is_string()) {
                const auto u = _itemUnitIds.find(unit->get<std::string>());
                if (u != _itemUnitIds.end()) set.emplace_back("unit", u->second);
                else if (hasUnits && !units->empty()) {
                    const auto first = _itemUnitIds.find(idOf((*units)[0]));
                    if (first != _itemUnitIds.end()) set.emplace_back("unit", first->second);
                }
            }
            if (item.contains("image")) set.emplace_back("image", keptImage(item["image"]));
            set.emplace_back("units", nullptr);  // nested in the file, a table of its own here
            _itemRows.insert(item, stamped(newId, std::move(set)));
            ++_items;
            queueNew("items", newId);
            stored = true;
        });
        if (!stored) return;
        const auto units = item.find("units");
        if (units == item.end() || !units->is_array()) return;
        for (const Json& u : *units) {
            guarded(QStringLiteral("ItemUnit in ") + name, [&] {
                Overrides set;
                set.emplace_back("item", newId);
                const auto unitId = u.find("unitId");
                if (unitId != u.end() && unitId->is_string()) {
                    const auto m = _unitIds.find(unitId->get<std::string>());
                    if (m != _unitIds.end()) set.emplace_back("unitId", m->second);
                }
                _itemUnitRows.insert(u, stamped(_itemUnitIds[idOf(u)], std::move(set)));
                ++_itemUnitCount;
            });
        }
    }

    void importTopLevelUnit(const Json& r) {
        const std::string newId = _itemUnitIds[idOf(r)];
        if (!_db.cached("SELECT 1 FROM item_units WHERE id = ?").all(Json::array({newId})).empty()) return;
        Json row = r;
        if (row.contains("item") && row["item"].is_string()) {
            const auto m = _itemIds.find(row["item"].get<std::string>());
            if (m != _itemIds.end()) row["item"] = m->second;
        }
        if (_db.cached("SELECT 1 FROM items WHERE id = ?").all(Json::array({row.value("item", Json())})).empty()) {
            _messages << QStringLiteral("ItemUnit %1: item was not imported; item unit left out").arg(textOf(r, "serialNo"));
            return;
        }
        const auto existing = firstId("SELECT id FROM item_units WHERE serialNo = ? LIMIT 1", Json::array({r.value("serialNo", Json())}));
        if (existing && _mode == ConflictResolution::skip) {
            ++_skipped;
            return;
        }
        if (existing && _mode == ConflictResolution::replace)
            _db.execute("DELETE FROM item_units WHERE id = ?", Json::array({*existing}));
        if (row.contains("unitId") && row["unitId"].is_string()) {
            const auto m = _unitIds.find(row["unitId"].get<std::string>());
            if (m != _unitIds.end()) row["unitId"] = m->second;
        }
        _itemUnitRows.insert(row, stamped(newId));
        ++_itemUnitCount;
    }

    SqliteDatabase& _db;
    ConflictResolution _mode;
    const ImportService::Progress& _progress;
    SyncQueueWriter _queue;
    const Json _stamp;
    CutInserter _unitRows{_db, "units"}, _categoryRows{_db, "categories"}, _itemRows{_db, "items"},
        _itemUnitRows{_db, "item_units"};
    IdMap _categoryIds, _itemIds, _itemUnitIds, _unitIds;
    qint64 _categories = 0, _items = 0, _itemUnitCount = 0, _unitCount = 0, _skipped = 0;
    qint64 _done = 0, _total = 0;
    QStringList _messages;
};

}  // namespace

Json ImportService::readKposFile(const QString& path) { return kpos::readFile(path); }

ExportMetadata ImportService::getMetadata(const QString& path) {
    const Json doc = readKposFile(path);
    return ExportMetadata::fromMap(doc["metadata"]);
}

ImportResult ImportService::importCatalog(ConflictResolution mode, const QString& path, const Progress& progress) const {
    try {
        const Json doc = readKposFile(path);
        if (!doc["tables"].is_object()) throw ImportExportError(QStringLiteral("Invalid file structure"));
        for (const char* table : {"categories", "items", "units"})
            if (!doc["tables"].contains(table))
                throw ImportExportError(QStringLiteral("Invalid file structure: \"%1\" is missing").arg(table));
        SqliteDatabase db(_path, SqliteDatabase::OpenMode::ReadWrite);
        CatalogImport run(db, mode, progress);
        return run.run(doc["tables"]);
    } catch (const RecordFailure& f) {
        return ImportResult::failure(f.message);
    } catch (const std::exception& e) {
        return ImportResult::failure(kpos::failureText(e));
    }
}

}  // namespace korvi
