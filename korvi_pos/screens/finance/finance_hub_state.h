#pragma once
// The finance hub: six tabs in a fixed order (the close-period hand-over opens index 2) and the
// period the close-period tab preselects. Each tab's page is one line of `financeTabs`; a tab
// whose page is not there yet shows the hub's empty panel.
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <array>

namespace korvi {

struct FinanceTab {
    const char* key;   // the string table's label
    const char* icon;  // a glyph the bundled fonts draw
    const char* page;  // qrc: URL, or empty
};

const std::array<FinanceTab, 6>& financeTabs();

class FinanceHubState : public QObject {
    Q_OBJECT
    // [{key, icon, page}] in order.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QUrl currentPage READ currentPage NOTIFY selectionChanged)
    // The period the close-period tab takes when it is built; empty until the previous-periods
    // tab hands one over, then kept while the hub is open.
    Q_PROPERTY(QVariant selectedPeriod READ selectedPeriod NOTIFY selectionChanged)
public:
    static constexpr int kAccountsTree = 0;
    static constexpr int kPreviousPeriods = 1;
    static constexpr int kClosePeriod = 2;
    static constexpr int kEmployees = 3;

    using QObject::QObject;

    QVariantList tabs() const;
    int selectedIndex() const { return _index; }
    QUrl currentPage() const;
    QVariant selectedPeriod() const { return _period; }

    // An index outside the tabs is ignored.
    Q_INVOKABLE void select(int index);
    // The previous-periods page's request to close `period`: kept and the close tab shown.
    Q_INVOKABLE void closePeriod(const QVariant& period);

Q_SIGNALS:
    void selectionChanged();

private:
    int _index = kAccountsTree;
    QVariant _period;
};

}  // namespace korvi
