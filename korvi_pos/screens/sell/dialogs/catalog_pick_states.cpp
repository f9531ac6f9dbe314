/*
 * Keeps the choices behind the register's unit, add-on, fee and search dialogs. The unit, add-on
 * and fee states hold a choice beside a list and hand it back when asked. In the search, typing
 * restarts a pause timer whose end leads to performSearch(), which gives the trimmed text to a
 * replaceable runner and takes the answer through callbacks. A generation counter, raised by
 * searching and by clearing, decides whether an answer still counts. The cards and select() both
 * go by shown(), so a card's index fits the list it came from.
 */
#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/utils/number_helpers.h"
#include "korvi_shared/sales/fee_helper.h"
#include "korvi_shared/catalog/item_helper.h"

#include <QDebug>

#include <algorithm>

namespace korvi {

// ---- units

UnitSelectionState::UnitSelectionState(const Item& item) : _units(item.units), _selected(item.units.empty() ? -1 : 0) {}

// _selected is -1 for an item without units and otherwise a valid index. An index out of range is
// ignored and the earlier choice stands; confirm() relies on this when it checks only for a
// negative value.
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
    // Without this call the sheet would open empty, because _shown is filled only by
    // filterAndSort().
    filterAndSort();
}

QString AddsSheetState::displayName(const Item& item) { return item.displayName(); }

void AddsSheetState::setQuery(const QString& query) {
    _query = query;
    filterAndSort();
}

// A newly chosen id goes to the end, after those the line already had. removeAll also takes out
// repeats, so one toggle switches an add-on off even if the line listed it twice.
bool AddsSheetState::toggle(const QString& id) {
    const bool on = !_selected.contains(id);
    if (on) _selected.append(id);
    else _selected.removeAll(id);
    filterAndSort();
    return on;
}

// Starts from the full _adds list each time, so shortening the query brings entries back. A chosen
// add-on that does not match leaves _shown but stays in _selected. Equal names keep their order
// from _adds, as the sort is stable.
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
    // The set tracks fees by id, so one without an id cannot be held here and is skipped in
    // confirm() too.
    for (const FeeDefinition& fee : applied)
        if (fee.id && !fee.id->isEmpty()) _picked.insert(*fee.id);
}

void FeesSheetState::load(FeeHelper& fees) {
    _loaded = fees.findFees();
    _loading = false;
}

// remove() answers whether the id was in the set; a miss means it was not picked yet and has to go
// in.
void FeesSheetState::toggle(const QString& id) {
    if (!_picked.remove(id)) _picked.insert(id);
}

// A pick that matches no loaded definition is left out, so the answer can be shorter than
// pickedCount(), and it is empty before load() has run.
std::vector<FeeDefinition> FeesSheetState::confirm() const {
    std::vector<FeeDefinition> chosen;
    for (const FeeDefinition& fee : _loaded)
        if (fee.id && _picked.contains(*fee.id)) chosen.push_back(fee);
    return chosen;
}

// ---- searches

