#pragma once
// The add-ons and the services lists: the items of one special category ("adds" or "services",
// created on first use) 12 to a page, searched by names or the category's name. Deleting an
// add-on that stored sale lines still name is refused: old documents print its name from it.
#include "korvi_shared/catalog/category.h"

#include "korvi_pos/screens/catalog/paged_list_state.h"


namespace korvi {

class SqliteDatabase;

class CategoryItemsListState : public PagedListState {
    Q_OBJECT
    // "adds" or "services"; set before start().
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool showPaginator READ showPaginator NOTIFY changed)
public:
    static constexpr int kPageSize = 12;
    using PagedListState::PagedListState;

    QString kind() const { return _kind; }
    void setKind(const QString& kind);
    QString categoryId() const { return _category ? _category->id.value_or(QString()) : QString(); }
    int pageSize() const override { return kPageSize; }
    QVariantList rows() const { return _rows; }
    bool showPaginator() const { return !_loading && !_rows.isEmpty(); }

    // Reads (or creates) the category, then the first page.
    Q_INVOKABLE void start();
    void loadData() override;
    // Ends in deleteFinished: the add-on check scans sale lines on a worker, so the confirmation
    // shows its progress meanwhile.
    Q_INVOKABLE void deleteItem(const QString& itemId);

    // Sale lines naming the add-on among their extras.
    static qint64 addOnUseCount(SqliteDatabase& db, const QString& addOnId);

Q_SIGNALS:
    void deleteFinished(bool deleted);

private:
    bool removeUnlessUsed(const QString& itemId, qint64 uses);

    QString _kind = QStringLiteral("adds");
    std::optional<Category> _category;
    QVariantList _rows;
};

}  // namespace korvi
