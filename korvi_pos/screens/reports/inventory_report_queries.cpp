#include "korvi_pos/screens/reports/inventory_report_queries.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/sqlite_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <memory>
#include <string>

namespace korvi::reports {
namespace {

// A prepared statement read column by column with SQLite's own typed readers: these scans touch
// up to millions of rows, and a JSON row per step costs more than the step itself.
class RowReader {
public:
    RowReader(SqliteDatabase& db, const std::string& sql) : _db(db), _sql(sql), _stmt(nullptr, &sqlite3_finalize) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), int(sql.size()), &raw, nullptr);
        _stmt.reset(raw);
        if (rc != SQLITE_OK) db.fail(rc, sql);
    }

    // Texts bound by value: the statement keeps its own copy.
    void bindTexts(const std::vector<std::string>& args) {
        for (size_t i = 0; i < args.size(); ++i) {
            const int rc = sqlite3_bind_text(_stmt.get(), int(i + 1), args[i].data(), int(args[i].size()), SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) _db.fail(rc, _sql);
        }
    }

    bool step() {
        const int rc = sqlite3_step(_stmt.get());
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) _db.fail(rc, _sql);
        return false;
    }

    bool isNull(int column) const { return sqlite3_value_type(value(column)) == SQLITE_NULL; }
    // Valid until the next step.
    std::string_view text(int column) const {
        sqlite3_value* v = value(column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
    }
    QString qtext(int column) const {
        const std::string_view t = text(column);
        return QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    std::optional<QString> optionalText(int column) const {
        return isNull(column) ? std::nullopt : std::optional<QString>(qtext(column));
    }
    // The value as stored when it is a number; a text in a REAL column is not one.
    std::optional<double> number(int column) const {
        sqlite3_value* v = value(column);
        const int type = sqlite3_value_type(v);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
        return sqlite3_value_double(v);
    }
    // A number, or a text that reads as one (the record forms' lenient reading).
    std::optional<double> lenientNumber(int column) const {
        if (const std::optional<double> n = number(column)) return n;
        if (isNull(column)) return std::nullopt;
        return rd::parseReal(qtext(column));
    }

private:
    // The column's value, read after one call into the statement: a sqlite3_column_* call takes
    // the connection's lock each time, and a connection serves one thread at a time.
    sqlite3_value* value(int column) const { return sqlite3_column_value(_stmt.get(), column); }

    SqliteDatabase& _db;
    std::string _sql;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> _stmt;
};

// Distinct texts numbered 0, 1, 2 … in the order first seen, looked up by their UTF-8 bytes as the
// rows hand them over: an open-addressing table of small slots over one buffer that holds each
// text beside its number, so a look-up touches two places in memory and allocates nothing.
class TextTable {
public:
    // The text's number, adding it when new (`added` tells which).
    int number(std::string_view text, bool* added = nullptr) {
        if (4 * (size_t(_count) + 1) > 3 * _slots.size()) grow();  // at most three quarters full
        const uint64_t hash = std::hash<std::string_view>()(text);
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t at = hash & (_slots.size() - 1);; at = (at + 1) & (_slots.size() - 1)) {
            Slot& slot = _slots[at];
            if (slot.offset == kFree) {
                if (_buffer.size() + sizeof(Entry) + text.size() >= kFree) throw std::length_error("too many texts");
                slot = {tag, uint32_t(_buffer.size())};
                const Entry entry{_count, uint32_t(text.size()), hash};
                _buffer.append(reinterpret_cast<const char*>(&entry), sizeof entry);
                _buffer.append(text);
                if (added) *added = true;
                return _count++;
            }
            if (slot.tag == tag) {
                const Entry entry = entryAt(slot.offset);
                if (std::string_view(_buffer.data() + slot.offset + sizeof(Entry), entry.size) == text) {
                    if (added) *added = false;
                    return entry.number;
                }
            }
        }
    }
    // -1 when the text was never added.
    int find(std::string_view text) const {
        if (_slots.empty()) return -1;
        const uint64_t hash = std::hash<std::string_view>()(text);
        const uint32_t tag = uint32_t(hash >> 32);
        for (size_t at = hash & (_slots.size() - 1);; at = (at + 1) & (_slots.size() - 1)) {
            const Slot& slot = _slots[at];
            if (slot.offset == kFree) return -1;
            if (slot.tag != tag) continue;
            const Entry entry = entryAt(slot.offset);
            if (std::string_view(_buffer.data() + slot.offset + sizeof(Entry), entry.size) == text) return entry.number;
        }
    }

private:
    static constexpr uint32_t kFree = 0xffffffffu;
    struct Slot {
        uint32_t tag = 0;  // the hash's upper half
        uint32_t offset = kFree;
    };
    struct Entry {
        int number;
        uint32_t size;
        uint64_t hash;
    };
    Entry entryAt(uint32_t offset) const {
        Entry entry;
        std::memcpy(&entry, _buffer.data() + offset, sizeof entry);
        return entry;
    }
    void grow() {
        std::vector<Slot> slots(std::max<size_t>(64, _slots.size() * 2));
        for (const Slot& slot : _slots) {
            if (slot.offset == kFree) continue;
            size_t at = entryAt(slot.offset).hash & (slots.size() - 1);
            while (slots[at].offset != kFree) at = (at + 1) & (slots.size() - 1);
            slots[at] = slot;
        }
        _slots.swap(slots);
    }

    std::vector<Slot> _slots;
    std::string _buffer;  // entries: the header, then the text's bytes
    int _count = 0;
};

