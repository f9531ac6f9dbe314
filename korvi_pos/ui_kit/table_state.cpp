#include "korvi_pos/ui_kit/table_state.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace korvi {

namespace {

bool absent(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

template <typename T>
int order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

void KorviTableState::setFocusedRow(int row) {
    if (row == _focusedRow) return;
    _focusedRow = row;
    Q_EMIT focusedRowChanged();
}

void KorviTableState::setRowCount(int count) {
    if (count == _rowCount) return;
    _rowCount = std::max(0, count);
    Q_EMIT rowCountChanged();
}

void KorviTableState::toggleSort(int column, bool sortable) {
    if (!sortable) return;
    if (column == _sortColumn) _ascending = !_ascending;
    else {
        _sortColumn = column;
        _ascending = true;
    }
    Q_EMIT sortChanged();
    setFocusedRow(-1);
}

int KorviTableState::compareKeys(const QVariant& a, const QVariant& b) {
    if (isNumber(a) && isNumber(b)) return order(a.toDouble(), b.toDouble());
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return order(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate) return order(a.toDate(), b.toDate());
    // Texts, and anything else by its text, compared code unit by code unit.
    return a.toString().compare(b.toString(), Qt::CaseSensitive);
}

QList<int> KorviTableState::sortedOrder(const QVariantList& keys, bool ascending) {
    QList<int> indexes(keys.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    std::stable_sort(indexes.begin(), indexes.end(), [&](int i, int j) {
        const QVariant& a = keys[i];
        const QVariant& b = keys[j];
        if (absent(a) || absent(b)) return !absent(a) && absent(b);
        const int c = compareKeys(a, b);
        return ascending ? c < 0 : c > 0;
    });
    return indexes;
}

QVariantList KorviTableState::sortedOrder(const QVariantList& keys) const {
    QVariantList out;
    for (int i : sortedOrder(keys, _ascending)) out << i;
    return out;
}

int KorviTableState::pageSize(double bodyHeight) {
    if (!(bodyHeight > 0)) return kUnmeasuredPage;
    return std::clamp(static_cast<int>(std::floor(bodyHeight / kRowHeight)), 1, 100);
}

int KorviTableState::skeletonCount(double availableHeight) {
    if (!(availableHeight > 0)) return 1;
    return std::clamp(static_cast<int>(std::ceil(availableHeight / kRowHeight)), 1, kMaxSkeletonRows);
}

double KorviTableState::scrollTarget(int index, double contentY, double visibleHeight, double contentHeight) {
    if (index < 0 || !(visibleHeight > 0)) return contentY;
    const double top = index * kRowHeight;
    const double bottom = top + kRowHeight;
    double target = contentY;
    if (top < contentY) target = top;
    if (bottom > contentY + visibleHeight) target = bottom - visibleHeight;
    const double maxOffset = std::max(0.0, contentHeight - visibleHeight);
    return std::clamp(target, 0.0, maxOffset);
}

void KorviTableState::moveFocus(int delta) {
    if (_rowCount == 0) return;
    const int next = _focusedRow < 0 ? 0 : _focusedRow + delta;
    setFocusedRow(std::clamp(next, 0, _rowCount - 1));
}

bool KorviTableState::handleKey(int key, double bodyHeight) {
    const int page = pageSize(bodyHeight);
    switch (key) {
    case Qt::Key_Down: moveFocus(1); return true;
    case Qt::Key_Up: moveFocus(-1); return true;
    case Qt::Key_Home: moveFocus(-_rowCount); return true;
    case Qt::Key_End: moveFocus(_rowCount); return true;
    case Qt::Key_PageDown: moveFocus(page); return true;
    case Qt::Key_PageUp: moveFocus(-page); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (_focusedRow >= 0 && _focusedRow < _rowCount) Q_EMIT activated(_focusedRow);
        return true;
    default:
        return false;
    }
}

QString headerSortClause(const std::vector<SqlSortColumn>& columns, const QString& field, bool ascending) {
    for (const SqlSortColumn& column : columns) {
        if (field == QLatin1String(column.field))
            return QString::fromLatin1(column.expression) + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
                   QStringLiteral(", id ASC");
    }
    return {};
}

}  // namespace korvi
