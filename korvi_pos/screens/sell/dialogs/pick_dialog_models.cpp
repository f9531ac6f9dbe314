/*
 * Turns the state objects behind the add-ons and fees sheets into lists of maps that QML can show,
 * and passes the user's choices back. Changes go to the state object first, then changed() makes
 * the bound properties read again. Add-on choices are also reported at once through the two
 * callbacks, whereas fee choices stay in the state until confirm() is asked for them.
 */
#include "korvi_pos/screens/sell/dialogs/pick_dialog_models.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/utils/number_helpers.h"

#include <QColor>
#include <QDebug>

namespace korvi {

// ---- add-ons

AddsSheetModel::AddsSheetModel(const SellItem& line, std::vector<Item> adds, Action onAdd, Action onRemove, QObject* parent)
    : QObject(parent), _adds(adds), _state(line, std::move(adds)), _onAdd(std::move(onAdd)),
      _onRemove(std::move(onRemove)), _lineName(line.displayName()) {}

QVariantList AddsSheetModel::shown() const {
    QVariantList list;
    const QStringList& selected = _state.selectedIds();
    for (const Item& add : _state.shown()) {
        // A missing price counts as 0 and shows no price text, the same as a free add-on.
        const double price = add.price.value_or(0);
        const QString id = add.id.value_or(QString());
        list << QVariantMap{{QStringLiteral("id"), id},
                            {QStringLiteral("name"), AddsSheetState::displayName(add)},
                            {QStringLiteral("priceText"), price > 0 ? formatCurrency(price) : QString()},
                            {QStringLiteral("image"), add.image.value_or(QString())},
                            {QStringLiteral("selected"), selected.contains(id)}};
    }
    return list;
}

// Sums over the full _adds list rather than _state.shown(), so a search does not change the total.
// The separate flag keeps a selection of free add-ons apart from no selection: the first shows a
// formatted 0, the second nothing.
QString AddsSheetModel::summaryText() const {
    const QStringList& selected = _state.selectedIds();
    bool any = false;
    double total = 0;
    for (const Item& add : _adds) {
        if (!add.id || !selected.contains(*add.id)) continue;
        any = true;
        total += add.price.value_or(0);
    }
    return any ? formatCurrency(total) : QString();
}

void AddsSheetModel::setQuery(const QString& query) {
    _query = query;
    _state.setQuery(query);
    Q_EMIT changed();
}

void AddsSheetModel::toggleSearch() {
    _searchShown = !_searchShown;
    // The query is held twice, here for the search field and in _state for the list, so both
    // copies must be emptied together.
    if (!_searchShown) _query.clear(), _state.setQuery(QString());
    Q_EMIT changed();
}

void AddsSheetModel::clearAndHideSearch() {
    // Lowered before setQuery, whose single changed() then announces both the hidden bar and the
    // empty query.
    _searchShown = false;
    setQuery(QString());
}

// The new state that _state.toggle returns picks the callback, which runs after changed().
void AddsSheetModel::toggle(const QString& id) {
    const bool on = _state.toggle(id);
    Q_EMIT changed();
    (on ? _onAdd : _onRemove)(id);
}

void AddsSheetModel::clearAll() {
    // A copy, because the toggles below change the selection and the removal loop still needs the
    // ids.
    const QStringList ids = _state.selectedIds();
    for (const QString& id : ids) _state.toggle(id);
    Q_EMIT changed();
    // Ids of add-ons no longer in the list come off the line too.
    for (const QString& id : ids) _onRemove(id);
}

// The bounds are exclusive: a width of 1100 gives 6 columns, 1101 gives 7, and 380 or less gives
// 3.
int AddsSheetModel::columnsFor(double windowWidth) {
    if (windowWidth > 1100) return 7;
    if (windowWidth > 800) return 6;
    if (windowWidth > 560) return 5;
    if (windowWidth > 380) return 4;
    return 3;
}

// ---- fees

FeesSheetModel::FeesSheetModel(const std::vector<FeeDefinition>& applied, FeeHelper& helper, QObject* parent)
    : QObject(parent), _state(applied), _helper(helper) {}

void FeesSheetModel::load() {
    try {
        _state.load(_helper);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Failed to load fees: ") + QString::fromUtf8(e.what());
    }
    Q_EMIT changed();
}

void FeesSheetModel::toggle(const QString& id) {
    // fees() hands out an empty id for a definition without one; such a row cannot be picked.
    if (id.isEmpty()) return;
    _state.toggle(id);
    Q_EMIT changed();
}

// A percent of 2.5 on net sales reads "2.50% × Sales (net)". A mode other than the two percent
// ones falls through to the fixed amount, such as "3.00".
QString FeesSheetModel::describeMode(const FeeDefinition& fee) {
    const QString percent = QString::number(fee.percent, 'f', 2) + QStringLiteral("% × ");
    if (fee.calcMode == QLatin1String("percentOfNet")) return percent + logicText("salesNet", QStringLiteral("Sales (net)"));
    if (fee.calcMode == QLatin1String("percentOfGross"))
        return percent + logicText("salesGross", QStringLiteral("Sales (gross)"));
    return QString::number(fee.fixedAmount, 'f', 2);
}

QVariantList FeesSheetModel::tags(const FeeDefinition& fee) {
    QVariantList marks;
    auto mark = [&](const QString& label, QRgb colour) {
        // The colours carry no alpha byte; QColor built from a QRgb ignores alpha and is opaque.
        marks << QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("colour"), QColor(colour)}};
    };
    if (fee.taxable) mark(logicText("taxable", QStringLiteral("Taxable")), 0x0EA5E9);
    if (fee.isDiscount) mark(logicText("discount", QStringLiteral("Discount")), 0xF59E0B);
    if (fee.autoApply) mark(QStringLiteral("auto"), 0x8B5CF6);
    return marks;
}

QVariantList FeesSheetModel::fees() const {
    QVariantList list;
    for (const FeeDefinition& fee : _state.loaded()) {
        const QString id = fee.id.value_or(QString());
        list << QVariantMap{{QStringLiteral("id"), id},
                            {QStringLiteral("name"), fee.displayName()},
                            {QStringLiteral("description"), describeMode(fee)},
                            {QStringLiteral("tags"), tags(fee)},
                            {QStringLiteral("picked"), !id.isEmpty() && _state.isPicked(id)}};
    }
    return list;
}

// ---- print choice

void PrintChoiceModel::choose(const QString& option) {
    // Only "saveOnly" makes the last value false, so "printOnly" and "saveAndPrint" give the same
    // result. Until a choice is made, result() stays empty.
    _result = TransactionResult{0, 0.0, option != QLatin1String("saveOnly")};
}

}  // namespace korvi