// The texts of one movement set: the set's own numbers for UTF-8 texts (0 for the empty text).
class SetTexts {
public:
    explicit SetTexts(MovementSet& set) : _set(set) { _table.number({}); }  // number 0: the empty text
    int operator()(std::string_view text) {
        if (text.empty()) return 0;
        bool added = false;
        const int number = _table.number(text, &added);
        if (added) _set.texts.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return number;
    }

private:
    MovementSet& _set;
    TextTable _table;
};

// Category and unit names repeat from item to item: one shared QString each.
class SharedTexts {
public:
    QString operator()(std::string_view text) {
        bool added = false;
        const int number = _table.number(text, &added);
        if (added) _strings.push_back(QString::fromUtf8(text.data(), qsizetype(text.size())));
        return _strings[size_t(number)];
    }
    std::optional<QString> optional(const RowReader& row, int column) {
        return row.isNull(column) ? std::nullopt : std::optional<QString>((*this)(row.text(column)));
    }

private:
    TextTable _table;
    std::vector<QString> _strings;
};

// The window's documents, numbered in the order read: their ids (for the lines to find them),
// dates and effects.
struct WindowDocuments {
    TextTable ids;
    std::vector<MovementDocument> documents;
};

struct LineTables {
    const char* documents;  // "sales"
    const char* lines;      // "sales_items"
    const char* condition;  // more of the documents' WHERE, on alias d
    LineEffect (*effectOf)(const QString&);
    const char* discount;  // the document's discount spread over its lines, on alias d
};

const LineTables kSales{"sales", "sales_items", " AND d.status = 'closed'", &MovementSet::saleEffect, "0"};
const LineTables kPurchases{"purchases", "purchases_items", "", &MovementSet::purchaseEffect, "d.discount"};

std::vector<std::string> windowArgs(const DayPeriod& period) {
    return {boundText(period.start), boundText(period.endExclusive)};
}

// How much of the stored documents the window holds, counted on the date index alone (the
// stored count taken as the highest rowid).
double windowShare(SqliteDatabase& db, const LineTables& tables, const DayPeriod& period) {
    RowReader inWindow(db, std::string("SELECT count(*) FROM ") + tables.documents +
                               " d WHERE d.createdAt >= ? AND d.createdAt < ?" + tables.condition);
    inWindow.bindTexts(windowArgs(period));
    const double count = inWindow.step() ? inWindow.number(0).value_or(0) : 0;
    RowReader last(db, std::string("SELECT max(rowid) FROM ") + tables.documents);
    const double stored = last.step() ? last.number(0).value_or(0) : 0;
    return stored > 0 ? count / stored : 0;
}

// The window's share of the stored lines, as room to keep them in.
size_t expectedLines(SqliteDatabase& db, const LineTables& tables, double share) {
    RowReader last(db, std::string("SELECT max(rowid) FROM ") + tables.lines);
    const double stored = last.step() ? last.number(0).value_or(0) : 0;
    return size_t(std::clamp(stored * std::min(share, 1.0), 0.0, 1e8));
}

// Reading a table in stored order costs a fraction of reaching its rows one by one through an
// index (a million lines: about an eighth each), so a window holding more than that share of
// the documents reads the documents and the line table whole, keeping the window's lines by
// their document's id; a short window over a long history looks its rows up instead.
constexpr double kWholeTableShare = 0.125;

std::string documentsSql(const LineTables& tables, bool scan) {
    return std::string("SELECT d.id, d.type, d.createdAt, ") + tables.discount + " FROM " + tables.documents +
           (scan ? " d NOT INDEXED" : " d") +
           " WHERE d.createdAt >= ? AND d.createdAt < ?" + tables.condition;
}

