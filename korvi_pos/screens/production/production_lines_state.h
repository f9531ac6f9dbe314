#pragma once
// The production-lines tab: every production item with its recipe's mode, its material cost and
// its number of materials. A manual line with materials offers Produce.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/catalog/item.h"

#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class ProductionLinesState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // [{index, itemId, title, subtitle, mode, modeLabel, hasMaterials, showProduce, cost, costText}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    struct Row {
        Item item;
        std::optional<BOM> bom;
        double cost = 0;

        QString mode() const { return bom ? bom->productionMode : QStringLiteral("auto"); }
        bool hasMaterials() const { return bom && !bom->items.empty(); }
        bool offersProduce() const { return mode() != QLatin1String("auto") && hasMaterials(); }
    };

    using CatalogState::CatalogState;

    bool loading() const { return _loading; }
    QVariantList rows() const;
    const std::vector<Row>& lineRows() const { return _rows; }

    Q_INVOKABLE void load();
    // After a production run of row `index` was posted: the message and a reload.
    Q_INVOKABLE void produced(int index);

Q_SIGNALS:
    void notice(const QString& text, const QString& kind);

private:
    bool _loading = true;
    std::vector<Row> _rows;
};

}  // namespace korvi
