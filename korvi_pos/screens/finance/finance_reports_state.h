#pragma once
// The finance reports hub ("/finance-reports"): twelve tabs in a fixed order, the income statement
// first. A tab whose page is not built yet stays hidden from the sidebar.
#include <QObject>
#include <QVariantList>

namespace korvi {

class FinanceReportsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(int selected READ selected WRITE select NOTIFY changed)
    Q_PROPERTY(QString selectedPage READ selectedPage NOTIFY changed)
    Q_PROPERTY(QString selectedMode READ selectedMode NOTIFY changed)
    // The sidebar's view: only the tabs that show, and the selected one's place among them.
    Q_PROPERTY(QVariantList shownTabs READ shownTabs NOTIFY changed)
    Q_PROPERTY(int selectedShown READ selectedShown NOTIFY changed)
public:
    struct Tab {
        const char* labelKey;
        const char* page;  // the page's view; empty while it is not built
        const char* mode;
    };
    static const Tab kTabs[12];

    using QObject::QObject;
    // Every tab with its label, page and mode, and whether it shows.
    static QVariantList allTabs();
    static QString tabLabel(int index);
    QVariantList tabs() const;
    int selected() const { return _selected; }
    void select(int index);
    QString selectedPage() const;
    QString selectedMode() const;
    QVariantList shownTabs() const;
    int selectedShown() const;
    Q_INVOKABLE void selectShown(int position);

Q_SIGNALS:
    void changed();

private:
    int _selected = 0;
};

}  // namespace korvi
