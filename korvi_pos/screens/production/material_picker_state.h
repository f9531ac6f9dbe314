#pragma once
// The raw-material picker of the recipe editor: stock items only (services and add-ons hold no
// stock to consume), never the product itself, searched by name and read a page at a time.
#include "korvi_pos/screens/catalog/paged_list_state.h"
#include "korvi_shared/catalog/item.h"

#include <optional>
#include <vector>

namespace korvi {

class MaterialPickerState : public PagedListState {
    Q_OBJECT
    Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY changed)
    // [{index, itemId, name}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    static constexpr int kPageSize = 50;

    explicit MaterialPickerState(QObject* parent = nullptr);
    MaterialPickerState(AppProvider& app, QObject* parent = nullptr);

    QString productId() const { return _productId; }
    void setProductId(const QString& id);
    int pageSize() const override { return kPageSize; }
    QVariantList rows() const;
    std::optional<Item> itemAt(int index) const;

    void loadData() override;

private:
    QString _productId;
    std::vector<Item> _items;
};

}  // namespace korvi
