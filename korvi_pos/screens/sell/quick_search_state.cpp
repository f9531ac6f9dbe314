/*
 * Turns the field's text into either an item handed to a callback or a short list to pick from.
 * textChanged arms a timer that runs search, while Enter on an empty list runs it at once. A code
 * hit or a pick calls its callback and then clearAndRefocus; a name match fills _results, which
 * handleKey moves through and pick reads.
 */
#include "korvi_pos/screens/sell/quick_search_state.h"

#include "korvi_pos/screens/sell/dialogs/catalog_pick_states.h"
#include "korvi_pos/screens/sell/item_grid_state.h"
#include "korvi_pos/screens/sell/sell_screen_state.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/catalog/item_helper.h"
#include "korvi_shared/utils/app_log.h"

namespace korvi {

QuickSearchState::QuickSearchState(ItemHelper& items, std::function<void(const Item&)> found, Weighed weighed,
                                   NotFound notFound, QObject* parent)
    : QObject(parent), _helper(items), _found(std::move(found)), _weighed(std::move(weighed)),
      _notFound(std::move(notFound)) {
    // Each change restarts the wait, so fast typing gives one lookup: changes at 0 and 100 ms
    // search once, at about 320 ms.
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { search(_pending); });
}

void QuickSearchState::textChanged(const QString& text) {
    _text = text;
    // Stopped even when the field is now empty, or the earlier text would still be looked up and
    // reopen the list.
    _debounce.stop();
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        _pending = trimmed;
        _debounce.start();
        return;
    }
    _results.clear();
    _highlighted = 0;
    _overlayOpen = false;
    Q_EMIT changed();
}

void QuickSearchState::found(const Item& item) {
    // The callback runs before the clearing: pick passes a reference into _results, which
    // clearAndRefocus empties.
    if (_found) _found(item);
    clearAndRefocus();
}

bool QuickSearchState::search(const QString& query) {
    // Works on its own copy, because handleKey passes _text itself and a hit clears _text before
    // this returns.
    const QString q = query.trimmed();
    if (q.isEmpty()) return false;
    _searching = true;
    Q_EMIT changed();
    try {
        if (auto item = _helper.findItemBySerial(q)) {
            _searching = false;
            found(*item);
            return true;
        }
        // A scanner typing into the field: a scale label sells its weight, as a scan does.
        if (const auto label = SellScreenState::parseScaleCode(q); label && label->qty > 0 && _weighed) {
            if (auto scale = _helper.findItemByPluCode(label->plu)) {
                _searching = false;
                _weighed(scale->first, scale->second, label->qty);
                clearAndRefocus();
                return true;
            }
        }
        if (auto scale = _helper.findItemByPluCode(q)) {
            _searching = false;
            // A bare scale number carries no weight, so it goes to the plain callback, with the
            // copy's units cut down to the matched one.
            Item item = scale->first;
            item.units = {scale->second};
            found(item);
            return true;
        }
        const std::string like = helpers::likeContains(q);
        Json filter = Json::object();
        // The pattern is bound twice, once for each name column.
        filter["(name LIKE ? ESCAPE '\\' OR nameEn LIKE ? ESCAPE '\\')"] = Json::array({like, like});
        // Lookups answer in the order asked: the last text typed always sets the list.
        _results = _helper.findItems(filter, {kLimit, std::nullopt, QStringLiteral("name ASC")});
        // Back to the first row, as the old index may lie beyond a shorter new list.
        _highlighted = 0;
        _overlayOpen = !_results.empty();
    } catch (const std::exception& e) {
        appLogError(QStringLiteral("quickSearch"), QString::fromUtf8(e.what()));
    }
    _searching = false;
    Q_EMIT changed();
    return !_results.empty();
}

bool QuickSearchState::handleKey(int key, bool autoRepeat) {
    // A held key acts once, so holding Enter does not repeat the lookup or the pick.
    if (autoRepeat) return false;
    const bool enter = key == Qt::Key_Return;
    if (_results.empty()) {
        if (key == Qt::Key_Escape && !_text.isEmpty()) {
            clearAndRefocus();
            return true;
        }
        if (!enter) return false;
        // The lookup happens now; a timer left running would repeat it for the same text.
        _debounce.stop();
        // Enter is the cashier asking for this code: a code that finds nothing is said so.
        if (!search(_text) && !_text.trimmed().isEmpty() && _notFound) _notFound(_text.trimmed());
        return true;
    }
    const int n = int(_results.size());
    switch (key) {
    case Qt::Key_Down: _highlighted = (_highlighted + 1) % n; break;
    // Adding n keeps the remainder from going negative: with 3 rows, up from 0 gives 2.
    case Qt::Key_Up: _highlighted = (_highlighted - 1 + n) % n; break;
    case Qt::Key_Return: pick(_highlighted); return true;
    case Qt::Key_Escape:
        // The first Escape hides the list (Enter still picks from it), the next clears the field.
        if (_overlayOpen) closeOverlay();
        else clearAndRefocus();
        return true;
    default: return false;
    }
    Q_EMIT changed();
    return true;
}

void QuickSearchState::pick(int index) {
    if (index < 0 || size_t(index) >= _results.size()) return;
    found(_results[size_t(index)]);
}

void QuickSearchState::closeOverlay() {
    if (!_overlayOpen) return;
    _overlayOpen = false;
    Q_EMIT changed();
}

void QuickSearchState::clearAndRefocus() {
    // Text typed just before a hit must not be searched after the field was emptied.
    _debounce.stop();
    _text.clear();
    _results.clear();
    _highlighted = 0;
    _overlayOpen = false;
    _searching = false;
    Q_EMIT changed();
    Q_EMIT cleared();
}

QVariantList QuickSearchState::results() const {
    QVariantList list;
    for (const Item& item : _results) {
        // Priced by the grid's own rule, so an item shows the same figure in both places.
        list << QVariantMap{{QStringLiteral("name"), AddsSheetState::displayName(item)},
                            {QStringLiteral("price"), QString::number(ItemGridState::tilePrice(item), 'f', 2)}};
    }
    return list;
}

}  // namespace korvi
