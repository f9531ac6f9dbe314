#include "korvi_pos/import_export/import_service.h"

#include "korvi_pos/import_export/catalog_row_rules.h"
#include "korvi_pos/import_export/kpos_format.h"
#include "korvi_shared/l10n/s_table.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/sync/sync_queue_writer.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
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

// What is wrong with the n-th row of a table: not an object, no text id, or the first member that
// breaks its rule, naming its row and member. Empty for a sound row.
QString rowFaultText(const Json& row, const QString& table, qint64 n, catalog_rows::Table kind) {
    const QString where = QStringLiteral("Invalid file structure: %1 row %2").arg(table).arg(n);
    if (!row.is_object()) return where + QStringLiteral(" is not an object");
    const auto id = row.find("id");
    if (id == row.end() || !id->is_string()) return where + QStringLiteral(" has no text id");
    if (const QString why = catalog_rows::rowFault(row, kind); !why.isEmpty()) return where + QStringLiteral(": ") + why;
    return {};
}

QString notAList(const QString& table) { return QStringLiteral("Invalid file structure: \"%1\" is not a list").arg(table); }

// The first fault of a table's rows, or empty.
QString tableFault(const Json& rows, const QString& table, catalog_rows::Table kind) {
    if (!rows.is_array()) return notAList(table);
    qint64 n = 0;
    for (const Json& row : rows)
        if (QString why = rowFaultText(row, table, ++n, kind); !why.isEmpty()) return why;
    return {};
}

void checkRows(const Json& rows, const QString& table, catalog_rows::Table kind) {
    if (const QString why = tableFault(rows, table, kind); !why.isEmpty()) throw ImportExportError(why);
}

bool hasTextId(const Json& row) {
    const auto id = row.is_object() ? row.find("id") : row.end();
    return row.is_object() && id != row.end() && id->is_string();
}

// The big tables, items and top-level item units, come a row at a time. A first read of the file
// checks their rows, gives their records new ids and counts them; the import reads them again as
// it writes. Their faults are kept in the order the tables are checked, and said only once the
// file is known to be whole.
struct CatalogSurvey {
    static bool streamed(const std::string& table) { return table == "items" || table == "item_units"; }

    void add(const std::string& table, const Json& row) {
        if (table == "items") {
            ++items;
            if (itemFault.isEmpty()) itemFault = rowFaultText(row, QStringLiteral("items"), items, catalog_rows::Table::Item);
            if (!hasTextId(row)) return;
            itemIds[row["id"].get<std::string>()] = BsonId::generate().toStdString();
            const auto units = row.find("units");
            if (units == row.end() || units->is_null()) return;
            if (nestedFault.isEmpty())
                nestedFault = tableFault(*units, QStringLiteral("items row %1 units").arg(items), catalog_rows::Table::ItemUnit);
            if (!units->is_array()) return;
            nestedUnits += static_cast<qint64>(units->size());
            for (const Json& u : *units)
                if (hasTextId(u)) itemUnitIds[u["id"].get<std::string>()] = BsonId::generate().toStdString();
        } else if (table == "item_units") {
            ++topUnits;
            if (topFault.isEmpty()) topFault = rowFaultText(row, QStringLiteral("item_units"), topUnits, catalog_rows::Table::ItemUnit);
            if (hasTextId(row)) topUnitIds.push_back(row["id"].get<std::string>());
        }
    }

    // A top-level unit that is also nested in an item takes the nested one's id.
    void mapTopUnits() {
        for (const std::string& id : topUnitIds)
            if (!itemUnitIds.count(id)) itemUnitIds[id] = BsonId::generate().toStdString();
        topUnitIds = {};
    }

    qint64 items = 0, nestedUnits = 0, topUnits = 0;
    QString itemFault, nestedFault, topFault;
    IdMap itemIds, itemUnitIds;
    std::vector<std::string> topUnitIds;
};

// Values the import sets itself on a row, in place of the file's.
using Overrides = std::vector<std::pair<const char*, Json>>;

bool overridden(const Overrides& set, const std::string& key) {
    for (const auto& [k, v] : set)
        if (key == k) return true;
    return false;
}

