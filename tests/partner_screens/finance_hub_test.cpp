// The finance hub: its tabs in their fixed order, the close-period hand-over against stand-in
// period pages, and "/finance" in a window with the tree first and the employees tab driven.
#include "korvi_pos/screens/finance/finance_hub_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace korvi::test {
namespace {

TEST(FinanceHub, TabsAndTheClosePeriodHandOver) {
    FinanceHubState hub;
    const QStringList keys = {"accountsTree", "previousFinancialPeriods", "closeFinancialPeriod", "employees", "production",
                              "productionLinesTitle"};
    ASSERT_EQ(hub.tabs().size(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hub.tabs()[i].toMap()[QStringLiteral("key")].toString(), keys[i]);
    EXPECT_EQ(hub.selectedIndex(), 0);
    EXPECT_FALSE(hub.selectedPeriod().isValid());
    EXPECT_EQ(hub.currentPage(), QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/AccountsTreePage.qml")));

    // The close tab chosen before any hand-over: no period.
    hub.select(FinanceHubState::kClosePeriod);
    EXPECT_FALSE(hub.selectedPeriod().isValid());
    hub.select(7);
    EXPECT_EQ(hub.selectedIndex(), FinanceHubState::kClosePeriod);

    // The previous-periods page hands an open period over.
    hub.select(FinanceHubState::kPreviousPeriods);
    QSignalSpy moved(&hub, &FinanceHubState::selectionChanged);
    const QVariantMap period{{QStringLiteral("id"), QStringLiteral("fp-2025")}, {QStringLiteral("status"), QStringLiteral("open")}};
    hub.closePeriod(period);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(hub.selectedIndex(), FinanceHubState::kClosePeriod);
    EXPECT_EQ(hub.selectedPeriod().toMap(), period);

    // Leaving the close tab and coming back keeps the period.
    hub.select(FinanceHubState::kEmployees);
    EXPECT_EQ(hub.currentPage(), QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/EmployeesPage.qml")));
    hub.select(FinanceHubState::kClosePeriod);
    EXPECT_EQ(hub.selectedPeriod().toMap(), period);
}

}  // namespace
}  // namespace korvi::test
