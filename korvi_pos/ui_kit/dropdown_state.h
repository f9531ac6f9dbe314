#pragma once
// The rules of DynamicSearchableDropdown: the debounced search through the caller's filter,
// when the floating list opens and closes, where it goes and what the entries emphasise.
#include <QJSValue>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <functional>

namespace korvi {

class SearchableDropdownState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList items READ items WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(QJSValue filter READ jsFilter WRITE setJsFilter NOTIFY filterChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QVariantList matches READ matches NOTIFY matchesChanged)
    Q_PROPERTY(QVariantList shownMatches READ shownMatches NOTIFY matchesChanged)
    Q_PROPERTY(int moreCount READ moreCount NOTIFY matchesChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(bool focused READ isFocused NOTIFY focusedChanged)
public:
    static constexpr int kMaxShown = 5;
    static constexpr int kSearchPauseMs = 300;
    static constexpr int kFocusLossMs = 150;
    static constexpr double kMaxListHeight = 240;
    static constexpr double kGap = 8;
    static constexpr double kUnmeasuredHeight = 56;
    static constexpr double kUnmeasuredWidth = 200;

    using Filter = std::function<QVariantList(const QString&, const QVariantList&)>;

    explicit SearchableDropdownState(QObject* parent = nullptr);

    QVariantList items() const { return _items; }
    // A new list recomputes the matches at once.
    void setItems(const QVariantList& items);
    void setFilter(Filter filter);
    QJSValue jsFilter() const { return _jsFilter; }
    void setJsFilter(const QJSValue& filter);

    QString text() const { return _text; }
    QVariantList matches() const { return _matches; }
    QVariantList shownMatches() const { return _matches.mid(0, kMaxShown); }
    int moreCount() const { return std::max(0, int(_matches.size()) - kMaxShown); }
    bool isOpen() const { return _open; }
    bool isFocused() const { return _focused; }

    // The user changed the text (typing or clearing): the search runs after the pause.
    Q_INVOKABLE void textEdited(const QString& text);
    // The field shows a record's text (start, a new value, a pick) without searching.
    Q_INVOKABLE void showText(const QString& text);
    Q_INVOKABLE void focusGained();
    Q_INVOKABLE void focusLost();
    Q_INVOKABLE void fieldTapped();
    Q_INVOKABLE void openList();
    Q_INVOKABLE void closeList();
    // Picks the record at `index` of the matches: shows `shownText`, closes, emits `picked`.
    Q_INVOKABLE void pick(int index, const QString& shownText);
    // The clear button: empties the field, matches for "" at once, and asks for the focus.
    Q_INVOKABLE void clear();
    // Runs the pending search now (the timer's end).
    Q_INVOKABLE void runSearch();
    bool searchPending() const { return _searchTimer.isActive(); }

    // Estimated list height for `matchCount` matches.
    Q_INVOKABLE static double estimatedHeight(int matchCount);
    // Whether the list goes above the field.
    Q_INVOKABLE static bool opensUpward(double estimate, double windowHeight, double fieldTop, double fieldBottom,
                                        double keyboardHeight, double topInset);
    // [start, length] of the first case-blind occurrence of `typed` in `text`; [-1, 0] for none.
    Q_INVOKABLE static QVariantList emphasis(const QString& text, const QString& typed);

Q_SIGNALS:
    void itemsChanged();
    void filterChanged();
    void textChanged();
    void matchesChanged();
    void openChanged();
    void focusedChanged();
    void picked(const QVariant& record);
    void cleared();
    void focusRequested();
    void focusReleaseRequested();

private:
    void setMatches(QVariantList matches);
    void setOpen(bool open);
    QVariantList filtered(const QString& text) const;

    QVariantList _items;
    Filter _filter;
    QJSValue _jsFilter;
    QString _text;
    QVariantList _matches;
    bool _open = false;
    bool _focused = false;
    QTimer _searchTimer;
    QTimer _focusLossTimer;
};

}  // namespace korvi
