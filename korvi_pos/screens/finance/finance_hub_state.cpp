#include "korvi_pos/screens/finance/finance_hub_state.h"

#include <QVariantMap>

namespace korvi {

const std::array<FinanceTab, 6>& financeTabs() {
    static const std::array<FinanceTab, 6> tabs = {{
        {"accountsTree", "\u2630", "qrc:/korvi_pos/screens/finance/AccountsTreePage.qml"},
        {"previousFinancialPeriods", "\u21BA", "qrc:/korvi_pos/screens/finance/PreviousPeriodsPage.qml"},
        {"closeFinancialPeriod", "\u2716", "qrc:/korvi_pos/screens/finance/ClosePeriodPage.qml"},
        {"employees", "\u263A", "qrc:/korvi_pos/screens/finance/EmployeesPage.qml"},
        {"production", "\u2692", "qrc:/korvi_pos/screens/production/WorkOrdersPage.qml"},
        {"productionLinesTitle", "\u2699", "qrc:/korvi_pos/screens/production/ProductionLinesPage.qml"},
    }};
    return tabs;
}

QVariantList FinanceHubState::tabs() const {
    QVariantList out;
    for (const FinanceTab& t : financeTabs())
        out.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(t.key)},
                               {QStringLiteral("icon"), QString::fromUtf8(t.icon)},
                               {QStringLiteral("page"), QString::fromLatin1(t.page)}});
    return out;
}

QUrl FinanceHubState::currentPage() const { return QUrl(QString::fromLatin1(financeTabs()[size_t(_index)].page)); }

void FinanceHubState::select(int index) {
    if (index < 0 || index >= int(financeTabs().size()) || index == _index) return;
    _index = index;
    Q_EMIT selectionChanged();
}

void FinanceHubState::closePeriod(const QVariant& period) {
    _period = period;
    _index = kClosePeriod;
    Q_EMIT selectionChanged();
}

}  // namespace korvi
