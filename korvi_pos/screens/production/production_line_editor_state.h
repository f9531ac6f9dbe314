#pragma once
// The recipe editor of one production item: its mode ("auto": materials taken when the product is
// sold; "manual": by production runs) and its materials, each in one of its units with a
// quantity per produced unit and a scrap percent. Everything is a copy until Save; the first save
// creates the recipe and later ones update it.
#include "korvi_pos/screens/catalog/catalog_state.h"
#include "korvi_shared/production/bom.h"
#include "korvi_shared/catalog/item.h"

#include <QVariantList>

#include <optional>
#include <vector>

namespace korvi {

class MaterialPickerState;

// One material line being edited.
struct MaterialDraft {
    Item item;
    std::optional<ItemUnit> unit;
    QString qtyText;
    QString scrapText;
};

class ProductionLineEditorState : public CatalogState {
    Q_OBJECT
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    // [{index, name, hasUnit, unitName, unitPickable, qtyText, scrapText, qtyError}]
    Q_PROPERTY(QVariantList materials READ materials NOTIFY materialsChanged)
    Q_PROPERTY(QString costText READ costText NOTIFY costChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(bool showManualNote READ showManualNote NOTIFY changed)
    // The unit picker's item and lines [{unitId, title, subtitle, primary}] while it is asked for.
    Q_PROPERTY(QString unitPickerTitle READ unitPickerTitle NOTIFY changed)
    Q_PROPERTY(QVariantList unitChoices READ unitChoices NOTIFY changed)
public:
    using CatalogState::CatalogState;

    QString itemId() const { return _product.id.value_or(QString()); }
    void setItemId(const QString& id);
    QString title() const;
    QString mode() const { return _mode; }
    // Choosing the mode already set hands nothing on.
    void setMode(const QString& mode);
    QString modeDescription() const;
    QVariantList materials() const;
    const std::vector<MaterialDraft>& drafts() const { return _drafts; }
    double computedCost() const;
    QString costText() const;
    bool loading() const { return _loading; }
    bool saving() const { return _saving; }
    bool saved() const { return _saved; }
    const std::optional<BOM>& bom() const { return _bom; }
    bool showManualNote() const { return _mode == QLatin1String("manual") && _bom.has_value(); }
    QString unitPickerTitle() const;
    QVariantList unitChoices() const;

    Q_INVOKABLE void load();
    Q_INVOKABLE void setQty(int index, const QString& text);
    Q_INVOKABLE void setScrap(int index, const QString& text);
    Q_INVOKABLE void removeMaterial(int index);
    // The picker's item at `row` is to be added: true when its unit must be chosen first (two
    // or more units); otherwise it is added at once.
    Q_INVOKABLE bool addPicked(MaterialPickerState* picker, int row);
    bool addMaterial(const Item& item);
    // A row's unit badge: true when the unit picker is to open (two or more units).
    Q_INVOKABLE bool beginChangeUnit(int index);
    // The unit picker's answer: a unit id, or "" when it was closed without one.
    Q_INVOKABLE void chooseUnit(const QString& unitId);
    Q_INVOKABLE bool save();

    // "✗" unless the text reads as a number above zero.
    static QString qtyError(const QString& text);
    // "معامل 12.0 · سعر 3.50"
    static QString unitSubtitle(const ItemUnit& unit);

Q_SIGNALS:
    void notice(const QString& text, const QString& kind);
    // The rows were added, removed or re-read; typing in a row's field only moves the cost, so
    // the rows (and the field being typed in) are not rebuilt.
    void materialsChanged();
    void costChanged();

private:
    void rowsChanged();
    std::optional<Item> _pendingItem;  // an item waiting for its unit
    int _pendingRow = -1;              // a row whose unit is being changed
    const Item* unitPickerItem() const;

    Item _product;
    QString _mode = QStringLiteral("auto");
    std::optional<BOM> _bom;
    std::vector<MaterialDraft> _drafts;
    bool _loading = true;
    bool _saving = false;
    bool _saved = false;
    bool _validated = false;
};

}  // namespace korvi
