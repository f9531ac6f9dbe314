#pragma once
// The units screen: units of measure 15 to a page, searched by either name and sorted by a
// chosen order. Units are added and renamed through the unit form; none is deleted here.
#include "korvi_pos/screens/catalog/paged_list_state.h"

namespace korvi {

class UnitsListState : public PagedListState {
    Q_OBJECT
    // [{id, name, nameEn}] of the page; nameEn "-" when absent.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
public:
    static constexpr int kPageSize = 15;
    using PagedListState::PagedListState;

    int pageSize() const override { return kPageSize; }
    QVariantList rows() const { return _rows; }
    void loadData() override;

private:
    QVariantList _rows;
};

}  // namespace korvi
