/*
 * Turns items, sales and purchases in a range of days into figures per unit, item and category,
 * then into ratings, alerts and a health score. MovementSet flattens documents into lines with
 * numbered texts, and an index hands each item its own lines. Flows per unit are converted to
 * primary units and summed into the item, and items feed their category and the totals. Category
 * turnover and margin hold plain sums during the item loop and become ratios after it, so
 * analytics must come last.
 */
#include "korvi_shared/reports/inventory_figures.h"

#include "korvi_shared/purchases/buy.h"
#include "korvi_shared/sales/sell.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace korvi::reports {
namespace {

// Without an English name the name stands alone, with no trailing separator.
QString bilingual(const QString& name, const QString& nameEn) {
    return nameEn.isEmpty() ? name : name + QStringLiteral(" / ") + nameEn;
}

// First row of a scale that holds; a NaN holds none.
struct Step {
    // The first row that holds wins, so the order of rows matters: bounds fall in a scale read by
    // atLeast and rise in one read by atMost. In any other order a wide row would hide the
    // stricter ones after it.
    double bound;
    int points;
};
// On the margin scale 50, 30, 20, a value of 35 fails the first row and earns the points of the
// second. A value below the last bound earns 0.
template <size_t N>
int atLeast(double value, const Step (&scale)[N]) {
    for (const Step& step : scale)
        if (value >= step.bound) return step.points;
    return 0;
}
// On the days scale 30, 60, 90, a value of 45 earns the points of the 60 row. A value above the
// last bound earns 0.
template <size_t N>
int atMost(double value, const Step (&scale)[N]) {
    for (const Step& step : scale)
        if (value <= step.bound) return step.points;
    return 0;
}

// The lowest of the prices above 0 seen so far (0 while none).
void keepLowestPositive(double& lowest, double price) {
    // Zero stands for "none yet", so the first price must replace it; a plain minimum would stay
    // at 0 for good.
    if (price > 0) lowest = lowest > 0 ? std::min(lowest, price) : price;
}

// A bottom that is zero, negative or NaN gives 0, so an item with negative stock gets a turnover
// of 0 and not a negative rate.
double quotient(double top, double bottom) { return bottom > 0 ? top / bottom : 0; }

// The distinct ids of the items reported on, numbered: lines are indexed against these only.
class ItemKeys {
public:
    // Items that share an id share a key and so see the same lines. An item without an id gets -1
    // and can be matched by name only.
    explicit ItemKeys(const std::vector<Item>& items) {
        _keys.reserve(qsizetype(items.size()));
        _ofItem.reserve(items.size());
        for (const Item& item : items) {
            int key = -1;
            if (item.id && !item.id->isEmpty()) {
                const auto found = _keys.constFind(*item.id);
                // The size is read before the insert takes place, so the keys run 0, 1, 2 without
                // gaps and can serve as array positions.
                key = found != _keys.constEnd() ? *found : *_keys.insert(*item.id, int(_keys.size()));
            }
            _ofItem.push_back(key);
        }
    }
    int count() const { return int(_keys.size()); }
    // -1 for an id that no item carries.
    int keyOf(const QString& id) const { return id.isEmpty() ? -1 : _keys.value(id, -1); }
    // The key of the request's item at `index`.
    int keyOfItem(size_t index) const { return _ofItem[index]; }

private:
    QHash<QString, int> _keys;
    std::vector<int> _ofItem;
};

// Indices of the lines that belong to one item: by its id, or by name for lines without one. The
// lines of each id sit side by side in one array, in the set's order.
class LineIndex {
public:
    // A counting sort: the first pass counts the lines of each key, the running sum turns counts
    // into start positions, and the second pass puts line numbers in place. With 2 lines for key 0
    // and 3 for key 1, _start goes from {0, 2, 3} to {0, 2, 5}.
    LineIndex(const MovementSet& set, const ItemKeys& keys) : _set(set), _start(size_t(keys.count()) + 1, 0) {
        // Each distinct id is looked up once.
        constexpr int kUnresolved = -2;
        // Remembers the key for each text number. -2 means not looked up yet, and -1 means looked
        // up but carried by no item, so unknown ids are not searched again either.
        std::vector<int> keyOfText(set.texts.size(), kUnresolved), keyOfLine(set.lines.size(), -1);
        for (size_t i = 0; i < set.lines.size(); ++i) {
            const MovementLine& line = set.lines[i];
            // Text number 0 is the empty text, so any other number means that the line names its
            // item by id. Such a line never reaches the name index, even when its id belongs to no
            // item.
            if (line.item != 0) {
                int& key = keyOfText[size_t(line.item)];
                if (key == kUnresolved) key = keys.keyOf(set.text(line.item));
                keyOfLine[i] = key;
                // Counted one slot too far on purpose, so that after the running sum slot k holds
                // where key k begins.
                if (key >= 0) ++_start[size_t(key) + 1];
                continue;
            }
            if (line.name != 0) _byName[set.text(line.name)].push_back(int(i));
            // Equal texts have equal numbers, so comparing numbers is enough to avoid filing a
            // line twice under one name.
            if (line.nameEn != 0 && line.nameEn != line.name) _byName[set.text(line.nameEn)].push_back(int(i));
        }
        for (size_t k = 1; k < _start.size(); ++k) _start[k] += _start[k - 1];
        _byId.resize(size_t(_start.back()));
        // A copy is used as the write positions, because _start itself must keep the beginnings
        // for linesOf. Lines are visited in order, so each group comes out ascending.
        std::vector<int> next(_start.begin(), _start.end() - 1);
        for (size_t i = 0; i < keyOfLine.size(); ++i)
            if (keyOfLine[i] >= 0) _byId[size_t(next[size_t(keyOfLine[i])]++)] = int(i);
    }

