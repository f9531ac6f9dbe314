#pragma once
// The paginator's arithmetic: which page buttons to show and the "showing" numbers.
#include <QList>
#include <QObject>
#include <QVariantList>

namespace korvi {

// Page numbers to show for `page` of `pageCount`; 0 stands for an ellipsis.
QList<int> pageSlots(int page, int pageCount);

struct PageSummary {
    int first = 0;
    int last = 0;
    int total = 0;
    bool operator==(const PageSummary&) const = default;
};
PageSummary pageSummary(int page, int pageSize, int total);

// What the Paginator view reads (QML singleton "PaginatorLogic").
class PaginatorLogic : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QVariantList slotsFor(int page, int pageCount) const;
    // [first, last, total]
    Q_INVOKABLE QVariantList summary(int page, int pageSize, int total) const;
    Q_INVOKABLE bool canGoBack(int page) const { return page >= 2; }
    Q_INVOKABLE bool canGoForward(int page, int pageCount) const { return page < pageCount; }
};

}  // namespace korvi
