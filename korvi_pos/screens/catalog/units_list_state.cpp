#include "korvi_pos/screens/catalog/units_list_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/unit_helper.h"
#include "korvi_shared/utils/app_log.h"

#include <QVariantMap>

namespace korvi {

QVariantList listOrderOptions() {
    auto option = [](const char* value, const char* key, const char* english) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("label"), logicText(key, QString::fromLatin1(english))}};
    };
    return {option("id DESC", "newestFirst", "Newest First"), option("id ASC", "oldestFirst", "Oldest First"),
            option("name ASC", "nameAZ", "Name A-Z"), option("name DESC", "nameZA", "Name Z-A")};
}

UnitsListState::UnitsListState(QObject* parent) : CatalogState(parent) {}

UnitsListState::UnitsListState(AppProvider& app, QObject* parent) : CatalogState(app, parent) {}

QVariantList UnitsListState::orderOptions() const { return listOrderOptions(); }

void UnitsListState::setSearch(const QString& text) {
    _search = text;
    _page = 1;
    loadData();
}

void UnitsListState::chooseOrder(const QString& order) {
    for (const QVariant& option : orderOptions()) {
        if (option.toMap().value(QStringLiteral("value")).toString() != order) continue;
        _order = order;
        _page = 1;
        loadData();
    }
}

void UnitsListState::choosePage(int page) {
    _page = std::max(1, page);
    loadData();
}

void UnitsListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    _loading = true;
    Q_EMIT changed();
    try {
        Json filter = Json::object();
        if (!_search.isEmpty()) {
            // Typed text is matched as it stands: "%" and "_" are letters here, not patterns.
            QString escaped = _search;
            escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
            escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
            escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
            const std::string like = ("%" + escaped + "%").toStdString();
            filter["name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'"] = Json::array({like, like});
        }
        const auto units = db->unitHelper->findUnits(filter, {kPageSize, (_page - 1) * kPageSize, _order});
        _total = db->unitHelper->countUnits(filter);
        _rows.clear();
        for (const Unit& u : units) {
            _rows.append(QVariantMap{{QStringLiteral("id"), u.id.value_or(QString())},
                                     {QStringLiteral("name"), u.name},
                                     {QStringLiteral("nameEn"), u.nameEn && !u.nameEn->isEmpty() ? *u.nameEn : QStringLiteral("-")},
                                     {QStringLiteral("nameEnValue"), u.nameEn.value_or(QString())}});
        }
        _loadError.clear();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("units"), QStringLiteral("loading the page failed: %1").arg(QString::fromUtf8(e.what())));
        _loadError = logicText("errorLoading", QStringLiteral("Error loading data"));
    }
    _loading = false;
    Q_EMIT changed();
}

}  // namespace korvi
