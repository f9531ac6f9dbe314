#pragma once
// The reports hub ("/reports"): six tabs in a fixed order, the shifts first every time it opens.
// A tab whose page has not been registered stays out of the sidebar.
#include <QObject>
#include <QUrl>
#include <QVariantList>

namespace korvi {

class ReportsHubState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(QUrl selectedPage READ selectedPage NOTIFY changed)
    // The sidebar's view: {index, label, icon} of the tabs that show, and the selected one's place.
    Q_PROPERTY(QVariantList shownTabs READ shownTabs NOTIFY changed)
    Q_PROPERTY(int selectedShown READ selectedShown NOTIFY changed)
public:
    static constexpr int kTabCount = 6;
    static constexpr int kInventoryTab = 3;
    struct Tab {
        const char* labelKey;
        const char* english;
        const char* icon;
    };
    static const Tab kTabs[kTabCount];

    using QObject::QObject;
    // The view of a tab; the hub registers its own pages, the inventory page registers itself.
    static void registerPage(int tab, const QUrl& page);
    static QUrl page(int tab);
    static QString tabLabel(int tab);

    int selected() const { return _selected; }
    QUrl selectedPage() const { return page(_selected); }
    QVariantList shownTabs() const;
    int selectedShown() const;
    // A tab without a page, or the one shown, changes nothing.
    Q_INVOKABLE void select(int tab);
    Q_INVOKABLE void selectShown(int position);

Q_SIGNALS:
    void changed();

private:
    int _selected = 0;
};

}  // namespace korvi
