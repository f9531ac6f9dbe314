#pragma once
// Picking from the catalog in the register: a unit of an item, add-ons for a line, the invoice
// fees, and the item and service searches.
#include "korvi_shared/sales/fee_definition.h"
#include "korvi_shared/catalog/item.h"
#include "korvi_shared/sales/sell_item.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariantList>
#include <QSet>
#include <QTimer>

#include <optional>
#include <vector>

namespace korvi {

class ItemHelper;
class FeeHelper;

class UnitSelectionState {
public:
    explicit UnitSelectionState(const Item& item);
    const std::vector<ItemUnit>& units() const { return _units; }
    int selectedIndex() const { return _selected; }
    bool canConfirm() const { return _selected >= 0; }
    void select(int index);
    std::optional<ItemUnit> confirm() const;

private:
    std::vector<ItemUnit> _units;
    int _selected = -1;
};

class AddsSheetState {
public:
    AddsSheetState(const SellItem& line, std::vector<Item> adds);
    const QStringList& selectedIds() const { return _selected; }
    const std::vector<Item>& shown() const { return _shown; }
    void setQuery(const QString& query);
    // Switches the add-on and answers whether it is now on.
    bool toggle(const QString& id);
    static QString displayName(const Item& item);

private:
    void filterAndSort();
    std::vector<Item> _adds;
    QStringList _selected;
    QString _query;
    std::vector<Item> _shown;
};

class FeesSheetState {
public:
    explicit FeesSheetState(const std::vector<FeeDefinition>& applied);
    void load(FeeHelper& fees);
    bool loading() const { return _loading; }
    const std::vector<FeeDefinition>& loaded() const { return _loaded; }
    bool isPicked(const QString& id) const { return _picked.contains(id); }
    // Ids of definitions since deactivated count too.
    int pickedCount() const { return int(_picked.size()); }
    void toggle(const QString& id);
    // The loaded definitions that are picked, in the loaded order.
    std::vector<FeeDefinition> confirm() const;

private:
    std::vector<FeeDefinition> _loaded;
    QSet<QString> _picked;
    bool _loading = true;
};

// The item or service search: a preloaded list, then a query 300 ms after the last keystroke.
// An answer that a newer query has overtaken is dropped. The purchase entry searches goods by a
// unit's barcode as well, and its cards show what a unit costs to buy instead of its sale price.
class CatalogSearchState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool services READ isServices CONSTANT)
    Q_PROPERTY(QString query READ queryText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    // What the list shows, each as {nameHtml, categoryName, stockText, priceText, moreUnitsText, image}.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
public:
    enum class Kind { Item, Service, PurchaseItem };
    static constexpr int kDebounceMs = 300;
    static constexpr int kMaxResults = 100;

    CatalogSearchState(Kind kind, ItemHelper& items, QObject* parent = nullptr);

    Q_INVOKABLE void loadPreloaded();
    Q_INVOKABLE void onSearchChanged(const QString& text);
    // Enter: at once.
    Q_INVOKABLE void performSearch();
    // The field emptied: the start list is back. A pending pause still runs out.
    Q_INVOKABLE void clearSearch();
    // The card at `index` of what is shown becomes the answer.
    Q_INVOKABLE bool select(int index);
    const std::optional<Item>& selected() const { return _selected; }

    bool isServices() const { return _kind == Kind::Service; }
    QString queryText() const { return _query; }
    QVariantList cards() const;

    // What a search asks of the catalog.
    struct Query {
        QString where;
        QStringList args;
        int limit = kMaxResults;
        QString orderBy;
    };
    static Query queryFor(Kind kind, const QString& trimmed);
    // Where the untrimmed query occurs in `name`, ignoring case, scanning on after each match:
    // (start, length) pairs that never overlap.
    static QList<QPair<int, int>> highlightRanges(const QString& name, const QString& query);
    // The name as rich text with those ranges bold on `tint`.
    static QString highlightedHtml(const QString& name, const QString& query, const QString& tint);

    const std::vector<Item>& preloaded() const { return _preloaded; }
    const std::vector<Item>& results() const { return _results; }
    bool loading() const { return _loading; }
    bool searched() const { return _searched; }
    // What the list shows: the results once a search ran, else the preloaded list.
    const std::vector<Item>& shown() const { return _searched ? _results : _preloaded; }

    // The query that runs `performSearch`; tests replace it to hold an answer back.
    using Runner = std::function<void(QString trimmed, std::function<void(std::vector<Item>)> done,
                                      std::function<void(QString)> failed)>;
    void setRunner(Runner runner) { _runner = std::move(runner); }
    std::vector<Item> query(const QString& trimmed) const;

Q_SIGNALS:
    void changed();
    void errorMessage(const QString& text);

private:
    QString typeName() const { return _kind == Kind::Service ? QStringLiteral("service") : QStringLiteral("item"); }

    Kind _kind;
    ItemHelper& _items;
    QTimer _debounce;
    QString _query;
    std::vector<Item> _preloaded;
    std::vector<Item> _results;
    bool _loading = false;
    bool _searched = false;
    quint64 _generation = 0;
    Runner _runner;
    std::optional<Item> _selected;
};

}  // namespace korvi
