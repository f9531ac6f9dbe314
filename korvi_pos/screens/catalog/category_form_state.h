#pragma once
// The category form: adds or edits a category's names, picture and type. An edited category
// keeps its display order and global-discount flag; the special "services" and "adds" kinds stay
// as they are unless the user picks one of the three offered types.
#include "korvi_shared/catalog/category.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>

#include <optional>

namespace korvi {

class AppProvider;

class CategoryFormState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    // [{value, label}] of the three offered types.
    Q_PROPERTY(QVariantList typeOptions READ typeOptions CONSTANT)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    explicit CategoryFormState(QObject* parent = nullptr);
    CategoryFormState(AppProvider& app, QObject* parent = nullptr);


    Q_INVOKABLE void open(const QString& categoryId = QString());
    bool editing() const { return _category.has_value(); }
    QString name() const { return _name; }
    void setName(const QString& text);
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& text);
    QString type() const { return _type; }
    void setType(const QString& type);
    QVariantList typeOptions() const;
    QString image() const { return _image; }
    void setImage(const QString& path);
    QString nameError() const { return _nameError; }
    QString refusal() const { return _refusal; }
    bool saving() const { return _saving; }

    Q_INVOKABLE bool save();
    // "sellOnly", "purchaseOnly" and "sellAndPurchase" in the user's words; others as they are.
    Q_INVOKABLE static QString getTypeLabel(const QString& type);

Q_SIGNALS:
    void closed(const QString& categoryId);
    void notice(const QString& text, const QString& kind);

private:

    std::optional<Category> _category;
    QString _name;
    QString _nameEn;
    QString _type = QStringLiteral("sellAndPurchase");
    QString _image;
    QString _nameError;
    QString _refusal;
    bool _saving = false;
};

}  // namespace korvi