constexpr const char* kLineColumns = "l.invoiceId, l.item, l.name, l.nameEn, l.unit, l.qty, l.price, l.tax";

// The lines in stored order: the whole table, or the window documents' lines through the index.
std::string linesSql(const LineTables& tables, bool scan) {
    if (scan) return std::string("SELECT ") + kLineColumns + " FROM " + tables.lines + " l";
    return std::string("SELECT ") + kLineColumns + " FROM " + tables.documents + " d JOIN " + tables.lines +
           " l ON l.invoiceId = d.id WHERE d.createdAt >= ? AND d.createdAt < ?" + tables.condition + " ORDER BY l.rowid";
}

WindowDocuments windowDocuments(SqliteDatabase& db, const LineTables& tables, const DayPeriod& period, bool scan) {
    WindowDocuments window;
    RowReader rows(db, documentsSql(tables, scan));
    rows.bindTexts(windowArgs(period));
    SharedTexts types;
    std::string date;
    while (rows.step()) {
        bool added = false;
        window.ids.number(rows.text(0), &added);
        if (!added) continue;  // ids are unique; a repeat would add nothing
        date.assign(rows.text(2));
        const std::optional<DateTime> at = DateTime::parse(date);
        window.documents.push_back({at.value_or(DateTime()), tables.effectOf(types(rows.text(1))), rows.number(3).value_or(0)});
    }
    return window;
}

// The window's lines in stored (rowid) order, whichever way they are read; the documents are
// numbered in the order of their first line, and only documents with lines are kept. A
// document whose lines are not stored together has them brought together, order kept.
MovementSet streamLines(SqliteDatabase& db, const LineTables& tables, const DayPeriod& period,
                        std::optional<bool> wholeTable) {
    const double share = windowShare(db, tables, period);
    const bool scan = wholeTable.value_or(share >= kWholeTableShare);
    const WindowDocuments window = windowDocuments(db, tables, period, scan);
    MovementSet set;
    if (window.documents.empty()) return set;
    RowReader rows(db, linesSql(tables, scan));
    if (!scan) rows.bindTexts(windowArgs(period));
    set.lines.reserve(expectedLines(db, tables, share));

    std::vector<int> numbered(window.documents.size(), -1);  // window position → document number
    SetTexts texts(set);
    // An item and a unit come in a few hundred thousand pairs over a million lines: one look-up
    // of the pair per line, and of its two texts only when the pair is new.
    TextTable pairs;
    std::vector<std::pair<int, int>> pairTexts;
    std::string pairKey;
    const auto itemAndUnit = [&](std::string_view item, std::string_view unit) {
        pairKey.assign(item);
        pairKey.push_back('\0');
        pairKey.append(unit);
        bool added = false;
        const int pair = pairs.number(pairKey, &added);
        if (added) pairTexts.emplace_back(texts(item), texts(unit));
        return pairTexts[size_t(pair)];
    };
    std::string lastId;
    int document = -1;
    bool grouped = true;
    while (rows.step()) {
        const std::string_view invoice = rows.text(0);
        if (document < 0 || invoice != lastId) {
            const int position = window.ids.find(invoice);
            if (position < 0) {
                document = -1;
                continue;
            }
            lastId.assign(invoice);
            int& number = numbered[size_t(position)];
            if (number < 0) {
                number = int(set.documents.size());
                set.documents.push_back(window.documents[size_t(position)]);
            } else {
                grouped = false;  // the document came back after another one's lines
            }
            document = number;
        }
        const auto [item, unit] = itemAndUnit(rows.text(1), rows.text(4));
        MovementLine line{document, item, 0, 0, unit, rows.number(5).value_or(0), rows.number(6).value_or(0),
                          rows.number(7).value_or(0)};
        if (line.item == 0) {  // names match only lines without an item id
            line.name = texts(rows.text(2));
            line.nameEn = texts(rows.text(3));
        }
        set.lines.push_back(line);
    }
    if (!grouped)
        std::stable_sort(set.lines.begin(), set.lines.end(),
                         [](const MovementLine& a, const MovementLine& b) { return a.document < b.document; });
    set.spreadDiscounts();
    return set;
}

}  // namespace

