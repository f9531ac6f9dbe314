#pragma once
// What the register's picking dialogs show and do, for QML: the add-ons sheet, the fees sheet
// and the print choice.
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/sell_presenter.h"

#include <QObject>
#include <QVariantList>

#include <functional>

namespace korvi {

class AddsSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lineName READ lineName CONSTANT)
    Q_PROPERTY(bool hasAdds READ hasAdds CONSTANT)
    // Each shown add-on as {id, name, priceText (empty without a price above 0), image, selected}.
    Q_PROPERTY(QVariantList shown READ shown NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    // Empty when no selected id is one of the add-ons.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(bool searchShown READ searchShown NOTIFY changed)
public:
    using Action = std::function<void(QString)>;
    AddsSheetModel(const SellItem& line, std::vector<Item> adds, Action onAdd, Action onRemove, QObject* parent = nullptr);

    QString lineName() const { return _lineName; }
    bool hasAdds() const { return !_adds.empty(); }
    QVariantList shown() const;
    int selectedCount() const { return int(_state.selectedIds().size()); }
    QString summaryText() const;
    QString query() const { return _query; }
    bool searchShown() const { return _searchShown; }

    Q_INVOKABLE void setQuery(const QString& query);
    // Hiding the bar empties the query.
    Q_INVOKABLE void toggleSearch();
    // The bar's clear button: query emptied and the bar hidden.
    Q_INVOKABLE void clearAndHideSearch();
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void clearAll();
    // Columns of the grid by the width of the whole window.
    Q_INVOKABLE static int columnsFor(double windowWidth);

Q_SIGNALS:
    void changed();

private:
    std::vector<Item> _adds;
    AddsSheetState _state;
    Action _onAdd;
    Action _onRemove;
    QString _lineName;
    QString _query;
    bool _searchShown = false;
};

class FeesSheetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Each loaded definition as {id, name, description, tags: [{label, colour}], picked}.
    Q_PROPERTY(QVariantList fees READ fees NOTIFY changed)
    Q_PROPERTY(int pickedCount READ pickedCount NOTIFY changed)
public:
    FeesSheetModel(const std::vector<FeeDefinition>& applied, FeeHelper& helper, QObject* parent = nullptr);
    bool loading() const { return _state.loading(); }
    QVariantList fees() const;
    int pickedCount() const { return _state.pickedCount(); }

    // Reads the active definitions; a failure leaves the sheet loading.
    Q_INVOKABLE void load();
    Q_INVOKABLE void toggle(const QString& id);
    std::vector<FeeDefinition> confirm() const { return _state.confirm(); }

    static QString describeMode(const FeeDefinition& fee);
    // The marks in order: taxable, discount, auto, each {label, colour}.
    static QVariantList tags(const FeeDefinition& fee);

Q_SIGNALS:
    void changed();

private:
    FeesSheetState _state;
    FeeHelper& _helper;
};

class PrintChoiceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool printerReady READ printerReady CONSTANT)
public:
    explicit PrintChoiceModel(bool printerReady, QObject* parent = nullptr) : QObject(parent), _ready(printerReady) {}
    bool printerReady() const { return _ready; }
    // option: "saveOnly", "printOnly" or "saveAndPrint". "Print Only" saves as well: an unsaved
    // sale would have no number and no e-invoice.
    Q_INVOKABLE void choose(const QString& option);
    const std::optional<TransactionResult>& result() const { return _result; }

private:
    bool _ready;
    std::optional<TransactionResult> _result;
};

}  // namespace korvi
