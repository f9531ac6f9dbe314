#include "korvi_pos/ui_kit/dropdown_state.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <algorithm>

namespace korvi {

SearchableDropdownState::SearchableDropdownState(QObject* parent) : QObject(parent) {
    _searchTimer.setSingleShot(true);
    _searchTimer.setInterval(kSearchPauseMs);
    connect(&_searchTimer, &QTimer::timeout, this, &SearchableDropdownState::runSearch);
    _focusLossTimer.setSingleShot(true);
    _focusLossTimer.setInterval(kFocusLossMs);
    connect(&_focusLossTimer, &QTimer::timeout, this, [this] {
        if (!_focused) closeList();
    });
}

void SearchableDropdownState::setItems(const QVariantList& items) {
    _items = items;
    Q_EMIT itemsChanged();
    setMatches(filtered(_text));
}

void SearchableDropdownState::setFilter(Filter filter) {
    _filter = std::move(filter);
    setMatches(filtered(_text));
}

void SearchableDropdownState::setJsFilter(const QJSValue& filter) {
    _jsFilter = filter;
    Q_EMIT filterChanged();
    setMatches(filtered(_text));
}

QVariantList SearchableDropdownState::filtered(const QString& text) const {
    if (_filter) return _filter(text, _items);
    if (_jsFilter.isCallable()) {
        QJSEngine* engine = qjsEngine(this);
        if (!engine) return _items;
        const QJSValue result = _jsFilter.call({QJSValue(text), engine->toScriptValue(_items)});
        if (result.isError()) return {};
        return result.toVariant().toList();
    }
    // Without a filter every record matches.
    return _items;
}

void SearchableDropdownState::setMatches(QVariantList matches) {
    _matches = std::move(matches);
    Q_EMIT matchesChanged();
}

void SearchableDropdownState::setOpen(bool open) {
    if (open == _open) return;
    _open = open;
    Q_EMIT openChanged();
}

void SearchableDropdownState::textEdited(const QString& text) {
    if (text != _text) {
        _text = text;
        Q_EMIT textChanged();
    }
    _searchTimer.start();
}

void SearchableDropdownState::showText(const QString& text) {
    if (text == _text) return;
    _text = text;
    Q_EMIT textChanged();
}

void SearchableDropdownState::runSearch() {
    _searchTimer.stop();
    setMatches(filtered(_text));
    if (!_open && !_matches.isEmpty()) openList();
}

void SearchableDropdownState::focusGained() {
    _focusLossTimer.stop();
    if (!_focused) {
        _focused = true;
        Q_EMIT focusedChanged();
    }
    if (_text.isEmpty() && _items.isEmpty()) return;
    openList();
}

void SearchableDropdownState::focusLost() {
    if (_focused) {
        _focused = false;
        Q_EMIT focusedChanged();
    }
    _focusLossTimer.start();
}

void SearchableDropdownState::fieldTapped() {
    if (!_open && !_matches.isEmpty()) openList();
}

void SearchableDropdownState::openList() {
    if (_open || _matches.isEmpty()) return;
    setOpen(true);
}

void SearchableDropdownState::closeList() { setOpen(false); }

void SearchableDropdownState::pick(int index, const QString& shownText) {
    if (index < 0 || index >= _matches.size()) return;
    const QVariant record = _matches[index];
    showText(shownText);
    Q_EMIT picked(record);
    Q_EMIT focusReleaseRequested();
    closeList();
}

void SearchableDropdownState::clear() {
    textEdited(QString());
    Q_EMIT cleared();
    setMatches(filtered(QString()));
    Q_EMIT focusRequested();
    focusGained();
}

double SearchableDropdownState::estimatedHeight(int matchCount) {
    if (matchCount <= 0) return 80;
    double h = std::min(matchCount, kMaxShown) * 48.0 + 16;
    if (matchCount > kMaxShown) h += 32;
    return std::min(h, kMaxListHeight);
}

bool SearchableDropdownState::opensUpward(double estimate, double windowHeight, double fieldTop, double fieldBottom,
                                          double keyboardHeight, double topInset) {
    const double below = windowHeight - fieldBottom - keyboardHeight - 16;
    const double above = fieldTop - topInset - 16;
    return estimate > below && estimate <= above;
}

QVariantList SearchableDropdownState::emphasis(const QString& text, const QString& typed) {
    const int at = typed.isEmpty() ? -1 : int(text.indexOf(typed, 0, Qt::CaseInsensitive));
    if (at < 0) return {-1, 0};
    return {at, int(typed.size())};
}

}  // namespace korvi