std::vector<Item> inventoryItems(SqliteDatabase& db, const std::optional<QString>& categoryId,
                                 const std::optional<QString>& itemId) {
    std::string where = "type = ?";
    std::vector<std::string> args{"item"};
    if (categoryId) {
        where += " AND category = ?";
        args.push_back(categoryId->toStdString());
    }
    if (itemId) {
        where += " AND id = ?";
        args.push_back(itemId->toStdString());
    }
    std::vector<Item> items;
    TextTable ids;            // item id → its number
    std::vector<size_t> at;   // number → position in `items`
    SharedTexts shared;       // categories, units' names
    const Item blank;         // copied: a new record reads the clock for its lastModified
    // The whole catalogue is nearly all of the table: read in stored order, not through the type index.
    const bool all = !categoryId && !itemId;
    RowReader itemRows(db, std::string("SELECT id, name, nameEn, type, unit, qty, price, category, categoryName FROM items") +
                               (all ? " NOT INDEXED" : "") + " WHERE " + where + " ORDER BY rowid");
    itemRows.bindTexts(args);
    if (all) {
        RowReader last(db, "SELECT max(rowid) FROM items");
        items.reserve(size_t(std::clamp(last.step() ? last.number(0).value_or(0) : 0, 0.0, 1e7)));
    }
    while (itemRows.step()) {
        Item& item = items.emplace_back(blank);
        item.id = itemRows.optionalText(0);
        item.name = itemRows.qtext(1);
        item.nameEn = itemRows.optionalText(2);
        item.type = itemRows.isNull(3) ? QStringLiteral("item") : shared(itemRows.text(3));
        item.unit = itemRows.qtext(4);
        item.qty = itemRows.lenientNumber(5).value_or(0);
        item.price = itemRows.lenientNumber(6);
        item.category = shared.optional(itemRows, 7);
        item.categoryName = shared.optional(itemRows, 8);
        if (!item.id) continue;
        bool added = false;
        const int number = ids.number(itemRows.text(0), &added);
        if (added) at.push_back(items.size() - 1);
        else at[size_t(number)] = items.size() - 1;  // the last item of an id takes its units
    }
    if (items.empty()) return items;
    // The whole catalogue reads every unit in one pass; a category or an item reads its own
    // through the units' item index.
    RowReader unitRows(db, all ? std::string("SELECT u.id, u.item, u.name, u.nameEn, u.qty, u.purchasePrice FROM item_units u ORDER BY u.rowid")
                               : "SELECT u.id, u.item, u.name, u.nameEn, u.qty, u.purchasePrice FROM item_units u WHERE u.item IN "
                                 "(SELECT id FROM items WHERE " + where + ") ORDER BY u.rowid");
    if (!all) unitRows.bindTexts(args);
    const ItemUnit blankUnit;
    while (unitRows.step()) {
        const int number = ids.find(unitRows.text(1));
        if (number < 0) continue;  // a unit of a service, an add-on or a removed item
        Item& item = items[at[size_t(number)]];
        if (item.units.empty()) item.units.reserve(2);  // most items have a piece and a pack
        ItemUnit& unit = item.units.emplace_back(blankUnit);
        unit.id = unitRows.optionalText(0);
        unit.item = *item.id;
        unit.name = shared(unitRows.text(2));
        unit.nameEn = shared.optional(unitRows, 3);
        unit.qty = unitRows.lenientNumber(4).value_or(0);
        unit.purchasePrice = unitRows.lenientNumber(5).value_or(0);  // the primary's: the average cost
    }
    return items;
}

MovementSet windowSales(SqliteDatabase& db, const DayPeriod& period, std::optional<bool> wholeTable) {
    return streamLines(db, kSales, period, wholeTable);
}

MovementSet windowPurchases(SqliteDatabase& db, const DayPeriod& period, std::optional<bool> wholeTable) {
    return streamLines(db, kPurchases, period, wholeTable);
}

int64_t countWindowLines(SqliteDatabase& db, const DayPeriod& period) {
    int64_t count = 0;
    for (const LineTables* tables : {&kSales, &kPurchases}) {
        const bool scan = windowShare(db, *tables, period) >= kWholeTableShare;
        TextTable ids;
        RowReader documents(db, documentsSql(*tables, scan));
        documents.bindTexts(windowArgs(period));
        while (documents.step()) {
            ids.number(documents.text(0));
            (void)documents.text(1);
            (void)documents.text(2);
        }
        RowReader lines(db, linesSql(*tables, scan));
        if (!scan) lines.bindTexts(windowArgs(period));
        while (lines.step()) {
            if (ids.find(lines.text(0)) < 0) continue;
            for (int c = 1; c <= 4; ++c) (void)lines.text(c);
            for (int c = 5; c <= 7; ++c) (void)lines.number(c);
            ++count;
        }
    }
    return count;
}

}  // namespace korvi::reports