    // The item's lines in the set's order, each document's lines side by side; `key` is the
    // item's from ItemKeys. `out` is reused from item to item.
    void linesOf(const Item& item, int key, std::vector<int>& out) const {
        // Clearing keeps the vector's capacity, so a buffer passed again for the next item seldom
        // has to allocate.
        out.clear();
        if (key >= 0) out.assign(_byId.begin() + _start[size_t(key)], _byId.begin() + _start[size_t(key) + 1]);
        // Remembers how many lines came by id. These are already ordered and distinct, so the sort
        // below runs only when a name lookup has added something.
        const size_t named = out.size();
        append(item.name, out);
        const QString nameEn = item.nameEn.value_or(QString());
        if (!nameEn.isEmpty() && nameEn != item.name) append(nameEn, out);
        if (out.size() > named) {
            std::sort(out.begin(), out.end());
            // A line can be found under both the item's name and its English name; left in twice,
            // its quantity and value would count double.
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
        // The per-document figures need each document's lines side by side.
        const auto byDocument = [this](int a, int b) { return _set.lines[size_t(a)].document < _set.lines[size_t(b)].document; };
        // Sets filled through add() already run in document order, and the check then spares the
        // sort. The sort is stable so that lines within a document keep their order.
        if (!std::is_sorted(out.begin(), out.end(), byDocument)) std::stable_sort(out.begin(), out.end(), byDocument);
    }

private:
    void append(const QString& name, std::vector<int>& out) const {
        if (name.isEmpty() || _byName.isEmpty()) return;
        const auto it = _byName.constFind(name);
        if (it != _byName.constEnd()) out.insert(out.end(), it->begin(), it->end());
    }

    // Held by reference: the set must outlive the index, and its lines must not be changed or
    // reordered while the index is in use.
    const MovementSet& _set;
    std::vector<int> _start, _byId;  // the lines of key k: _byId[_start[k] .. _start[k + 1])
    QHash<QString, std::vector<int>> _byName;
};

// The figures of one item's lines in one unit (or all units when `unit` is null).
struct Flow {
    // The count and the price range come from Counted documents only, while the sums also take in
    // price notes and reversals. The prices are averages per document, and 0 means that none was
    // found.
    int count = 0;
    double qty = 0, value = 0, tax = 0, maxPrice = 0, minPrice = 0;
};

// The set's number of a unit id among the lines (a set keeps each text once), or -1 when none
// of them carries it.
int unitNumberAmong(const MovementSet& set, const std::vector<int>& lines, const QString& unit) {
    // Starts at a value that no text number has. Neighbouring lines often share a unit, so a run
    // of equal numbers costs one text comparison; the caller can then compare numbers alone.
    int checked = -1;
    for (int index : lines) {
        const int number = set.lines[size_t(index)].unit;
        if (number == checked) continue;
        if (set.text(number) == unit) return number;
        checked = number;
    }
    return -1;
}

// Relies on each document's lines being side by side, as linesOf leaves them: a document is closed
// when the next one begins, so scattered lines would count it more than once.
Flow flowOf(const MovementSet& set, const std::vector<int>& lines, const std::vector<char>& inWindow,
            const QString& unitId) {
    Flow flow;
    const int unit = unitNumberAmong(set, lines, unitId);
    if (unit < 0) return flow;
    int document = -1;
    double docQty = 0, docValue = 0;
    // The price of a document is its average for this unit: 2 at 10 and 3 at 12 give 56 / 5 =
    // 11.2, and that figure competes for highest and lowest. A document without a positive price
    // still counts as a document.
    auto closeDocument = [&] {
        if (document < 0) return;
        ++flow.count;
        const double price = docQty > 0 ? docValue / docQty : 0;
        if (price > 0) {
            flow.maxPrice = std::max(flow.maxPrice, price);
            keepLowestPositive(flow.minPrice, price);
        }
    };
    for (int index : lines) {
        const MovementLine& line = set.lines[size_t(index)];
        if (line.unit != unit || !inWindow[size_t(line.document)]) continue;
        // Both price and tax of a line are per unit, so each is multiplied by the quantity.
        const double value = line.qty * line.price, tax = line.qty * line.tax;
        switch (set.documents[size_t(line.document)].effect) {
        case LineEffect::Counted:
            // A new document starts here: the one before is settled first, and then its sums are
            // cleared.
            if (line.document != document) {
                closeDocument();
                document = line.document;
                docQty = docValue = 0;
            }
            docQty += line.qty;
            docValue += value;
            flow.qty += line.qty;
            flow.value += value;
            flow.tax += tax;
            break;
        // A price note changes what the goods sold for but moves no goods, so the quantity, the
        // count and the price range stay as they are.
        case LineEffect::PriceRaise:
            flow.value += value;
            flow.tax += tax;
            break;
        case LineEffect::PriceCut:
            flow.value -= value;
            flow.tax -= tax;
            break;
        // Goods sent back lower quantity, value and tax, but do not count as a purchase and do not
        // touch the highest and lowest price.
        case LineEffect::Reversal:
            flow.qty -= line.qty;
            flow.value -= value;
            flow.tax -= tax;
            break;
        }
    }
    // No later line closes the last document, so without this call it would be missing from the
    // count and the prices.
    closeDocument();
    return flow;
}

// Counted documents (sales, returns, purchases) holding at least one of the lines.
int documentsOf(const MovementSet& set, const std::vector<int>& lines, const std::vector<char>& inWindow) {
    // Comparing with the last document is enough because its lines are side by side. An item sold
    // as box and as piece on one invoice counts once here but once in each unit's breakdown, so
    // the unit counts may add up to more.
    int count = 0, last = -1;
    for (int index : lines) {
        const int document = set.lines[size_t(index)].document;
        if (document == last || !inWindow[size_t(document)]) continue;
        if (set.documents[size_t(document)].effect != LineEffect::Counted) continue;
        last = document;
        ++count;
    }
    return count;
}

// One flag per document, so the loops over lines need an index and no date comparison. The end is
// exclusive: a document stamped exactly at endExclusive is out.
std::vector<char> windowOf(const MovementSet& set, const DateTime& start, const DateTime& endExclusive) {
    std::vector<char> in(set.documents.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = set.documents[i].createdAt >= start && set.documents[i].createdAt < endExclusive;
    return in;
}

// If no unit matches the item's primary id, the first unit stands in; the result is null only for
// an item without units. The pointer refers into the item.
const ItemUnit* primaryUnitOf(const Item& item) {
    for (const ItemUnit& unit : item.units)
        if (unit.id && *unit.id == item.unit) return &unit;
    return item.units.empty() ? nullptr : &item.units.front();
}

// A factor that is zero, negative or NaN is taken as 1, so callers can divide by the result.
double factorOf(const ItemUnit& unit) { return unit.qty > 0 ? unit.qty : 1; }

// Per primary unit: Σ(qty × price) ÷ Σ(qty × factor); purchase returns count against.
double unitCost(const Item& item, const MovementSet& purchases, const std::vector<int>& lines,
                const std::vector<char>& inWindow, int purchasesCount) {
    const double fallback = item.price.value_or(0);
    // Returns are not part of purchasesCount, so a period that holds only returns also falls back
    // to the item's price.
    if (purchasesCount == 0) return fallback;
    // An item has a handful of units: a walk beats a hash. The last unit of an id counts.
    const auto factorOfLine = [&item](const QString& unitId) {
        // Walking from the end makes the last unit with a given id win. A unit id the item does
        // not have counts with factor 1.
        for (auto unit = item.units.rbegin(); unit != item.units.rend(); ++unit)
            if (unit->id && *unit->id == unitId) return factorOf(*unit);
        return 1.0;
    };
    double value = 0, qty = 0;
    for (int index : lines) {
        const MovementLine& line = purchases.lines[size_t(index)];
        if (!inWindow[size_t(line.document)]) continue;
        const double sign = purchases.documents[size_t(line.document)].effect == LineEffect::Reversal ? -1 : 1;
        // 2 boxes of 12 at 60 and a return of 4 pieces at 5 give (120 − 20) / (24 − 4) = 5 per
        // piece.
        value += sign * line.qty * line.price;
        qty += sign * line.qty * factorOfLine(purchases.text(line.unit));
    }
    // When returns cancel or exceed the purchases there is no meaningful average, so the item's
    // price is used.
    return qty > 0 ? value / qty : fallback;
}

// The first ten kept items by key, ties in the items' order (a stable sort cut to ten, without
// sorting all of them).
std::vector<ItemReportRef> topTen(const std::vector<ItemReportRef>& items, bool (*keep)(const InventoryItemReport&),
                                  double (*key)(const InventoryItemReport&), bool highestFirst) {
    // Keys are computed once and kept with the item's position, which serves to break ties and to
    // find the report again.
    struct Candidate {
        double key;
        size_t at;
    };
    std::vector<Candidate> kept;
    for (size_t i = 0; i < items.size(); ++i)
        if (keep(*items[i])) kept.push_back({key(*items[i]), i});
    // NaN is dealt with first, because an ordering in which NaN is neither before nor after
    // anything breaks the rules of sorting. The position decides between equal keys, since
    // std::partial_sort does not keep their order by itself.
    const auto before = [highestFirst](const Candidate& a, const Candidate& b) {
        const double x = a.key, y = b.key;  // a NaN key goes last
        const bool xNaN = std::isnan(x), yNaN = std::isnan(y);
        if (xNaN || yNaN) return xNaN == yNaN ? a.at < b.at : yNaN;
        if (x != y) return highestFirst ? x > y : x < y;
        return a.at < b.at;
    };
    // With fewer than ten kept items the sort must stop at their number, or it would run past the
    // end.
    const size_t n = std::min<size_t>(kept.size(), 10);
    std::partial_sort(kept.begin(), kept.begin() + std::ptrdiff_t(n), kept.end(), before);
    std::vector<ItemReportRef> out;
    out.reserve(n);
    // The references point to the same reports as the full list; nothing is recomputed for the
    // short one.
    for (size_t i = 0; i < n; ++i) out.push_back(items[kept[i].at]);
    return out;
}

}  // namespace

// Any type other than the two notes counts as a full movement of goods.
LineEffect MovementSet::saleEffect(const QString& type) {
    if (type == QLatin1String("CreditNote")) return LineEffect::PriceCut;
    if (type == QLatin1String("DebitNote")) return LineEffect::PriceRaise;
    return LineEffect::Counted;
}

LineEffect MovementSet::purchaseEffect(const QString& type) {
    return type == QLatin1String("Return") ? LineEffect::Reversal : LineEffect::Counted;
}

// Number 0 is reserved for the empty text, so slot 0 of texts must not hold a real one. The caller
// may store the number and compare it in place of the text.
int MovementSet::textNumber(const QString& text) {
    if (text.isEmpty()) return 0;
    // Catches up with texts that were put into the list without passing through here. With 5 slots
    // and 2 numbers known, slots 3 and 4 are entered now. The arithmetic holds only while each
    // text appears once.
    for (int n = int(_numbers.size()) + 1; n < int(texts.size()); ++n) _numbers.insert(texts[size_t(n)], n);
    const auto found = _numbers.constFind(text);
    if (found != _numbers.constEnd()) return *found;
    texts.push_back(text);
    return *_numbers.insert(text, int(texts.size()) - 1);
}

void MovementSet::add(const Sell& sale) {
    // The position in documents is the document's number, so documents must not be removed or
    // reordered once lines refer to them.
    const int document = int(documents.size());
    documents.push_back({sale.createdAt, saleEffect(sale.type)});
    for (const SellItem& line : sale.items)
        lines.push_back({document, textNumber(line.item), textNumber(line.name),
                         textNumber(line.nameEn.value_or(QString())), textNumber(line.unit), line.qty, line.price,
                         line.tax});
}

void MovementSet::add(const Buy& purchase) {
    const int document = int(documents.size());
    documents.push_back({purchase.createdAt, purchaseEffect(purchase.type), purchase.discount});
    // Marks where this purchase's lines begin. Only these may be discounted below, since earlier
    // lines already had their share taken off.
    const size_t first = lines.size();
    for (const BuyItem& line : purchase.items)
        lines.push_back({document, textNumber(line.item), textNumber(line.name),
                         textNumber(line.nameEn.value_or(QString())), textNumber(line.unit), line.qty, line.price,
                         line.tax});
    // The subtotal needs all the lines of the purchase, so this runs after the last one has been
    // added.
    spreadDiscounts(first);
}

void MovementSet::spreadDiscounts(size_t firstLine) {
    // All subtotals are complete before a price is touched; reading them while prices change would
    // give later lines a different share.
    std::vector<double> subtotal(documents.size(), 0.0);
    for (size_t i = firstLine; i < lines.size(); ++i) subtotal[size_t(lines[i].document)] += lines[i].qty * lines[i].price;
    for (size_t i = firstLine; i < lines.size(); ++i) {
        MovementLine& line = lines[i];
        const double discount = std::abs(documents[size_t(line.document)].discount), base = subtotal[size_t(line.document)];
        // Lines of 60 and 40 with a discount of 10 are scaled by 0.9 to 54 and 36. The absolute
        // value serves returns, whose discount is stored negative, and a discount above the
        // subtotal brings prices to 0 and not below.
        if (discount > 0 && base > 0) line.price *= std::max(0.0, base - discount) / base;
    }
}

// Three scales add up to at most 40 + 35 + 25 = 100. A turnover of 1.2, a margin of 32 and 45 days
// of stock earn 30 + 28 + 20 = 78, which is "Good". A negative margin earns nothing.
QString EnhancedInventoryUtils::itemPerformanceRating(double turnover, double margin, double stockDays) {
    static constexpr Step kTurnover[] = {{2, 40}, {1, 30}, {0.5, 20}, {0.1, 10}};
    static constexpr Step kMargin[] = {{50, 35}, {30, 28}, {20, 21}, {10, 14}, {0, 7}};
    static constexpr Step kDays[] = {{30, 25}, {60, 20}, {90, 15}, {180, 10}, {365, 5}};
    const int points = atLeast(turnover, kTurnover) + atLeast(margin, kMargin) + atMost(stockDays, kDays);
    if (points >= 85) return QStringLiteral("Excellent");
    if (points >= 70) return QStringLiteral("Good");
    if (points >= 50) return QStringLiteral("Average");
    if (points >= 30) return QStringLiteral("Poor");
    return QStringLiteral("Critical");
}

// The pieces of advice add up, except that too much and too little stock exclude each other. The
// satisfactory message appears only when no test has spoken.
QStringList EnhancedInventoryUtils::itemRecommendations(double turnover, double margin, double stockDays,
                                                        double qty) {
    QStringList out;
    if (turnover < 0.1) out << QStringLiteral("Low turnover rate - Consider promotional activities");
    if (margin < 10) out << QStringLiteral("Low profit margin - Review pricing strategy");
    if (stockDays > 180)
        out << QStringLiteral("Overstocked - Reduce inventory levels");
    else if (stockDays < 7)
        out << QStringLiteral("Low stock - Consider reordering");
    if (qty == 0) out << QStringLiteral("Out of stock - Immediate reorder required");
    if (out.isEmpty()) out << QStringLiteral("Performance is satisfactory");
    return out;
}

// At most 35 + 35 + 30 = 100. A turnover of 1.2, a margin of 22 and a share of 12 percent earn 25
// + 25 + 20 = 70, which is "Strong".
QString EnhancedInventoryUtils::categoryRating(double turnover, double margin, double marketShare) {
    static constexpr Step kTurnover[] = {{1.5, 35}, {1.0, 25}, {0.5, 15}};
    static constexpr Step kMargin[] = {{30, 35}, {20, 25}, {10, 15}};
    static constexpr Step kShare[] = {{20, 30}, {10, 20}, {5, 10}};
    const int score = atLeast(turnover, kTurnover) + atLeast(margin, kMargin) + atLeast(marketShare, kShare);
    if (score >= 80) return QStringLiteral("Leading");
    if (score >= 60) return QStringLiteral("Strong");
    if (score >= 40) return QStringLiteral("Moderate");
    if (score >= 20) return QStringLiteral("Weak");
    return QStringLiteral("Critical");
}

InventoryReportData EnhancedInventoryUtils::generateEnhancedReportData(const InventoryReportRequest& request) const {
    InventoryReportData data;
    // The two days may come in either order; everything below relies on the first not being after
    // the last.
    data.firstDay = std::min(request.firstDay, request.lastDay);
    data.lastDay = std::max(request.firstDay, request.lastDay);
    data.startDate = DateTime::fromCivil(data.firstDay.year(), data.firstDay.month(), data.firstDay.day());
    // The start of the day after the last one, used as an exclusive end, so the whole last day is
    // inside the period.
    data.endDate = DateTime::fromCivil(data.lastDay.year(), data.lastDay.month(), data.lastDay.day()).addDays(1);
    // The selection is only carried along to the result; the items are reported as they were
    // passed in.
    data.selectedCategory = request.selectedCategory;
    data.selectedItem = request.selectedItem;
    // Both ends count: the 1st to the 7th is 7 days. It is at least 1, so the daily rate can
    // divide by it.
    const double days = double(data.firstDay.daysTo(data.lastDay) + 1);

    const std::vector<char> salesIn = windowOf(request.sales, data.startDate, data.endDate);
    const std::vector<char> purchasesIn = windowOf(request.purchases, data.startDate, data.endDate);
    const ItemKeys keys(request.items);
    // Both indexes use the same numbering, so one key per item serves sales and purchases alike.
    const LineIndex salesIndex(request.sales, keys), purchasesIndex(request.purchases, keys);
    std::vector<int> saleLines, purchaseLines;

    QHash<QString, size_t> categoryAt;
    data.itemReports.reserve(request.items.size());
    for (size_t itemIndex = 0; itemIndex < request.items.size(); ++itemIndex) {
        const Item& item = request.items[itemIndex];
        // Held by shared pointer, because the top-ten lists refer to the same reports as the main
        // list.
        auto report = std::make_shared<InventoryItemReport>();
        InventoryItemReport& r = *report;
        r.itemId = item.id.value_or(QString());
        r.itemName = item.name;
        r.itemNameEn = item.nameEn.value_or(QString());
        r.bilingualItemName = bilingual(r.itemName, r.itemNameEn);
        r.categoryId = item.category.value_or(QStringLiteral("unknown"));
        r.categoryName = item.categoryName.value_or(QStringLiteral("Unknown"));
        r.bilingualCategoryName = r.categoryName;
        const ItemUnit* primary = primaryUnitOf(item);
        r.primaryUnit = primary && !primary->name.isEmpty() ? primary->name : QStringLiteral("Unit");
        const QString primaryEn = primary ? primary->nameEn.value_or(QString()) : QString();
        r.primaryUnitEn = !primary ? QStringLiteral("Unit") : !primaryEn.isEmpty() ? primaryEn : primary->name;
        r.bilingualPrimaryUnit = bilingual(r.primaryUnit, r.primaryUnitEn);
        r.currentQty = item.qty;

        const int itemKey = keys.keyOfItem(itemIndex);
        salesIndex.linesOf(item, itemKey, saleLines);
        purchasesIndex.linesOf(item, itemKey, purchaseLines);
        r.salesCount = documentsOf(request.sales, saleLines, salesIn);
        r.purchasesCount = documentsOf(request.purchases, purchaseLines, purchasesIn);
        // Must follow the count of purchases, which decides whether an average cost can be used at
        // all.
        r.unitCost = unitCost(item, request.purchases, purchaseLines, purchasesIn, r.purchasesCount);

        r.unitBreakdowns.reserve(item.units.size());
        for (const ItemUnit& unit : item.units) {
            if (!unit.id || unit.id->isEmpty()) continue;
            const Flow sold = flowOf(request.sales, saleLines, salesIn, *unit.id);
            const Flow bought = flowOf(request.purchases, purchaseLines, purchasesIn, *unit.id);
            // Units without movement get no breakdown. The value is tested too, since a credit or
            // debit note alone changes value with no quantity.
            if (sold.qty == 0 && bought.qty == 0 && sold.value == 0 && bought.value == 0) continue;
            InventoryUnitBreakdown b;
            b.unitId = *unit.id;
            b.unitName = unit.name;
            b.unitNameEn = unit.nameEn.value_or(QString());
            b.bilingualUnitName = bilingual(b.unitName, b.unitNameEn);
            b.conversionFactor = factorOf(unit);
            // The item's stock is in primary units: 30 pieces in boxes of 12 show as 2.5 boxes.
            b.currentQty = item.qty / b.conversionFactor;
            b.salesCount = sold.count;
            b.totalSalesQty = sold.qty;
            b.totalSalesTax = sold.tax;
            b.totalSalesPrice = sold.value;
            b.averageSalePrice = quotient(sold.value, sold.qty);
            b.maxSalePrice = sold.maxPrice;
            b.minSalePrice = sold.minPrice;
            b.purchasesCount = bought.count;
            b.totalPurchaseQty = bought.qty;
            b.totalPurchasePrice = bought.value;
            b.averagePurchasePrice = quotient(bought.value, bought.qty);
            b.maxPurchasePrice = bought.maxPrice;
            b.minPurchasePrice = bought.minPrice;

            // Quantities are converted to primary units before adding, so 2 boxes of 12 and 3
            // pieces give 27. Money needs no conversion.
            r.totalSalesQty += b.totalSalesQty * b.conversionFactor;
            r.totalPurchaseQty += b.totalPurchaseQty * b.conversionFactor;
            r.totalSalesPrice += b.totalSalesPrice;
            r.totalPurchasePrice += b.totalPurchasePrice;
            r.maxSalePrice = std::max(r.maxSalePrice, b.maxSalePrice);
            r.maxPurchasePrice = std::max(r.maxPurchasePrice, b.maxPurchasePrice);
            keepLowestPositive(r.minSalePrice, b.minSalePrice);
            keepLowestPositive(r.minPurchasePrice, b.minPurchasePrice);
            r.unitBreakdowns.push_back(std::move(b));
        }
        // The total quantity is in primary units by now, so the average price is per primary unit.
        r.averageSalePrice = quotient(r.totalSalesPrice, r.totalSalesQty);
        r.averagePurchasePrice = quotient(r.totalPurchasePrice, r.totalPurchaseQty);
        r.currentValue = r.currentQty * item.price.value_or(r.unitCost);
        // The value the ledger holds: the stock at the item's average cost (its primary unit's).
        r.stockValue = r.currentQty * (primary ? primary->purchasePrice : r.unitCost);
        r.turnoverRate = quotient(r.totalSalesQty, r.currentQty);
        // 20 sold for 140 at a cost of 5 leave 40, a margin of 28.6 percent. Without sales the
        // percentage stays 0, while the amount can still be negative after a price cut.
        r.grossMarginAmount = r.totalSalesPrice - r.totalSalesQty * r.unitCost;
        r.grossMargin = r.totalSalesPrice > 0 ? r.grossMarginAmount / r.totalSalesPrice * 100 : 0;
        const double dailyRate = r.totalSalesQty / days;
        // 28 sold in 7 days make 4 a day, so a stock of 20 lasts 5 days. When nothing was sold on
        // balance there is no rate to divide by, and a fixed figure stands in.
        r.stockDays = dailyRate > 0 ? r.currentQty / dailyRate : kNoSaleStockDays;
        r.performanceRating = itemPerformanceRating(r.turnoverRate, r.grossMargin, r.stockDays);
        r.recommendations = itemRecommendations(r.turnoverRate, r.grossMargin, r.stockDays, r.currentQty);

        const QString key = item.category.value_or(QStringLiteral("unknown"));
        auto found = categoryAt.constFind(key);
        if (found == categoryAt.constEnd()) {
            // The position is stored and not a pointer, because the vector of summaries may move
            // when it grows. The size is read before the push, so it is the new summary's place.
            found = categoryAt.insert(key, data.categorySummaries.size());
            CategorySummary summary;
            summary.categoryId = key;
            data.categorySummaries.push_back(summary);
        }
        CategorySummary& summary = data.categorySummaries[*found];
        // Set again for each item, so if the items of one category disagree on its name, the last
        // one decides.
        summary.categoryName = item.categoryName.value_or(kUnknownCategoryName);
        summary.bilingualCategoryName = summary.categoryName;
        ++summary.itemCount;
        summary.totalCurrentQty += r.currentQty;
        summary.totalCurrentValue += r.stockValue;
        summary.totalSalesAmount += r.totalSalesPrice;
        summary.totalPurchaseAmount += r.totalPurchasePrice;
        summary.categoryTurnover += r.totalSalesQty;  // sold quantity until the finish
        summary.categoryMargin += r.grossMarginAmount;  // margin amount until the finish
        data.itemReports.push_back(std::move(report));
    }

    double allSales = 0;
    // Market share needs the sales of all categories, so they are summed before any category is
    // finished.
    for (const CategorySummary& summary : data.categorySummaries) allSales += summary.totalSalesAmount;
    InventoryTotals& t = data.totals;
    double soldQty = 0, stockQty = 0, stockDays = 0;
    for (CategorySummary& summary : data.categorySummaries) {
        // From here on the two fields hold ratios in place of sums; running this step twice would
        // spoil them.
        summary.categoryTurnover = quotient(summary.categoryTurnover, summary.totalCurrentQty);
        // The category margin is weighted by sales, being total margin over total sales, and not
        // the average of the items' percentages.
        summary.categoryMargin = summary.totalSalesAmount > 0 ? summary.categoryMargin / summary.totalSalesAmount * 100 : 0;
        summary.marketShare = allSales > 0 ? summary.totalSalesAmount / allSales * 100 : 0;
        summary.performanceRating = categoryRating(summary.categoryTurnover, summary.categoryMargin, summary.marketShare);
    }
    for (const ItemReportRef& r : data.itemReports) {
        // Uses the stock value at average cost, the same basis as the category summaries, and not
        // currentValue.
        t.totalCurrentValue += r->stockValue;
        t.totalSalesAmount += r->totalSalesPrice;
        t.totalPurchaseAmount += r->totalPurchasePrice;
        t.totalGrossMarginAmount += r->grossMarginAmount;
        soldQty += r->totalSalesQty;
        stockQty += r->currentQty;
        stockDays += r->stockDays;
    }
    t.totalItems = int(data.itemReports.size());
    t.totalCategories = int(data.categorySummaries.size());
    t.totalGrossMargin = t.totalSalesAmount > 0 ? t.totalGrossMarginAmount / t.totalSalesAmount * 100 : 0;
    t.inventoryToSalesRatio = quotient(t.totalCurrentValue, t.totalSalesAmount);
    t.overallTurnoverRate = quotient(soldQty, stockQty);
    t.averageStockDays = data.itemReports.empty() ? 0 : stockDays / double(data.itemReports.size());

    // Reads finished item reports, category ratios and totals, so it cannot move further up.
    data.analytics = inventoryAnalytics(data.itemReports, data.categorySummaries, data.totals);
    data.generatedAt = DateTime::now();
    return data;
}

InventoryAnalytics EnhancedInventoryUtils::inventoryAnalytics(const std::vector<ItemReportRef>& items,
                                                              const std::vector<CategorySummary>& categories,
                                                              const InventoryTotals& totals) {
    InventoryAnalytics a;
    // Sorts out the lists first, then derives alerts from two of them. Each list has at most ten
    // items, and an item may appear in several.
    a.topSellingItems = topTen(items, [](const InventoryItemReport&) { return true; },
                               [](const InventoryItemReport& r) { return r.totalSalesPrice; }, true);
    a.slowMovingItems = topTen(items, [](const InventoryItemReport& r) { return r.turnoverRate < 0.1; },
                               [](const InventoryItemReport& r) { return r.turnoverRate; }, false);
    a.highMarginItems = topTen(items, [](const InventoryItemReport& r) { return r.grossMargin > 30; },
                               [](const InventoryItemReport& r) { return r.grossMargin; }, true);
    // Items with no stock are left out here because they get an alert of their own below.
    a.lowStockItems = topTen(items, [](const InventoryItemReport& r) { return r.stockDays < 7 && r.currentQty > 0; },
                             [](const InventoryItemReport& r) { return r.stockDays; }, false);
    a.overstockedItems = topTen(items, [](const InventoryItemReport& r) { return r.stockDays > 180; },
                                [](const InventoryItemReport& r) { return r.stockDays; }, true);
    for (const CategorySummary& summary : categories) {
        CategoryPerformance p;
        p.categoryId = summary.categoryId;
        p.categoryName = summary.categoryName;
        p.profitability = summary.categoryMargin;
        p.turnoverEfficiency = summary.categoryTurnover;
        a.categoryPerformance.push_back(p);
    }
    // Read once, so all alerts of one report carry the same time.
    const DateTime now = DateTime::now();
    auto alert = [&](const InventoryItemReport& r, const char* type, const char* severity, QString message,
                     const char* recommendation, double value) {
        a.alerts.push_back({QString::fromLatin1(type), QString::fromLatin1(severity), r.itemId, r.itemName,
                            std::move(message), QString::fromLatin1(recommendation), value, now});
    };
    // Goes through all items, so out-of-stock alerts are not limited to ten, unlike those for low
    // stock and overstock, which follow the lists above.
    for (const ItemReportRef& r : items)
        if (r->currentQty == 0)
            alert(*r, "OUT_OF_STOCK", "HIGH", QStringLiteral("Item is out of stock"), "Immediate reorder required", 0);
    for (const ItemReportRef& r : a.lowStockItems)
        alert(*r, "LOW_STOCK", "MEDIUM",
              QStringLiteral("Stock level is low (%1 days remaining)").arg(r->stockDays, 0, 'f', 1),
              "Consider reordering soon", r->stockDays);
    for (const ItemReportRef& r : a.overstockedItems)
        alert(*r, "OVERSTOCK", "LOW",
              QStringLiteral("Item appears to be overstocked (%1 days of inventory)").arg(r->stockDays, 0, 'f', 0),
              "Consider promotional activities or reduce ordering", r->stockDays);
    a.healthScore = healthScore(items, totals);
    return a;
}

InventoryHealthScore EnhancedInventoryUtils::healthScore(const std::vector<ItemReportRef>& items,
                                                         const InventoryTotals& totals) {
    // A report without items scores 0 on both, which also avoids dividing by the number of items.
    double stockLevel = 0, diversification = 0;
    if (!items.empty()) {
        int healthy = 0;
        QSet<QString> categories;
        for (const ItemReportRef& r : items) {
            // The same limits of 7 and 180 days as the low-stock and overstock lists, so an item
            // on either list is not counted as healthy.
            if (r->stockDays >= 7 && r->stockDays <= 180 && r->currentQty > 0) ++healthy;
            categories.insert(r->categoryId);
        }
        stockLevel = double(healthy) / double(items.size()) * 100;
        // Each distinct category is worth 10 points, up to ten of them: 4 categories score 40, and
        // 12 score 100.
        diversification = double(std::min<qsizetype>(categories.size(), 10)) / 10 * 100;
    }
    // std::min keeps a NaN first argument, so a NaN score stays NaN.
    return rateHealth(std::min(totals.overallTurnoverRate * 50, 100.0), std::min(totals.totalGrossMargin * 2, 100.0),
                      stockLevel, diversification);
}

// Takes scores on a scale of 100 and only rates and words them, apart from the way they were
// measured.
InventoryHealthScore EnhancedInventoryUtils::rateHealth(double turnoverScore, double marginScore,
                                                        double stockLevelScore, double diversificationScore) {
    InventoryHealthScore h;
    h.turnoverScore = turnoverScore;
    h.marginScore = marginScore;
    h.stockLevelScore = stockLevelScore;
    h.diversificationScore = diversificationScore;
    // The weights add up to 1, so the result stays on the same scale. Scores of 60, 80, 75 and 40
    // give 18 + 24 + 18.75 + 6 = 66.75, which is "Fair".
    h.overallScore = 0.3 * turnoverScore + 0.3 * marginScore + 0.25 * stockLevelScore + 0.15 * diversificationScore;
    const double o = h.overallScore;
    // A NaN score fails each comparison and ends up as "Critical".
    h.healthRating = o >= 85 ? QStringLiteral("Excellent")
                     : o >= 70 ? QStringLiteral("Good")
                     : o >= 55 ? QStringLiteral("Fair")
                     : o >= 40 ? QStringLiteral("Poor")
                               : QStringLiteral("Critical");
    struct Aspect {
        double score;
        const char* strength;
        const char* weakness;
        const char* advice;
    };
    // Ties each score to its texts, so a new aspect needs a row here as well as a weight in the
    // sum above.
    const Aspect aspects[] = {
        {turnoverScore, "High inventory turnover", "Low inventory turnover",
         "Focus on fast-moving products and promotional activities"},
        {marginScore, "Strong profit margins", "Poor profit margins", "Review pricing strategy and cost optimization"},
        {stockLevelScore, "Well-balanced stock levels", "Imbalanced stock levels",
         "Implement better demand forecasting and inventory planning"},
        {diversificationScore, "Good product diversification", "Limited product range",
         "Consider expanding product categories strategically"},
    };
    for (const Aspect& aspect : aspects) {
        // From 50 up to just below 70 an aspect is neither a strength nor a weakness and brings no
        // advice.
        if (aspect.score >= 70) h.strengths << QString::fromLatin1(aspect.strength);
        if (aspect.score < 50) {
            h.weaknesses << QString::fromLatin1(aspect.weakness);
            h.recommendations << QString::fromLatin1(aspect.advice);
        }
    }
    // No advice means that no score fell below 50, so the list still has one line to show.
    if (h.recommendations.isEmpty()) h.recommendations << QStringLiteral("Maintain current inventory management practices");
    return h;
}

}  // namespace korvi::reports
