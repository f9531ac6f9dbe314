#pragma once
// The inventory report form: two days, an optional category and within it an optional item, the
// A4 or 80 mm layout, and the report of the items' stock and the window's movements.
#include "korvi_pos/screens/reports/report_form_state.h"
#include "korvi_shared/documents/inventory_pdf_generator.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/device/device.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/reports/inventory_figures.h"

namespace korvi {

class InventoryReportState : public ReportFormState {
    Q_OBJECT
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY changed)
    Q_PROPERTY(QVariantList items READ items NOTIFY changed)
    Q_PROPERTY(int itemIndex READ itemIndex NOTIFY changed)
    Q_PROPERTY(bool itemsLoading READ itemsLoading NOTIFY changed)
    Q_PROPERTY(QString format READ format NOTIFY changed)
    // The chosen entry, or empty.
    Q_PROPERTY(QVariantMap chosenCategory READ chosenCategory NOTIFY changed)
    Q_PROPERTY(QVariantMap chosenItem READ chosenItem NOTIFY changed)
public:
    explicit InventoryReportState(QObject* parent = nullptr);

    // {id, name, letter} in the order read; -1: none chosen.
    QVariantList categories() const { return _categoryEntries; }
    int categoryIndex() const { return _category; }
    QVariantList items() const { return _itemEntries; }
    int itemIndex() const { return _item; }
    bool itemsLoading() const { return _itemsLoading; }
    QString format() const { return _format; }
    QVariantMap chosenCategory() const { return _category < 0 ? QVariantMap() : _categoryEntries[_category].toMap(); }
    QVariantMap chosenItem() const { return _item < 0 ? QVariantMap() : _itemEntries[_item].toMap(); }
    QString generateLabel() const override;

    Q_INVOKABLE void loadCategories();
    // -1: all categories (the item list empties); else that category's items are read.
    Q_INVOKABLE void chooseCategory(int index);
    Q_INVOKABLE void chooseItem(int index);
    // "A4" or "80mm".
    Q_INVOKABLE void chooseFormat(const QString& format);
    Q_INVOKABLE bool generate() override;

    std::optional<QString> chosenCategoryId() const;
    std::optional<QString> chosenItemId() const;

    // On the worker: reads the window's movements for the request's days, works out the figures
    // and writes the report in `format`, its pages reported into `progress`. The file's path.
    static QString writeReport(SqliteDatabase& db, doc::DocumentProgress& progress, reports::InventoryReportRequest request,
                               const std::optional<QString>& categoryId, const std::optional<QString>& itemId,
                               const Device& device, const QByteArray& font, const QString& format,
                               const QString& userName, const InventoryA4Texts& texts = {});

private:
    std::vector<Category> _categories;
    std::vector<Item> _items;
    QVariantList _categoryEntries, _itemEntries;
    int _category = -1, _item = -1;
    bool _itemsLoading = false;
    QString _format = QStringLiteral("A4");
};

}  // namespace korvi
