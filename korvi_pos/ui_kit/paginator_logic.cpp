#include "korvi_pos/ui_kit/paginator_logic.h"

#include <algorithm>

namespace korvi {

QList<int> pageSlots(int page, int pageCount) {
    QList<int> slots;
    if (pageCount <= 7) {
        for (int p = 1; p <= pageCount; ++p) slots << p;
        return slots;
    }
    int from = 0, to = 0;
    if (page <= 4) {
        from = 2;
        to = 5;
    } else if (page < pageCount - 3) {
        from = page - 1;
        to = page + 1;
    } else {
        from = pageCount - 4;
        to = pageCount - 1;
    }
    slots << 1;
    if (from >= 3) slots << 0;
    for (int p = from; p <= to; ++p) slots << p;
    if (to < pageCount - 1) slots << 0;
    slots << pageCount;
    return slots;
}

PageSummary pageSummary(int page, int pageSize, int total) {
    if (total <= 0) return {0, 0, std::max(0, total)};
    const int first = (page - 1) * pageSize + 1;
    const int last = std::clamp(page * pageSize, 0, total);
    return {first, last, total};
}

QVariantList PaginatorLogic::slotsFor(int page, int pageCount) const {
    QVariantList out;
    for (int s : pageSlots(page, pageCount)) out << s;
    return out;
}

QVariantList PaginatorLogic::summary(int page, int pageSize, int total) const {
    const PageSummary s = pageSummary(page, pageSize, total);
    return {s.first, s.last, s.total};
}

}  // namespace korvi
