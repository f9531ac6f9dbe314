#pragma once
// The categories screen: every category 12 to a page, searched by either name, narrowed to one
// type and sorted by a chosen order. The service and add-on categories are ordinary rows here.
#include "korvi_pos/screens/catalog/paged_list_state.h"

#include "korvi_shared/utils/json.h"

namespace korvi {

class CategoriesListState : public PagedListState {
    Q_OBJECT
    // [{id, name, nameEn, type, typeLabel, typeColor, typeIcon, image, background}]; nameEn "-"
    // when absent.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString typeFilter READ typeFilter NOTIFY changed)
    // [{value, label, color, icon}] of "all" and the three types, in that order.
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
public:
    static constexpr int kPageSize = 12;
    using PagedListState::PagedListState;

    int pageSize() const override { return kPageSize; }
    QVariantList rows() const { return _rows; }
    QString typeFilter() const { return _typeFilter; }
    static QVariantList filterOptions();
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }

    void loadData() override;
    Q_INVOKABLE void chooseType(const QString& type);
    // True when it was deleted; a category still holding items is kept (the store says why).
    Q_INVOKABLE bool deleteCategory(const QString& categoryId);

    // The WHERE entry for a search text (as typed) and a type filter ("all": none).
    static Json categoryFilter(const QString& search, const QString& type);
    Q_INVOKABLE static QString getTypeLabel(const QString& type);
    Q_INVOKABLE static QString getTypeColor(const QString& type);
    Q_INVOKABLE static QString getTypeIcon(const QString& type);
    // Rows alternate beige and white, the first beige.
    static QString rowBackground(int index);

private:
    QVariantList _rows;
    QString _typeFilter = QStringLiteral("all");
};

}  // namespace korvi
