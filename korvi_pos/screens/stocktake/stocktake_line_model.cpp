/*
 * Serves stocktake rows to a list view by position while keeping only a few database windows in
 * memory. reset() installs the reader and the row count, data() goes through lineAt() and may read
 * a window, and the id-based calls search only windows already held. Typed text and failure marks
 * sit beside the windows, keyed by line id, so they outlast a dropped window or a reset.
 */
#include "korvi_pos/screens/stocktake/stocktake_line_model.h"

#include "korvi_pos/screens/catalog/catalog_rules.h"

namespace korvi {

StocktakeLineModel::StocktakeLineModel(QObject* parent) : QAbstractListModel(parent) {}

int StocktakeLineModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _count; }

QHash<int, QByteArray> StocktakeLineModel::roleNames() const {
    return {{LineIdRole, "lineId"},           {ItemNameRole, "itemName"},       {SystemTextRole, "systemText"},
            {CountedRole, "counted"},         {FieldTextRole, "fieldText"},     {VarianceTextRole, "varianceText"},
            {VarianceToneRole, "varianceTone"}, {SaveFailedRole, "saveFailed"}};
}

void StocktakeLineModel::reset(Fetch fetch, int count) {
    beginResetModel();
    // The fetch has to be tested here, before the next line moves it away. An empty one gives zero
    // rows, which is how clear() works.
    _count = fetch ? count : 0;
    _windows.reset(std::move(fetch));
    endResetModel();
    Q_EMIT countChanged();
}

// Returns a copy, since the pointer from at() dies when a later read pushes that window out.
std::optional<StocktakeLine> StocktakeLineModel::lineAt(int row) const {
    if (row < 0 || row >= _count) return std::nullopt;
    const StocktakeLine* line = _windows.at(row);
    if (!line) return std::nullopt;  // the sheet shrank under us; the next reset mends it
    return *line;
}

// The row was just found in a held window, so this lineAt() reads nothing from the database; it
// only moves that window to the front of the recently used list.
std::optional<StocktakeLine> StocktakeLineModel::heldLine(const QString& lineId) const {
    const int row = rowOf(lineId);
    return row < 0 ? std::nullopt : lineAt(row);
}

int StocktakeLineModel::rowOf(const QString& lineId) const {
    // The result is a position in the whole list, not in its window. -1 means no held window has
    // the line, though the sheet may still contain it.
    return _windows.find([&](const StocktakeLine& line) { return line.id == lineId; });
}

QString StocktakeLineModel::varianceText(const StocktakeLine& line) {
    if (!line.countedQty) return QStringLiteral("\u2014");
    // The difference is taken against the system quantity kept with the line: 12 counted against
    // 10 gives 2 and a plus sign, 10 against 10 gives zero and no sign.
    const double variance = *line.countedQty - line.systemQtyAtCount;
    return (variance > 0 ? QStringLiteral("+") : QString()) + catalog::decimalText(variance);
}

QString StocktakeLineModel::varianceTone(const StocktakeLine& line) {
    if (!line.countedQty) return QStringLiteral("grey");
    const double variance = *line.countedQty - line.systemQtyAtCount;
    return variance > 0 ? QStringLiteral("green") : variance < 0 ? QStringLiteral("red") : QStringLiteral("grey");
}

QVariant StocktakeLineModel::data(const QModelIndex& index, int role) const {
    const auto line = lineAt(index.row());
    if (!line) return {};
    const QString id = line->id.value_or(QString());
    switch (role) {
    case LineIdRole: return id;
    case ItemNameRole: return line->displayItemName();
    case SystemTextRole: return catalog::decimalText(line->systemQtyAtCount);
    case CountedRole: return line->countedQty.has_value();
    case FieldTextRole:
        // Typed text wins over the stored count, so "5." stays as typed instead of being
        // reformatted under the cursor.
        if (auto typed = _typed.constFind(id); typed != _typed.constEnd()) return *typed;
        return line->countedQty ? catalog::decimalText(*line->countedQty) : QString();
    case VarianceTextRole: return varianceText(*line);
    case VarianceToneRole: return varianceTone(*line);
    case SaveFailedRole: return _failed.contains(id);
    default: return {};
    }
}

void StocktakeLineModel::changedRow(const QString& lineId) {
    const int row = rowOf(lineId);
    if (row >= 0) Q_EMIT dataChanged(index(row), index(row));
}

void StocktakeLineModel::applyCount(const QString& lineId, std::optional<double> counted, bool leaves) {
    const int row = rowOf(lineId);
    if (row < 0) return;
    if (leaves) {
        // The count and the windows must both change between begin and end. If row 5 leaves, the
        // old row 6 becomes row 5, but a held window would still give the removed line there. The
        // new count must already be stored, because the next read asks the database again.
        beginRemoveRows(QModelIndex(), row, row);
        --_count;
        _windows.forget();  // the rows after it moved up by one; they are read again
        endRemoveRows();
        Q_EMIT countChanged();
        return;
    }
    _windows.forEachHeld([&](StocktakeLine& line) {
        if (line.id == lineId) line.countedQty = counted;
    });
    changedRow(lineId);
}

void StocktakeLineModel::markFailed(const QString& lineId, bool failed) {
    if (failed == _failed.contains(lineId)) return;
    if (failed) _failed.insert(lineId);
    else _failed.remove(lineId);
    changedRow(lineId);
}

}  // namespace korvi
