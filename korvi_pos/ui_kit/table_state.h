#pragma once
// The rules of KorviTable: sorting a copy of the page, the focused row and what the keys do.
// The view hands in the sort keys of its rows and the body's measured height.
#include <QObject>
#include <QString>
#include <QVariantList>

#include <vector>

namespace korvi {

class KorviTableState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sortColumn READ sortColumn NOTIFY sortChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY sortChanged)
    Q_PROPERTY(int focusedRow READ focusedRow WRITE setFocusedRow NOTIFY focusedRowChanged)
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount NOTIFY rowCountChanged)
public:
    static constexpr double kRowHeight = 46;
    static constexpr double kHeaderHeight = 42;
    static constexpr int kScrollMs = 140;
    static constexpr int kUnmeasuredPage = 10;
    static constexpr int kMaxSkeletonRows = 20;

    using QObject::QObject;

    int sortColumn() const { return _sortColumn; }
    bool ascending() const { return _ascending; }
    int focusedRow() const { return _focusedRow; }
    void setFocusedRow(int row);
    int rowCount() const { return _rowCount; }
    void setRowCount(int count);

    // A header click: nothing for a column without a sort key; the sort column flips its
    // direction, another column becomes the sort column ascending. Either way no row stays focused.
    Q_INVOKABLE void toggleSort(int column, bool sortable);

    // Indexes of `keys` (one per row; undefined or null = no key) in display order: rows without
    // a key last in both directions.
    Q_INVOKABLE QVariantList sortedOrder(const QVariantList& keys) const;
    static QList<int> sortedOrder(const QVariantList& keys, bool ascending);
    // <0, 0, >0 by the keys' natural order: numbers by value, texts by code units, dates by time.
    static int compareKeys(const QVariant& a, const QVariant& b);

    // Rows one Page Up/Down moves: the visible body height in rows, 1 … 100; 10 when the body
    // has not been laid out (height ≤ 0).
    Q_INVOKABLE static int pageSize(double bodyHeight);
    // Placeholder rows of the loading skeleton for the available height, 1 … 20.
    Q_INVOKABLE static int skeletonCount(double availableHeight);
    // The scroll offset that brings `index` into view, or the current offset when it is visible.
    Q_INVOKABLE static double scrollTarget(int index, double contentY, double visibleHeight, double contentHeight);

    // Moves the focus by `delta` (no focus → the first row), held within the rows.
    Q_INVOKABLE void moveFocus(int delta);
    // A key press on the table: true when the table consumes it. Enter on a focused row emits
    // `activated`.
    Q_INVOKABLE bool handleKey(int key, double bodyHeight);

Q_SIGNALS:
    void sortChanged();
    void focusedRowChanged();
    void rowCountChanged();
    void activated(int row);

private:
    int _sortColumn = -1;
    bool _ascending = true;
    int _focusedRow = -1;
    int _rowCount = 0;
};

// A paged list's header sort is done in SQL over every row: each field a list's headers sort by,
// with the SQL expression it sorts on.
struct SqlSortColumn {
    const char* field;
    const char* expression;
};
// The ORDER BY clause of a header sort by `field` (ties by id), or empty when `field` is none of
// `columns`: only these fixed expressions ever reach a query.
QString headerSortClause(const std::vector<SqlSortColumn>& columns, const QString& field, bool ascending);

}  // namespace korvi
