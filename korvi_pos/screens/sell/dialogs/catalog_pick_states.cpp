#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"

#include "korvi_shared/models/record_forms.h"
#include "korvi_shared/services/helpers/fee_helper.h"
#include "korvi_shared/services/helpers/item_helper.h"

#include <QDebug>

#include <algorithm>

namespace korvi {

// ---- units

UnitSelectionState::UnitSelectionState(const Item& item) : _units(item.units), _selected(item.units.empty() ? -1 : 0) {}

void UnitSelectionState::select(int index) {
    if (index >= 0 && size_t(index) < _units.size()) _selected = index;
}

std::optional<ItemUnit> UnitSelectionState::confirm() const {
    if (_selected < 0) return std::nullopt;
    return _units[size_t(_selected)];
}

// ---- add-ons

AddsSheetState::AddsSheetState(const SellItem& line, std::vector<Item> adds)
    : _adds(std::move(adds)), _selected(line.extras) {
    filterAndSort();
}

QString AddsSheetState::displayName(const Item& item) {
    return forms::localisedName(item.name, item.nameEn, forms::ArabicCodes::ArabicAndUrdu, forms::EnglishName::NonEmpty);
}

void AddsSheetState::setQuery(const QString& query) {
    _query = query;
    filterAndSort();
}

bool AddsSheetState::toggle(const QString& id) {
    const bool on = !_selected.contains(id);
    if (on) _selected.append(id);
    else _selected.removeAll(id);
    filterAndSort();
    return on;
}

void AddsSheetState::filterAndSort() {
    const QString needle = _query.toLower();
    _shown.clear();
    for (const Item& add : _adds)
        if (needle.isEmpty() || displayName(add).toLower().contains(needle)) _shown.push_back(add);
    // By character code: upper-case Latin before lower-case.
    std::stable_sort(_shown.begin(), _shown.end(),
                     [](const Item& a, const Item& b) { return displayName(a) < displayName(b); });
}

// ---- fees

FeesSheetState::FeesSheetState(const std::vector<FeeDefinition>& applied) {
    for (const FeeDefinition& fee : applied)
        if (fee.id && !fee.id->isEmpty()) _picked.insert(*fee.id);
}

void FeesSheetState::load(FeeHelper& fees) {
    _loaded = fees.findFees();
    _loading = false;
}

void FeesSheetState::toggle(const QString& id) {
    if (!_picked.remove(id)) _picked.insert(id);
}

std::vector<FeeDefinition> FeesSheetState::confirm() const {
    std::vector<FeeDefinition> chosen;
    for (const FeeDefinition& fee : _loaded)
        if (fee.id && _picked.contains(*fee.id)) chosen.push_back(fee);
    return chosen;
}

// ---- searches

CatalogSearchState::CatalogSearchState(Kind kind, ItemHelper& items, QObject* parent)
    : QObject(parent), _kind(kind), _items(items) {
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] {
        if (!_query.isEmpty()) {
            performSearch();
            return;
        }
        ++_generation;  // an answer still on its way belongs to a query the cashier deleted
        _searched = false;
        _loading = false;
        _results.clear();
        Q_EMIT changed();
    });
    _runner = [this](QString trimmed, std::function<void(std::vector<Item>)> done, std::function<void(QString)> failed) {
        try {
            done(query(trimmed));
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
    };
}

void CatalogSearchState::loadPreloaded() {
    Json filter = Json::object();
    filter["type = ?"] = Json::array({typeName().toStdString()});
    try {
        if (_kind == Kind::Item)
            _preloaded = _items.findItems(filter, {.limit = 10, .offset = std::nullopt, .orderBy = QStringLiteral("id DESC")});
        else
            _preloaded = _items.findItems(filter, {.limit = 15, .offset = std::nullopt, .orderBy = QStringLiteral("name ASC")});
    } catch (const std::exception& e) {
        qInfo().noquote() << (_kind == Kind::Item ? QStringLiteral("Failed to load recent items: ")
                                                  : QStringLiteral("Failed to load popular services: "))
                                 + QString::fromUtf8(e.what());
    }
    Q_EMIT changed();
}

std::vector<Item> CatalogSearchState::query(const QString& trimmed) const {
    Json filter = Json::object();
    const std::string like = "%" + trimmed.toStdString() + "%";
    filter["type = ? AND (name LIKE ? OR categoryName LIKE ?)"] = Json::array({typeName().toStdString(), like, like});
    return _items.findItems(filter, {.limit = kMaxResults, .offset = std::nullopt, .orderBy = QStringLiteral("name ASC")});
}

void CatalogSearchState::onSearchChanged(const QString& text) {
    _query = text;
    _debounce.start();
    Q_EMIT changed();
}

void CatalogSearchState::performSearch() {
    _debounce.stop();
    const QString trimmed = _query.trimmed();
    if (trimmed.isEmpty()) return;
    const quint64 mine = ++_generation;
    _loading = true;
    _searched = true;
    Q_EMIT changed();
    _runner(
        trimmed,
        [this, mine](std::vector<Item> found) {
            if (mine != _generation) return;
            _results = std::move(found);
            _loading = false;
            Q_EMIT changed();
        },
        [this, mine](QString error) {
            if (mine != _generation) return;
            _loading = false;
            _results.clear();
            Q_EMIT changed();
            Q_EMIT errorMessage(QStringLiteral("Search failed: ") + error);
        });
}

}  // namespace korvi
