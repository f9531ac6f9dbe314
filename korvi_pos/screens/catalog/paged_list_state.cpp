/*
 * Moves a paged list between searches, orders and pages. Each change writes its field first and
 * then calls the subclass's loadData(), which reads the new state, so the order of those lines
 * matters. A read runs in place through readPage or on a worker; either way the loading flag goes
 * up before it and comes down after it, with changed emitted both times.
 */
#include "korvi_pos/screens/catalog/paged_list_state.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

// Each value is SQL sort text that lands unchanged in _order, and chooseOrder compares against it
// letter by letter.
QVariantList PagedListState::orderOptions() {
    auto option = [](const char* value, const char* key, const char* english) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("label"), logicText(key, QString::fromLatin1(english))}};
    };
    return {option("id DESC", "newestFirst", "Newest First"), option("id ASC", "oldestFirst", "Oldest First"),
            option("name ASC", "nameAZ", "Name A-Z"), option("name DESC", "nameZA", "Name Z-A")};
}

std::string PagedListState::containsPattern(const QString& text) {
    QString escaped = text;
    // The backslash must go first: "50%" becomes "%50\%%", but escaped last, the added backslash
    // would itself be doubled and the "%" would be a wildcard again.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return ("%" + escaped + "%").toStdString();
}

void PagedListState::setSearch(const QString& text) {
    _search = text;
    _page = 1;
    loadData();
}

void PagedListState::chooseOrder(const QString& order) {
    for (const QVariant& option : orderChoices()) {
        if (option.toMap().value(QStringLiteral("value")).toString() != order) continue;
        _order = order;
        _page = 1;
        loadData();
        return;
    }
}

void PagedListState::sortBy(const QString& field, bool ascending) {
    const QString clause = headerSortClause(sortColumns(), field, ascending);
    if (clause.isEmpty()) return;
    _order = clause;
    _page = 1;
    loadData();
}

void PagedListState::choosePage(int page) {
    // Page 0 would make offset() negative, so anything below 1 becomes 1.
    _page = std::max(1, page);
    loadData();
}

void PagedListState::readPage(const QString& tag, const std::function<void()>& read) {
    _pageRead.supersede();  // a read still on a worker is older than this one
    _loading = true;
    Q_EMIT changed();
    try {
        read();
        _loadError.clear();
    } catch (const std::exception& e) {
        pageFailed(tag, e);
    }
    _loading = false;
    Q_EMIT changed();
}

void PagedListState::pageFailed(const QString& tag, const std::exception& e) {
    appLogError(tag, QStringLiteral("loading the page failed: %1").arg(QString::fromUtf8(e.what())));
    _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
}

// An empty path makes readPageOnWorker return before it raises the loading flag.
QString PagedListState::databasePath() const {
    DatabaseService* db = database();
    return db ? db->database().path() : QString();
}

}  // namespace korvi
