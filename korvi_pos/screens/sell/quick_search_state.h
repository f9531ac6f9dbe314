#pragma once
// The register's one-line search: what is typed, pasted or scanned is looked up as a barcode,
// then as a scale number, then as part of a name. A code hit goes straight to the tab; a name
// search offers up to 8 items, picked by mouse or by the arrow keys and Enter.
#include "korvi_shared/catalog/item.h"

#include <QObject>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <vector>

namespace korvi {

class ItemHelper;

class QuickSearchState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList results READ results NOTIFY changed)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(bool overlayOpen READ overlayOpen NOTIFY changed)
public:
    static constexpr int kDebounceMs = 220;
    static constexpr int kLimit = 8;

    // `weighed` takes a scale label's item, its scale unit and the weight in kilograms.
    using Weighed = std::function<void(const Item&, const ItemUnit&, double)>;
    // `notFound` takes a code that Enter looked up without finding anything.
    using NotFound = std::function<void(const QString&)>;
    QuickSearchState(ItemHelper& items, std::function<void(const Item&)> found, Weighed weighed = {},
                     NotFound notFound = {}, QObject* parent = nullptr);

    // Every change of the field's text.
    Q_INVOKABLE void textChanged(const QString& text);
    // A key pressed in the field: true when the search took it. Escape hides the list, then
    // clears the field; on an empty field it is passed on (the register's reset).
    Q_INVOKABLE bool handleKey(int key, bool autoRepeat);
    Q_INVOKABLE void pick(int index);
    Q_INVOKABLE void closeOverlay();
    // Empties the field, the results and the highlight; the field takes the focus.
    Q_INVOKABLE void clearAndRefocus();
    // Looks the trimmed text up now; false when it found neither an item nor a name match.
    bool search(const QString& query);

    QVariantList results() const;
    int highlighted() const { return _highlighted; }
    bool searching() const { return _searching; }
    bool overlayOpen() const { return _overlayOpen; }
    const std::vector<Item>& items() const { return _results; }
    bool timerPending() const { return _debounce.isActive(); }

Q_SIGNALS:
    void changed();
    // The view empties its field and focuses it.
    void cleared();

private:
    void found(const Item& item);

    ItemHelper& _helper;
    std::function<void(const Item&)> _found;
    Weighed _weighed;
    NotFound _notFound;
    QTimer _debounce;
    QString _pending;
    QString _text;
    std::vector<Item> _results;
    int _highlighted = 0;
    bool _searching = false;
    bool _overlayOpen = false;
};

}  // namespace korvi
