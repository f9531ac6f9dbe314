#include "korvi_pos/screens/reports/inventory_report_queries.h"

#include "korvi_shared/services/sqlite_database.h"

#include <QHash>

#include <deque>
#include <string>
#include <unordered_map>

namespace korvi::reports {
namespace {

QString textAt(const SqliteStatement& statement, int column) {
    const std::string_view text = statement.columnText(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Read as stored: a REAL read as text would be formatted by SQLite first.
double numberAt(const SqliteStatement& statement, int column) {
    const Json value = statement.column(column);
    return value.is_number() ? value.get<double>() : 0.0;
}

// Ids repeat across lines: one shared QString per distinct id instead of one per line. The keys
// view texts kept in `_texts`, so a look-up allocates nothing.
class Interned {
public:
    const QString& operator()(std::string_view text) {
        const auto found = _strings.find(text);
        if (found != _strings.end()) return found->second;
        const std::string& kept = _texts.emplace_back(text);
        return _strings.emplace(std::string_view(kept), QString::fromUtf8(text.data(), qsizetype(text.size())))
            .first->second;
    }

private:
    std::deque<std::string> _texts;
    std::unordered_map<std::string_view, QString> _strings;
};

constexpr const char* kLineColumns = "d.id, d.type, d.createdAt, l.item, l.name, l.nameEn, l.unit, l.qty, l.price, l.tax";

std::string linesSql(const char* documents, const char* lines, const char* condition) {
    return std::string("SELECT ") + kLineColumns + " FROM " + documents + " d JOIN " + lines +
           " l ON l.invoiceId = d.id WHERE d.createdAt >= ? AND d.createdAt < ?" + condition;
}

MovementSet streamLines(SqliteDatabase& db, const std::string& sql, const DayPeriod& period,
                        LineEffect (*effectOf)(const QString&)) {
    MovementSet set;
    SqliteStatement statement(db, sql);
    statement.bindAll(Json::array({boundText(period.start), boundText(period.endExclusive)}));
    QHash<QString, int> documentAt;
    Interned ids, units;
    std::string lastId;
    int document = -1;
    while (statement.step()) {
        const std::string_view id = statement.columnText(0);
        if (document < 0 || id != lastId) {
            lastId = std::string(id);
            const QString key = QString::fromUtf8(id.data(), qsizetype(id.size()));
            auto found = documentAt.constFind(key);
            if (found == documentAt.constEnd()) {
                const std::optional<DateTime> at = DateTime::parse(std::string(statement.columnText(2)));
                found = documentAt.insert(key, int(set.documents.size()));
                set.documents.push_back({at.value_or(DateTime()), effectOf(textAt(statement, 1))});
            }
            document = *found;
        }
        MovementLine line{document, ids(statement.columnText(3)), {}, {}, units(statement.columnText(6)),
                          numberAt(statement, 7), numberAt(statement, 8), numberAt(statement, 9)};
        if (line.item.isEmpty()) {  // names match only lines without an item id
            line.name = textAt(statement, 4);
            line.nameEn = textAt(statement, 5);
        }
        set.lines.push_back(std::move(line));
    }
    return set;
}

}  // namespace

std::vector<Item> inventoryItems(SqliteDatabase& db, const std::optional<QString>& categoryId,
                                 const std::optional<QString>& itemId) {
    std::string where = "type = ?";
    Json args = Json::array({"item"});
    if (categoryId) {
        where += " AND category = ?";
        args.push_back(categoryId->toStdString());
    }
    if (itemId) {
        where += " AND id = ?";
        args.push_back(itemId->toStdString());
    }
    std::vector<Item> items;
    QHash<QString, size_t> itemAt;
    SqliteStatement itemRows(db, "SELECT id, name, nameEn, type, unit, qty, price, category, categoryName FROM items WHERE " +
                                     where + " ORDER BY rowid");
    itemRows.bindAll(args);
    while (itemRows.step()) {
        items.push_back(Item::fromMap(itemRows.row()));
        items.back().units.clear();
        if (items.back().id) itemAt.insert(*items.back().id, items.size() - 1);
    }
    if (items.empty()) return items;
    SqliteStatement unitRows(db, "SELECT u.id, u.item, u.name, u.nameEn, u.qty FROM item_units u WHERE u.item IN "
                                 "(SELECT id FROM items WHERE " + where + ") ORDER BY u.rowid");
    unitRows.bindAll(args);
    while (unitRows.step()) {
        ItemUnit unit = ItemUnit::fromMap(unitRows.row());
        const auto found = itemAt.constFind(unit.item);
        if (found != itemAt.constEnd()) items[*found].units.push_back(std::move(unit));
    }
    return items;
}

MovementSet windowSales(SqliteDatabase& db, const DayPeriod& period) {
    return streamLines(db, linesSql("sales", "sales_items", " AND d.status = 'closed'"), period,
                       &MovementSet::saleEffect);
}

MovementSet windowPurchases(SqliteDatabase& db, const DayPeriod& period) {
    return streamLines(db, linesSql("purchases", "purchases_items", ""), period, &MovementSet::purchaseEffect);
}

int64_t countWindowLines(SqliteDatabase& db, const DayPeriod& period) {
    int64_t rows = 0;
    for (const std::string& sql : {linesSql("sales", "sales_items", " AND d.status = 'closed'"),
                                   linesSql("purchases", "purchases_items", "")}) {
        SqliteStatement statement(db, sql);
        statement.bindAll(Json::array({boundText(period.start), boundText(period.endExclusive)}));
        while (statement.step()) {
            for (int c = 0; c < statement.columnCount(); ++c) (void)statement.column(c);
            ++rows;
        }
    }
    return rows;
}

}  // namespace korvi::reports