// Writes rows cut to one table's columns, so no name from the file reaches the SQL text
// unchecked. The values are bound straight from the file's tree; rows of a file share their
// members, so the statement of the last row's column list is used again without building its text.
class CutWriter {
public:
    CutWriter(SqliteDatabase& db, const char* table) : _db(db), _table(table) {
        for (const Json& r : db.query(std::string("PRAGMA table_info(") + quoteIdentifier(table) + ")"))
            _cols.insert(r["name"].get<std::string>());
    }

    void insert(const Json& row, const Overrides& set) {
        gather(row, set, {});
        statementOfKey(false).run(_values);
    }

    // The row's values over the stored row `id`; the id and the `kept` columns stay as stored.
    // A row that already holds every value is left as it is, its sync mark and time included, so
    // an import of what the shop has changes nothing to upload. True when the row was written.
    bool update(const std::string& id, const Json& row, const Overrides& set, std::vector<const char*> kept) {
        kept.push_back("id");
        gather(row, set, kept);
        _id = id;
        _values.push_back(&_id);
        return statementOfKey(true).run(_values) > 0;
    }

private:
    void gather(const Json& row, const Overrides& set, const std::vector<const char*>& kept) {
        _key.clear();
        _values.clear();
        const auto keptHere = [&](const std::string& name) {
            for (const char* k : kept)
                if (name == k) return true;
            return false;
        };
        const auto add = [&](const std::string& name, const Json& value) {
            if (!_cols.count(name) || keptHere(name)) return;
            _key += name;
            _key += '\n';
            _values.push_back(&value);
        };
        for (const auto& [k, v] : row.items())
            if (!overridden(set, k)) add(k, v);
        for (const auto& [k, v] : set) add(k, v);
        if (_key.empty()) throw ImportExportError(QStringLiteral("Nothing to write"));
    }

