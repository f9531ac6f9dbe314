#include "korvi_pos/screens/production/material_picker_state.h"

#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/catalog/item_helper.h"

#include <QVariantMap>

namespace korvi {

MaterialPickerState::MaterialPickerState(QObject* parent) : PagedListState(parent) { _order = QStringLiteral("name ASC"); }

MaterialPickerState::MaterialPickerState(AppProvider& app, QObject* parent) : PagedListState(app, parent) {
    _order = QStringLiteral("name ASC");
}

void MaterialPickerState::setProductId(const QString& id) {
    if (id == _productId) return;
    _productId = id;
    _page = 1;
    loadData();
}

void MaterialPickerState::loadData() {
    DatabaseService* service = database();
    if (!service) return;
    readPage(QStringLiteral("materialPicker.load"), [&] {
        Json args = Json::array({"item", _productId.toStdString()});
        // "+type" keeps the planner off the type index, which nearly every row of a catalog
        // matches: the (name, type, id) index then answers the filter without reading the rows.
        std::string where = "+type = ? AND id <> ?";
        // The name contains the text as typed; LIKE ignores the case of Latin letters.
        if (!_search.isEmpty()) {
            where += " AND name LIKE ? ESCAPE '\\'";
            args.push_back(helpers::likeContains(_search.toLower()));
        }
        Json filter = Json::object();
        filter[where] = args;
        _total = service->itemHelper->countItems(filter);
        _items = service->itemHelper->findItems(filter, {kPageSize, offset(), QStringLiteral("name ASC, id ASC")});
    });
}

QVariantList MaterialPickerState::rows() const {
    QVariantList out;
    for (std::size_t i = 0; i < _items.size(); ++i)
        out.push_back(QVariantMap{{QStringLiteral("index"), int(i)},
                                  {QStringLiteral("itemId"), _items[i].id.value_or(QString())},
                                  {QStringLiteral("name"), _items[i].displayName()}});
    return out;
}

std::optional<Item> MaterialPickerState::itemAt(int index) const {
    if (index < 0 || index >= int(_items.size())) return std::nullopt;
    return _items[std::size_t(index)];
}

}  // namespace korvi
