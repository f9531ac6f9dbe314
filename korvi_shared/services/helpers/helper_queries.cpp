#include "korvi_shared/services/helpers/helper_queries.h"

#include <QDebug>

namespace korvi::helpers {

FilterClause firstFilterClause(const Json& filter) {
    FilterClause clause;
    if (!filter.is_object() || filter.empty()) return clause;
    const auto first = filter.begin();
    clause.where = first.key();
    if (first.value().is_array()) clause.args = first.value();
    else if (!first.value().is_null()) clause.args = Json::array({first.value()});
    return clause;
}

std::optional<QString> chosenOrder(const std::optional<QString>& wanted, std::initializer_list<const char*> allowed,
                                   const char* fallback) {
    if (!wanted || wanted->isEmpty()) return std::nullopt;
    for (const char* order : allowed) {
        if (*wanted == QLatin1String(order)) return wanted;
    }
    qInfo().noquote() << QStringLiteral("[database] unknown order ignored: ") + *wanted;
    return QString::fromLatin1(fallback);
}

std::string selectSql(const char* table, const FilterClause& clause, const Paging& paging) {
    std::string sql = std::string("SELECT * FROM ") + quoteIdentifier(table);
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    if (paging.orderBy && !paging.orderBy->isEmpty()) sql += " ORDER BY " + paging.orderBy->toStdString();
    if (paging.limit) {
        sql += " LIMIT " + std::to_string(*paging.limit);
        if (paging.offset) sql += " OFFSET " + std::to_string(*paging.offset);
    } else if (paging.offset) {
        sql += " LIMIT -1 OFFSET " + std::to_string(*paging.offset);
    }
    return sql;
}

int64_t updateRow(SqliteDatabase& db, const char* table, const Json& row, const std::string& where,
                  const Json& whereArgs) {
    std::string sql = std::string("UPDATE ") + quoteIdentifier(table) + " SET ";
    Json args = Json::array();
    bool first = true;
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (!first) sql += ", ";
        first = false;
        sql += quoteIdentifier(it.key()) + " = ?";
        args.push_back(it.value());
    }
    sql += " WHERE " + where;
    for (const auto& a : whereArgs) args.push_back(a);
    return db.cached(sql).run(args);
}

std::vector<Json> inListRows(SqliteDatabase& db, const std::string& sql, qsizetype listSize, const Json& args) {
    constexpr qsizetype kKeptUpTo = 32;
    return listSize <= kKeptUpTo ? db.cached(sql).all(args) : db.query(sql, args);
}

QString textForm(const Json& value) {
    if (value.is_string()) return qstr(value);
    if (value.is_null()) return {};
    return QString::fromStdString(value.dump());
}

}  // namespace korvi::helpers
