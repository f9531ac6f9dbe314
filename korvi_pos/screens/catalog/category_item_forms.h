#pragma once
// The add-on and the service forms: names, a cropped picture and one figure (the add-on's price,
// the service's VAT rate) of an item kept in its special category. An edit starts from the
// stored item and changes only what the form shows: stock, display order, thresholds and flags
// stay, and no stock movement is written.
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"

#include "korvi_pos/screens/catalog/catalog_state.h"

#include <optional>

namespace korvi {

class CategoryItemFormState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY changed)
    // The price or the VAT rate as typed; the field keeps digits, one point and two decimals.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    // A taken name, said by the store.
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
public:
    using CatalogState::CatalogState;

    // Reads the category (created on first use) and the item to edit (none: a new one).
    Q_INVOKABLE void open(const QString& itemId = QString());
    bool editing() const { return _item.has_value(); }
    QString name() const { return _name; }
    void setName(const QString& text);
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& text);
    QString image() const { return _image; }
    void setImage(const QString& path);
    QString amount() const { return _amount; }
    void setAmount(const QString& text);
    QString nameError() const { return _nameError; }
    QString amountError() const { return _amountError; }
    QString refusal() const { return _refusal; }
    bool saving() const { return _saving; }

    // Checks the fields, then stores; true when stored (closed is emitted).
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void closed(const QString& itemId);
    void notice(const QString& text, const QString& kind);

protected:
    virtual Category readCategory(DatabaseService& db) = 0;
    virtual QString itemType() const = 0;
    // The figure's text when opening (new: "0.0").
    virtual QString amountOf(const Item& item) const = 0;
    virtual QString checkName() const = 0;
    virtual QString checkAmount() const = 0;
    // Writes the figure (and what goes with it) into the record to store.
    virtual void applyAmount(Item& item) const = 0;
    virtual void opened() {}

    std::optional<Item> _item;
    Category _category;
    QString _name;
    QString _nameEn;
    QString _image;
    QString _amount = QStringLiteral("0.0");
    QString _nameError;
    QString _amountError;
    QString _refusal;
    bool _saving = false;
};

// An add-on: its price is required and may be 0; it carries no VAT rate and no units.
class AddOnFormState : public CategoryItemFormState {
    Q_OBJECT
public:
    using CategoryItemFormState::CategoryItemFormState;

protected:
    Category readCategory(DatabaseService& db) override;
    QString itemType() const override { return QStringLiteral("add"); }
    QString amountOf(const Item& item) const override;
    QString checkName() const override;
    QString checkAmount() const override;
    void applyAmount(Item& item) const override;
};

// A service: a VAT rate and no stored price. The optional service (named "إختياري" /
// "Optional") takes its line name from the cashier; the switch sets those names.
class ServiceFormState : public CategoryItemFormState {
    Q_OBJECT
    Q_PROPERTY(bool optional READ optional WRITE handleOptionalSwitch NOTIFY changed)
public:
    using CategoryItemFormState::CategoryItemFormState;

    bool optional() const { return _optional; }
    Q_INVOKABLE void handleOptionalSwitch(bool on);
    static bool isOptionalService(const QString& name, const std::optional<QString>& nameEn);

protected:
    Category readCategory(DatabaseService& db) override;
    QString itemType() const override { return QStringLiteral("service"); }
    QString amountOf(const Item& item) const override;
    QString checkName() const override;
    QString checkAmount() const override;
    void applyAmount(Item& item) const override;
    void opened() override;

private:
    bool _optional = false;
};

}  // namespace korvi