CatalogSearchState::CatalogSearchState(Kind kind, ItemHelper& items, QObject* parent)
    : QObject(parent), _kind(kind), _items(items) {
    // Fires once per pause: keystrokes at 0, 200 and 400 ms lead to one search at about 700 ms.
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] {
        // performSearch() returns early on blank text, so going back to the preloaded list has to
        // happen here.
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
    // This default runner answers before it returns, so the callbacks run inside the _runner call.
    // An exception from the query becomes a call to failed.
    _runner = [this](QString trimmed, std::function<void(std::vector<Item>)> done, std::function<void(QString)> failed) {
        try {
            done(query(trimmed));
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
    };
}

// A failed load is only logged: the earlier list stays, and changed() is emitted either way.
void CatalogSearchState::loadPreloaded() {
    Json filter = Json::object();
    try {
        if (_kind != Kind::Service) {
            // The newest goods: walked from the end of the id index ("+" keeps the type index out,
            // which would sort every item of the catalogue for ten of them).
            filter["+type = ?"] = Json::array({typeName().toStdString()});
            _preloaded = _items.findItems(filter, {.limit = 10, .offset = std::nullopt, .orderBy = QStringLiteral("id DESC")});
        } else {
            filter["type = ?"] = Json::array({typeName().toStdString()});
            _preloaded = _items.findItems(filter, {.limit = 15, .offset = std::nullopt, .orderBy = QStringLiteral("name ASC")});
        }
    } catch (const std::exception& e) {
        qInfo().noquote() << (_kind != Kind::Service ? QStringLiteral("Failed to load recent items: ")
                                                  : QStringLiteral("Failed to load popular services: "))
                                 + QString::fromUtf8(e.what());
    }
    Q_EMIT changed();
}

// The arguments fill the question marks in order. The parentheses matter because AND binds tighter
// than OR: without them a service with a matching category would turn up among the goods. The
// barcode is compared whole with the trimmed text, so part of one does not match.
CatalogSearchState::Query CatalogSearchState::queryFor(Kind kind, const QString& trimmed) {
    const QString like = QString::fromStdString(helpers::likeContains(trimmed));
    const QString nameOrCategory = QStringLiteral("name LIKE ? ESCAPE '\\' OR categoryName LIKE ? ESCAPE '\\'");
    // Goods oldest first (ids begin with their creation time), services by name.
    if (kind != Kind::PurchaseItem)
        return {QStringLiteral("type = ? AND (") + nameOrCategory + QLatin1Char(')'),
                {kind == Kind::Item ? QStringLiteral("item") : QStringLiteral("service"), like, like},
                kMaxResults,
                kind == Kind::Item ? QStringLiteral("id ASC") : QStringLiteral("name ASC")};
    // A supplier's invoice is read off by its barcodes as often as by its names.
    return {QStringLiteral("type = ? AND (") + nameOrCategory +
                QStringLiteral(" OR id IN (SELECT item FROM item_units WHERE serialNo = ?))"),
            {QStringLiteral("item"), like, like, trimmed},
            kMaxResults,
            QStringLiteral("id ASC")};
}

std::vector<Item> CatalogSearchState::query(const QString& trimmed) const {
    const Query q = queryFor(_kind, trimmed);
    Json args = Json::array();
    for (const QString& a : q.args) args.push_back(a.toStdString());
    Json filter = Json::object();
    filter[q.where.toStdString()] = args;
    return _items.findItems(filter, {.limit = q.limit, .offset = std::nullopt, .orderBy = q.orderBy});
}

// For the name "Tea Iced tea" and the query "tea" the ranges are (0, 3) and (9, 3). For "aaa" and
// "aa" only (0, 2) is found, as the scan goes on at 2.
QList<QPair<int, int>> CatalogSearchState::highlightRanges(const QString& name, const QString& query) {
    QList<QPair<int, int>> ranges;
    // An empty query would match without moving `from` on, and the loop would not end.
    if (query.isEmpty()) return ranges;
    int from = 0;
    while (from <= name.size()) {
        const int at = name.indexOf(query, from, Qt::CaseInsensitive);
        if (at < 0) break;
        ranges.append({at, int(query.size())});
        from = at + int(query.size());
    }
    return ranges;
}

// Each piece is cut from the raw name and then escaped. Escaping the whole name first would shift
// the offsets and let a query match inside an escape sequence.
QString CatalogSearchState::highlightedHtml(const QString& name, const QString& query, const QString& tint) {
    QString html;
    int at = 0;
    for (const auto& [start, length] : highlightRanges(name, query)) {
        html += name.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"font-weight:bold;background-color:%1\">").arg(tint)
                + name.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        at = start + length;
    }
    return html + name.mid(at).toHtmlEscaped();
}

QVariantList CatalogSearchState::cards() const {
    QVariantList list;
    const QString tint = QStringLiteral("rgba(21,101,192,0.3)");
    // Price and badge go by the first unit: an item with three units shows that unit's price and a
    // badge of "+2". The highlight uses the text as typed now, even while the list still belongs
    // to an earlier query.
    for (const Item& item : shown()) {
        const int units = int(item.units.size());
        list << QVariantMap{
            {QStringLiteral("nameHtml"), highlightedHtml(AddsSheetState::displayName(item), _query, tint)},
            {QStringLiteral("categoryName"), item.categoryName.value_or(QString())},
            {QStringLiteral("stockText"),
             logicText("stock", QStringLiteral("Stock")) + QStringLiteral(": ") + QString::number(item.qty, 'f', 2)},
            {QStringLiteral("priceText"), units > 0 ? formatCurrency(_kind == Kind::PurchaseItem ? item.units.front().purchasePrice
                                                                                                 : item.units.front().price)
                                                    : QString()},
            {QStringLiteral("moreUnitsText"), units > 1 ? QStringLiteral("+%1 ").arg(units - 1) + logicText("moreUnits", QStringLiteral("more units"))
                                                        : QString()},
            {QStringLiteral("image"), item.image.value_or(QString())}};
    }
    return list;
}

void CatalogSearchState::clearSearch() {
    _query.clear();
    // Makes the callbacks of a running search return without effect; its answer would otherwise
    // refill the list.
    ++_generation;
    _searched = false;
    _loading = false;
    _results.clear();
    Q_EMIT changed();
}

bool CatalogSearchState::select(int index) {
    const auto& list = shown();
    if (index < 0 || size_t(index) >= list.size()) return false;
    // A copy, so the choice outlives a later change of the list. A refused index leaves the
    // earlier choice in place.
    _selected = list[size_t(index)];
    return true;
}

void CatalogSearchState::onSearchChanged(const QString& text) {
    _query = text;
    _debounce.start();
    Q_EMIT changed();
}

void CatalogSearchState::performSearch() {
    // Enter may come during the pause; a timer left running would repeat the same search.
    _debounce.stop();
    const QString trimmed = _query.trimmed();
    if (trimmed.isEmpty()) return;
    // Taken before the runner is called, since the answer may arrive inside that call. If search 5
    // starts while 4 is out, the answer to 4 finds 5 here and is dropped, and so is its error.
    const quint64 mine = ++_generation;
    _loading = true;
    // From here shown() gives _results, which until the answer comes are those of the previous
    // search, or empty on the first.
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
