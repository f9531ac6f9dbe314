#pragma once
// The rows of a stocktake sheet, read from the database a window at a time as the view scrolls:
// a sheet of the whole catalog is never held in memory. Rows are keyed by line id; what the user
// typed into a row's field is kept by id too, so it comes back when a filter hides and shows it.
#include "korvi_pos/screens/stocktake/row_windows.h"
#include "korvi_shared/catalog/stocktake.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

namespace korvi {

class StocktakeLineModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using Fetch = RowWindows<StocktakeLine>::Fetch;

    enum Role {
        LineIdRole = Qt::UserRole + 1,
        ItemNameRole,
        SystemTextRole,
        CountedRole,
        FieldTextRole,
        VarianceTextRole,
        VarianceToneRole,
        SaveFailedRole,
    };

    explicit StocktakeLineModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A new question (sheet, search or filter): `count` rows read through `fetch`.
    void reset(Fetch fetch, int count);
    void clear() { reset({}, 0); }
    // The line at `row` (read when its window is not held).
    std::optional<StocktakeLine> lineAt(int row) const;
    // A held line by id; rows on screen are always held.
    std::optional<StocktakeLine> heldLine(const QString& lineId) const;
    int rowOf(const QString& lineId) const;

    // The field's text as typed; rows read later show it instead of the stored count.
    void setTyped(const QString& lineId, const QString& text) { _typed.insert(lineId, text); }
    void forgetTyped() { _typed.clear(); }
    // A stored count put on the line in memory; `leaves` drops the row (the filter hides it now).
    void applyCount(const QString& lineId, std::optional<double> counted, bool leaves);
    void markFailed(const QString& lineId, bool failed);

    // Texts of a row: the system quantity and the variance ("—" uncounted, "+" above zero).
    static QString varianceText(const StocktakeLine& line);
    static QString varianceTone(const StocktakeLine& line);

Q_SIGNALS:
    void countChanged();

private:
    void changedRow(const QString& lineId);

    int _count = 0;
    mutable RowWindows<StocktakeLine> _windows;
    QHash<QString, QString> _typed;
    QSet<QString> _failed;
};

}  // namespace korvi