    // The statement for the column list in _key (names each ended by a line break).
    SqliteStatement& statementOfKey(bool update) {
        if (_statement && _key == _lastKey && update == _lastUpdate) return *_statement;
        std::string columns;
        std::string marks;
        std::string differs;  // an update writes only a row that differs in a value of the file's
        int position = 0;
        for (std::size_t start = 0; start < _key.size();) {
            const std::size_t end = _key.find('\n', start);
            const std::string_view name = std::string_view(_key).substr(start, end - start);
            const std::string mark = "?" + std::to_string(++position);
            if (!columns.empty()) {
                columns += ", ";
                marks += ", ";
            }
            columns += quoteIdentifier(name);
            if (update) columns += " = " + mark;
            marks += mark;
            if (update && name != "syncStatus" && name != "lastModified") {
                if (!differs.empty()) differs += " OR ";
                differs += quoteIdentifier(name) + " IS NOT " + mark;
            }
            start = end + 1;
        }
        const std::string table = quoteIdentifier(_table);
        const std::string idMark = "?" + std::to_string(position + 1);
        _statement = &_db.cached(update ? "UPDATE " + table + " SET " + columns + " WHERE id = " + idMark +
                                              (differs.empty() ? std::string() : " AND (" + differs + ")")
                                        : "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
        _lastKey = _key;
        _lastUpdate = update;
        return *_statement;
    }

    SqliteDatabase& _db;
    const char* _table;
    Columns _cols;
    std::vector<const Json*> _values;
    std::string _key, _lastKey;
    bool _lastUpdate = false;
    Json _id;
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
    CatalogImport(SqliteDatabase& db, ConflictResolution mode, QString copyName, const ImportService::Progress& progress)
        : _db(db), _mode(mode), _copyName(std::move(copyName)),
          _copyNameEn(sTextByName(SLanguage::English, u"importCopyName", {QStringLiteral("%1")}).value_or(QStringLiteral("%1 (copy)"))),
          _copyNameAr(sTextByName(SLanguage::Arabic, u"importCopyName", {QStringLiteral("%1")}).value_or(_copyName)),
          _progress(progress), _queue(db),
          _stamp(wr::date(DateTime::now())) {}

    // `tables` is the file's, read with the survey's tables streamed; `path` is read again for them.
    ImportResult run(const Json& tables, CatalogSurvey&& survey, const QString& path, const std::string& checksum) {
        const Json& categories = tables["categories"];
        const Json& units = tables["units"];
        const Json noRows = Json::array();
        const Json& itemUnits = tables.contains("item_units") ? tables["item_units"] : noRows;
        checkRows(categories, "categories", catalog_rows::Table::Category);
        if (!tables["items"].is_array()) throw ImportExportError(notAList(QStringLiteral("items")));
        if (!survey.itemFault.isEmpty()) throw ImportExportError(survey.itemFault);
        if (!survey.nestedFault.isEmpty()) throw ImportExportError(survey.nestedFault);
        checkRows(units, "units", catalog_rows::Table::Unit);
        if (!itemUnits.is_array()) throw ImportExportError(notAList(QStringLiteral("item_units")));
        if (!survey.topFault.isEmpty()) throw ImportExportError(survey.topFault);

        // New ids; an id met twice maps once, so the second insert fails and names its record.
        for (const Json& r : categories) _categoryIds[idOf(r)] = BsonId::generate().toStdString();
        survey.mapTopUnits();
        _itemIds = std::move(survey.itemIds);
        _itemUnitIds = std::move(survey.itemUnitIds);
        for (const Json& r : units) _unitIds[idOf(r)] = BsonId::generate().toStdString();

        _total = static_cast<qint64>(units.size() + categories.size()) + survey.items + survey.nestedUnits + survey.topUnits;
        // The rows read again must be those surveyed: the file must not have changed in between.
        const auto again = [&](const char* table, const std::function<void(const Json&)>& each) {
            const Json reread = kpos::readFile(path, &CatalogSurvey::streamed, [&](const std::string& t, Json&& row) {
                if (t == table) each(row);
            });
            if (reread["checksum"] != checksum) throw ImportExportError(QStringLiteral("File corrupted: checksum mismatch"));
        };
        report(false);  // the file is read and verified; the writing starts
        _db.transaction([&] {
            for (const Json& r : units) guarded(QStringLiteral("Unit ") + textOf(r, "name"), [&] { importUnit(r); });
            for (const Json& r : categories)
                guarded(QStringLiteral("Category ") + textOf(r, "name"), [&] { importCategory(r); });
            again("items", [&](const Json& r) { importItem(r); });
            if (survey.topUnits > 0)
                again("item_units", [&](const Json& r) {
                    guarded(QStringLiteral("ItemUnit ") + textOf(r, "serialNo"), [&] { importTopLevelUnit(r); });
                });
        });
        report(true);
        const auto written = [](const ImportTally& t) { return t.added + t.keptBoth; };
        ImportResult result = ImportResult::success(
            written(_tally.categories), written(_tally.items), written(_tally.itemUnits), written(_tally.units),
            _tally.units.skipped + _tally.categories.skipped + _tally.items.skipped + _tally.itemUnits.skipped, _messages);
        result.units = _tally.units;
        result.categories = _tally.categories;
        result.items = _tally.items;
        result.itemUnits = _tally.itemUnits;
        // The units of a skipped item stay out of the skipped count but show on the summary's row.
        result.itemUnits.skipped += _nestedUnitsSkipped;
        result.leftOut = _leftOut;
        return result;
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
        if (!_progress || !(last || _done % 1000 == 0)) return;
        constexpr qint64 writing = ImportService::kProgressSteps - ImportService::kFirstReadingSteps;
        const qint64 done = last || _total <= 0 ? ImportService::kProgressSteps
                                                : ImportService::kFirstReadingSteps + writing * std::min(_done, _total) / _total;
        _progress(done, ImportService::kProgressSteps);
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

    // Units and categories are never doubled: a match is used in the file's record's place, and
    // under replace takes over the file's fields first.
    void importUnit(const Json& r) {
        std::string& newId = _unitIds[idOf(r)];
        const auto existing =
            firstId("SELECT id FROM units WHERE name = ? OR nameEn = ? LIMIT 1", Json::array({r.value("name", Json()), r.value("nameEn", Json())}));
        if (existing) {
            newId = *existing;
            reuse(_unitRows, "units", *existing, r, _tally.units);
            return;
        }
        _unitRows.insert(r, stamped(newId));
        ++_tally.units.added;
        queueNew("units", newId);
    }

    void importCategory(const Json& r) {
        std::string& newId = _categoryIds[idOf(r)];
        // A category of the same name and type first; else one of the same name.
        const auto existing = firstId("SELECT id FROM categories WHERE name = ? ORDER BY type IS ? DESC, rowid LIMIT 1",
                                      Json::array({r.value("name", Json()), r.value("type", Json())}));
        if (existing) {
            newId = *existing;
            reuse(_categoryRows, "categories", *existing, r, _tally.categories);
            return;
        }
        _categoryRows.insert(r, stamped(newId));
        ++_tally.categories.added;
        queueNew("categories", newId);
    }

    void reuse(CutWriter& rows, const char* table, const std::string& id, const Json& r, ImportTally& tally) {
        if (_mode != ConflictResolution::replace) {
            ++tally.skipped;
            return;
        }
        ++tally.replaced;
        if (rows.update(id, r, stamped(id), {})) queue(table, id, SyncService::kUpdate);
    }

    // "Kabsa (copy)", then "Kabsa (copy) 2" and on, whichever no item of the type holds yet; the
    // English name, when there is one, marked alike in English, so the copy is told apart in
    // either language. A name in Arabic is marked in Arabic, whatever the interface speaks, so
    // that it reads in one direction.
    std::pair<Json, Json> copyNames(const Json& item) {
        const QString name = textOf(item, "name");
        const QString base = (isArabic(name) ? _copyNameAr : _copyName).arg(name);
        const Json& nameEn = item.contains("nameEn") ? item["nameEn"] : Json();
        const QString english = nameEn.is_string() ? qstr(nameEn) : QString();
        for (int n = 1;; ++n) {
            const QString suffix = n == 1 ? QString() : u' ' + QString::number(n);
            const QString name = base + suffix;
            if (_db.cached("SELECT 1 FROM items WHERE name = ? AND type IS ? LIMIT 1")
                    .all(Json::array({name.toStdString(), item.value("type", Json())}))
                    .empty())
                return {name.toStdString(),
                        english.isEmpty() ? Json(nullptr) : Json((_copyNameEn.arg(english) + suffix).toStdString())};
        }
    }

    // The file holds no bills of materials: an item it flags as made here arrives without its
    // recipe, so it is stored as a plain product, and the summary says so.
    void withoutRecipe(const Json& item, const QString& shownName, Overrides& set) {
        const auto flag = item.find("isProductionItem");
        if (flag == item.end() || !flag->is_number() || flag->get<double>() == 0) return;
        set.emplace_back("isProductionItem", 0);
        const QStringList args{shownName};
        const QString form = QStringLiteral("%1: imported as a plain product, its recipe is not in the file");
        _leftOut.push_back({QStringLiteral("importPlainProduct"), args, form.arg(shownName), form});
    }

    void importItem(const Json& item) {
        const QString name = textOf(item, "name");
        QString shownName = name;  // the copy's name for an item kept beside its match
        std::string target;
        bool stored = false, inPlace = false, copy = false, itemChanged = false;
        guarded(QStringLiteral("Item ") + name, [&] {
            const auto existing = firstId("SELECT id FROM items WHERE name = ? AND type = ? LIMIT 1",
                                          Json::array({item.value("name", Json()), item.value("type", Json())}));
            if (existing && _mode == ConflictResolution::skip) {
                ++_tally.items.skipped;
                const auto units = item.find("units");
                if (units != item.end() && units->is_array()) _nestedUnitsSkipped += static_cast<qint64>(units->size());
                return;
            }
            const bool inPlaceHere = existing && _mode == ConflictResolution::replace;
            bool keepCategory = false;  // a stored item keeps its own when the file's is missing
            Overrides set;
            const auto category = item.find("category");
            if (category != item.end() && !category->is_null()) {
                const auto c = category->is_string() ? _categoryIds.find(category->get<std::string>()) : _categoryIds.end();
                if (c != _categoryIds.end()) {
                    set.emplace_back("category", c->second);
                } else if (inPlaceHere) {
                    keepCategory = true;
                } else {
                    const Json& label = !item.value("categoryName", Json()).is_null() ? item["categoryName"] : *category;
                    _messages << QStringLiteral("Item %1: category \"%2\" was not imported; item left uncategorised")
                                     .arg(name, qstr(label));
                    set.emplace_back("category", nullptr);
                }
            }
            if (item.contains("image")) set.emplace_back("image", keptImage(item["image"]));
            if (inPlaceHere) {
                // The row keeps its id, stock and primary unit, so its movements, sale and purchase
                // lines and bills of materials still refer to it and still add up.
                target = *existing;
                _itemIds[idOf(item)] = target;
                std::vector<const char*> kept{"qty", "unit", "units"};
                if (item.contains("image") && keptImage(item["image"]).is_null()) kept.push_back("image");  // not ours to open
                if (keepCategory) kept.insert(kept.end(), {"category", "categoryName"});
                itemChanged = _itemRows.update(target, item, stamped(target, std::move(set)), kept);
                ++_tally.items.replaced;
                inPlace = stored = true;
                return;
            }
            target = _itemIds[idOf(item)];
            set.emplace_back("qty", 0.0);  // stock comes only from this installation's own movements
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
            copy = existing.has_value();
            if (copy) {
                const auto [renamed, renamedEn] = copyNames(item);
                shownName = qstr(renamed);
                set.emplace_back("name", renamed);
                if (!renamedEn.is_null()) set.emplace_back("nameEn", renamedEn);
            }
            withoutRecipe(item, shownName, set);
            set.emplace_back("units", nullptr);  // nested in the file, a table of its own here
            _itemRows.insert(item, stamped(target, std::move(set)));
            ++(copy ? _tally.items.keptBoth : _tally.items.added);
            queueNew("items", target);
            stored = true;
        });
        if (!stored) return;
        const auto units = item.find("units");
        if (units != item.end() && units->is_array())
            for (const Json& u : *units)
                guarded(QStringLiteral("ItemUnit in ") + name,
                        [&] { itemChanged = storeItemUnit(u, target, shownName, inPlace) || itemChanged; });
        // Its units travel with the item: an item replaced by what it holds, units included, has
        // nothing new to upload.
        if (inPlace && itemChanged) changedInPlace(target);
    }

    // An item written in place: marked and queued once, whether its row or one of its units changed.
    void changedInPlace(const std::string& itemId) {
        _db.cached("UPDATE items SET syncStatus = 0, lastModified = ? WHERE id = ?").run(Json::array({_stamp, itemId}));
        queue("items", itemId, SyncService::kUpdate);
    }

    void importTopLevelUnit(const Json& r) {
        const std::string newId = _itemUnitIds[idOf(r)];
        if (!_db.cached("SELECT 1 FROM item_units WHERE id = ?").all(Json::array({newId})).empty()) return;
        Json item = r.value("item", Json());
        if (item.is_string()) {
            const auto m = _itemIds.find(item.get<std::string>());
            if (m != _itemIds.end()) item = m->second;
        }
        const std::vector<Json> owner = _db.cached("SELECT name FROM items WHERE id = ?").all(Json::array({item}));
        if (owner.empty()) {
            _messages << QStringLiteral("ItemUnit %1: item was not imported; item unit left out").arg(textOf(r, "serialNo"));
            return;
        }
        if (_mode == ConflictResolution::skip &&
            firstId("SELECT id FROM item_units WHERE serialNo = ? LIMIT 1", Json::array({r.value("serialNo", Json())}))) {
            ++_tally.itemUnits.skipped;
            return;
        }
        storeItemUnit(r, item.get<std::string>(), textOf(owner.front(), "name"), _mode == ConflictResolution::replace);
    }

    // One unit of the file on the item `itemId`. In place, it takes over the item's own unit of
    // the same barcode or name; otherwise it is added. A barcode that already belongs to another
    // item stays with that item and is left out here. A unit not taken over in place is new, also on
    // a copy kept beside its match: the copy is the item's "kept both", its units are added to it.
    // True when a row was written (an in-place unit holding the file's values already is not).
    bool storeItemUnit(const Json& u, const std::string& itemId, const QString& itemName, bool inPlace) {
        std::string& mapped = _itemUnitIds[idOf(u)];
        Overrides set;
        set.emplace_back("item", itemId);
        const auto unitId = u.find("unitId");
        if (unitId != u.end() && unitId->is_string()) {
            const auto m = _unitIds.find(unitId->get<std::string>());
            if (m != _unitIds.end()) set.emplace_back("unitId", m->second);
        }
        std::vector<const char*> kept;
        bool barcodeLeftOut = false;
        Json barcode = u.value("serialNo", Json());
        if (barcode.is_string() && barcode.get_ref<const std::string&>().empty()) barcode = nullptr;
        if (barcode.is_string()) {
            const std::vector<Json> holder = _db.cached("SELECT i.name FROM item_units iu JOIN items i ON i.id = iu.item "
                                                        "WHERE iu.serialNo = ? AND iu.item <> ? LIMIT 1")
                                                 .all(Json::array({barcode, itemId}));
            if (!holder.empty()) {
                const QStringList args{itemName, qstr(barcode), textOf(holder.front(), "name")};
                const QString form = QStringLiteral("%1: barcode %2 already belongs to %3");
                _leftOut.push_back({QStringLiteral("importBarcodeLeftOut"), args, form.arg(args[0], args[1], args[2]), form});
                set.emplace_back("serialNo", nullptr);
                kept.push_back("serialNo");
                barcodeLeftOut = true;
            }
        }
        if (inPlace) {
            const auto local = firstId("SELECT id FROM item_units WHERE item = ? AND (serialNo = ? OR name = ?) "
                                       "ORDER BY serialNo IS ? DESC, rowid LIMIT 1",
                                       Json::array({itemId, barcode, u.value("name", Json()), barcode}));
            if (local) {
                mapped = *local;
                // The primary unit's factor stays 1: the stock is counted in it.
                if (!_db.cached("SELECT 1 FROM items WHERE id = ? AND unit = ?").all(Json::array({itemId, *local})).empty())
                    kept.push_back("qty");
                ++_tally.itemUnits.replaced;
                return _itemUnitRows.update(*local, u, stamped(*local, std::move(set)), kept);
            }
        }
        _itemUnitRows.insert(u, stamped(mapped, std::move(set)));
        ++_tally.itemUnits.added;
        if (barcodeLeftOut) ++_tally.itemUnits.addedWithoutBarcode;
        return true;
    }

    SqliteDatabase& _db;
    ConflictResolution _mode;
    QString _copyName, _copyNameEn, _copyNameAr;
    const ImportService::Progress& _progress;
    SyncQueueWriter _queue;
    const Json _stamp;
    CutWriter _unitRows{_db, "units"}, _categoryRows{_db, "categories"}, _itemRows{_db, "items"},
        _itemUnitRows{_db, "item_units"};
    IdMap _categoryIds, _itemIds, _itemUnitIds, _unitIds;
    struct {
        ImportTally units, categories, items, itemUnits;
    } _tally;
    qint64 _nestedUnitsSkipped = 0;
    qint64 _done = 0, _total = 0;
    QStringList _messages;
    QList<ImportLeftOut> _leftOut;
};

}  // namespace

Json ImportService::readKposFile(const QString& path) { return kpos::readFile(path); }

ExportMetadata ImportService::getMetadata(const QString& path) {
    // Every table's rows are read and let go: the file is verified whole, never held whole.
    const Json doc = kpos::readFile(path, [](const std::string&) { return true; }, {});
    return ExportMetadata::fromMap(doc["metadata"]);
}

ImportResult ImportService::importCatalog(ConflictResolution mode, const QString& path, const Progress& progress) const {
    try {
        CatalogSurvey survey;
        // The first reading takes as long as a good part of the writing: the bar moves with it.
        qint64 shown = -1;
        const kpos::ReadProgress reading = [&](qint64 read, qint64 size) {
            if (!progress || size <= 0) return;
            // kFirstReadingSteps itself says the file is read and verified, and the writing starts.
            const qint64 step = std::min(kFirstReadingSteps * read / size, kFirstReadingSteps - 1);
            if (step > shown) progress(shown = step, kProgressSteps);
        };
        if (progress) progress(shown = 0, kProgressSteps);
        const Json doc = kpos::readFile(path, &CatalogSurvey::streamed,
                                        [&](const std::string& table, Json&& row) { survey.add(table, row); }, reading);
        if (!doc["tables"].is_object()) throw ImportExportError(QStringLiteral("Invalid file structure"));
        for (const char* table : {"categories", "items", "units"})
            if (!doc["tables"].contains(table))
                throw ImportExportError(QStringLiteral("Invalid file structure: \"%1\" is missing").arg(table));
        SqliteDatabase db(_path, SqliteDatabase::OpenMode::ReadWrite);
        CatalogImport run(db, mode, _copyName, progress);
        return run.run(doc["tables"], std::move(survey), path, doc["checksum"].get<std::string>());
    } catch (const RecordFailure& f) {
        return ImportResult::failure(f.message);
    } catch (const std::exception& e) {
        return ImportResult::failure(kpos::failureText(e));
    }
}

}  // namespace korvi
