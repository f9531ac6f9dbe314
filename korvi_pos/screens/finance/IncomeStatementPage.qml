import QtQuick
import Korvi.Finance

// Tab 1 of the finance reports: the income statement of the chosen range.
StatementFrameView {
    objectName: "incomeStatementPage"
    statement: IncomeStatementPageState { provider: appProvider }
}
