#include "korvi_pos/screens/reports/inventory_report_queries.h"

#include "korvi_shared/services/sqlite_database.h"

#include <QHash>

#include <charconv>

namespace korvi::reports {
namespace {

QString textAt(const SqliteStatement& statement, int column) {
    const std::string_view text = statement.columnText(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

double numberAt(const SqliteStatement& statement, int column) {
    const std::string_view text = statement.columnText(column);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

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
        set.lines.push_back({document, textAt(statement, 3), textAt(statement, 4), textAt(statement, 5),
                             textAt(statement, 6), numberAt(statement, 7), numberAt(statement, 8), numberAt(statement, 9)});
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
    for (const Json& row : db.query("SELECT * FROM items WHERE " + where + " ORDER BY rowid", args)) {
        items.push_back(Item::fromMap(row));
        items.back().units.clear();
        if (items.back().id) itemAt.insert(*items.back().id, items.size() - 1);
    }
    if (items.empty()) return items;
    const std::string units = "SELECT u.* FROM item_units u WHERE u.item IN (SELECT id FROM items WHERE " + where +
                              ") ORDER BY u.rowid";
    for (const Json& row : db.query(units, args)) {
        ItemUnit unit = ItemUnit::fromMap(row);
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
        while (statement.step()) ++rows;
    }
    return rows;
}

}  // namespace korvi::reports
