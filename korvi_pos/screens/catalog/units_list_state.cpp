/*
 * Reads one page of units and the total of all matches with the same filter, then turns the units
 * into maps for the view.
 */
#include "korvi_pos/screens/catalog/units_list_state.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/catalog/unit_helper.h"

#include <QVariantMap>

namespace korvi {

void UnitsListState::loadData() {
    DatabaseService* db = database();
    if (!db) return;
    readPage(QStringLiteral("units"), [&] {
        Json filter = Json::object();
        if (!_search.isEmpty()) {
            const std::string like = containsPattern(_search);
            // The key is the SQL condition and the array holds its values in order, so the pattern
            // appears twice, once for each placeholder.
            filter["name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\'"] = Json::array({like, like});
        }
        const auto units = db->unitHelper->findUnits(filter, {kPageSize, offset(), _order});
        // Counts without the page limit, so the total covers the other pages too.
        _total = db->unitHelper->countUnits(filter);
        _rows.clear();
        for (const Unit& u : units) {
            _rows.append(QVariantMap{{QStringLiteral("id"), u.id.value_or(QString())},
                                     {QStringLiteral("name"), u.name},
                                     {QStringLiteral("nameEn"), u.nameEn && !u.nameEn->isEmpty() ? *u.nameEn : QStringLiteral("-")}});
        }
    });
}

}  // namespace korvi
