#include "korvi_shared/database/query_pieces.h"

#include <QDebug>

namespace korvi::helpers {

namespace {
QString likeEscaped(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}
}  // namespace

std::string likeContains(const QString& text) { return ("%" + likeEscaped(text) + "%").toStdString(); }

std::string likePrefix(const QString& text) { return (likeEscaped(text) + "%").toStdString(); }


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

namespace {

// A bound as stored texts write it: "T" between date and time, no zone, a fraction only as long
// as it needs to be, so that a text of the same instant with fewer digits compares equal or above.
std::string boundText(const DateTime& at) {
    std::string text = at.toIso();
    if (!text.empty() && text.back() == 'Z') text.pop_back();
    const auto dot = text.find('.');
    if (dot != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string dayText(const DateTime& at) { return at.toLocal().toIso().substr(0, 10); }

}  // namespace

FilterClause instantRange(const char* column, const DateTime& from, const DateTime& to, bool toInclusive) {
    const std::string c = column;
    const std::string upper = toInclusive ? " <= ?" : " < ?";
    const std::string normal = "replace(" + c + ", ' ', 'T')";
    const std::string utcText = "rtrim(" + normal + ", 'Z')";
    FilterClause clause;
    // Texts more than a day inside the range are inside it in either form, whatever the zone: only
    // the rows near its two ends are read through the text functions.
    clause.where = "(" + c + " >= ? AND " + c + " < ? AND ((" + c + " >= ? AND " + c + " < ?) OR (" + c +
                   " NOT LIKE '%Z' AND " + normal + " >= ? AND " + normal + upper + ") OR (" + c + " LIKE '%Z' AND " +
                   utcText + " >= ? AND " + utcText + upper + ")))";
    // Whole days around the range, wider than any zone offset: texts of either form fall inside.
    const DateTime firstDay = from.toLocal().startOfDay(), lastDay = to.toLocal().startOfDay();
    clause.args = Json::array({dayText(firstDay.addDays(-1)), dayText(lastDay.addDays(2)), dayText(firstDay.addDays(2)),
                               dayText(lastDay.addDays(-1)), boundText(from.toLocal()), boundText(to.toLocal()),
                               boundText(from.toUtc()), boundText(to.toUtc())});
    return clause;
}

std::vector<std::size_t> storeDisplayOrder(SqliteDatabase& db, const char* table, const std::vector<QString>& ids,
                                           const std::string& now, const std::vector<qint64>* stored) {
    // The position test sits in the statement, so an unchanged row is neither written nor queued.
    auto& update = db.cached(std::string("UPDATE ") + table +
                             " SET reorderIndex = ?, syncStatus = 0, lastModified = ? WHERE id = ? AND reorderIndex IS NOT ?");
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (stored && i < stored->size() && (*stored)[i] == qint64(i)) continue;
        if (update.run(Json::array({qint64(i), now, ids[i].toStdString(), qint64(i)})) > 0) changed.push_back(i);
    }
    return changed;
}

}  // namespace korvi::helpers
