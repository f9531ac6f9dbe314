#pragma once
// The item form: an item with all its unit rows, edited at once and saved in one transaction.
// Loads the categories (not those of services and add-ons), the units of measure and the item's
// rows; validates as the banner lists it; keeps the stock the form loaded so that sales made while
// it was open stay counted; in multi-entry mode clears itself for the next item after a save.
#include "korvi_pos/screens/catalog/unit_variation_data.h"
#include "korvi_shared/catalog/category.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/catalog/item_helper.h"

#include <QList>
#include "korvi_pos/screens/catalog/catalog_state.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace korvi {

class AppProvider;

class ItemFormState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString editedName READ editedName NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool multiEntry READ multiEntry WRITE setMultiEntry NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString nameEn READ nameEn WRITE setNameEn NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText WRITE setTaxText NOTIFY changed)
    Q_PROPERTY(QString stockText READ stockText WRITE setStockText NOTIFY changed)
    Q_PROPERTY(QString thresholdText READ thresholdText WRITE setThresholdText NOTIFY changed)
    Q_PROPERTY(QString image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(bool qtyReminder READ qtyReminder WRITE setQtyReminder NOTIFY changed)
    Q_PROPERTY(bool expiryReminder READ expiryReminder WRITE setExpiryReminder NOTIFY changed)
    Q_PROPERTY(bool productionItem READ productionItem WRITE setProductionItem NOTIFY changed)
    // [{id, name}] by display name; the selected one's id.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QString categoryId READ categoryId WRITE selectCategory NOTIFY changed)
    Q_PROPERTY(QVariantList units READ units NOTIFY changed)
    Q_PROPERTY(QList<QObject*> variations READ variationObjects NOTIFY changed)
    Q_PROPERTY(QString primaryUnitName READ primaryUnitName NOTIFY changed)
    // Field key → message of the last field checks ("name", "tax", "category", "threshold").
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY changed)
    // [{message, target}] in list order; target "name", "tax", "category", "price:<row>" or "".
    Q_PROPERTY(QVariantList bannerErrors READ bannerErrors NOTIFY changed)
    Q_PROPERTY(QVariantList bannerLines READ bannerLines NOTIFY changed)
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY changed)
public:
    explicit ItemFormState(QObject* parent = nullptr);
    ItemFormState(AppProvider& app, QObject* parent = nullptr);


    // Fills the form for the item with this id, or for a new item when the id is empty.
    Q_INVOKABLE void open(const QString& itemId = QString());
    void open(const std::optional<Item>& item);

    bool loading() const { return _loading; }
    bool loadFailed() const { return _loadFailed; }
    bool editing() const { return _item.has_value(); }
    QString editedName() const { return _item ? _item->name : QString(); }
    bool saving() const { return _saving; }
    bool multiEntry() const { return _multiEntry; }
    void setMultiEntry(bool on);
    QString name() const { return _name; }
    void setName(const QString& text);
    QString nameEn() const { return _nameEn; }
    void setNameEn(const QString& text);
    QString taxText() const { return _taxText; }
    // Keeps the decimal field's leading part and moves every row's price without tax.
    void setTaxText(const QString& text);
    QString stockText() const { return _stockText; }
    void setStockText(const QString& text);
    QString thresholdText() const { return _thresholdText; }
    void setThresholdText(const QString& text);
    QString image() const { return _image; }
    void setImage(const QString& path);
    bool qtyReminder() const { return _qtyReminder; }
    void setQtyReminder(bool on);
    bool expiryReminder() const { return _expiryReminder; }
    void setExpiryReminder(bool on);
    bool productionItem() const { return _productionItem; }
    void setProductionItem(bool on);
    QVariantList categories() const;
    QString categoryId() const { return _category ? _category->id.value_or(QString()) : QString(); }
    void selectCategory(const QString& id);
    QVariantList units() const;
    QList<QObject*> variationObjects() const;
    const std::vector<UnitVariationData*>& variations() const { return _variations; }
    QString primaryUnitName() const;
    QVariantMap fieldErrors() const { return _fieldErrors; }
    QVariantList bannerErrors() const { return _banner; }
    // The first five of the banner's errors.
    QVariantList bannerLines() const { return _banner.mid(0, 5); }
    QString bannerTitle() const;
    double taxPercValue() const;

    Q_INVOKABLE void addVariation();
    Q_INVOKABLE void removeVariation(int row);
    Q_INVOKABLE void setRowUnit(int row, const QString& unitId);
    // A category or unit made through the quick add: first in its list (and, for a category,
    // selected).
    Q_INVOKABLE void categoryAdded(const QString& categoryId);
    // A unit made from a row's "+": offered to every row, and that row's unit (-1: no row).
    Q_INVOKABLE void unitAdded(const QString& unitId, int row = -1);
    Q_INVOKABLE void clearBanner();
    // Validates and saves; true when the item was stored. Refusals fill the banner.
    Q_INVOKABLE bool save();
    Q_INVOKABLE void reset();
    // The stored item's id after the last successful save.
    QString savedItemId() const { return _savedId; }

Q_SIGNALS:
    // The form is done: closed with the stored item (empty id: no result).
    void closed(const QString& savedItemId);
    // A short notice for the window's message bar: kind "success" or "error".
    void notice(const QString& text, const QString& kind, int durationMs);

private:
    void loadLists();
    void loadItemUnits();
    void addPrimaryRowWithFirstUnit();
    void clearVariations();
    bool runFieldChecks();
    QVariantList collectBanner(bool fieldsFailed) const;
    std::optional<Unit> unitById(const QString& id) const;
    Item buildItem(const UnitVariationData& primary) const;
    QString deviceTaxText() const;
    QString refusalText(const ItemSaveRefusal& refusal) const;
    UnitVariationData* makeRow(UnitVariationData* row);

    std::optional<Item> _item;
    bool _loading = true;
    bool _loadFailed = false;
    bool _saving = false;
    bool _multiEntry = false;
    QString _name;
    QString _nameEn;
    QString _taxText = QStringLiteral("0.0");
    QString _stockText = QStringLiteral("0");
    QString _thresholdText = QStringLiteral("10");
    QString _reorderText = QStringLiteral("9999");
    QString _image;
    bool _qtyReminder = false;
    bool _expiryReminder = false;
    bool _productionItem = false;
    std::vector<Category> _categories;
    std::optional<Category> _category;
    std::vector<Unit> _units;
    std::vector<UnitVariationData*> _variations;
    std::vector<QString> _removedIds;
    std::optional<double> _qtyLoaded;
    QVariantMap _fieldErrors;
    QVariantList _banner;
    QString _savedId;
};

}  // namespace korvi
