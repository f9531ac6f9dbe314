import QtQuick
import Korvi.Finance

// Tabs 8 to 10 of the finance reports: the cash flow statement ("statement"), its detailed
// analysis ("detailed") or the analysis with indicators ("analysis") of the chosen range.
StatementFrameView {
    id: page
    objectName: "cashFlowPage"
    property string mode: "statement"
    statement: CashFlowPageState { provider: appProvider; mode: page.mode }
}
