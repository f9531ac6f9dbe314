import QtQuick
import Korvi.Finance

// The chart of accounts with balances ("chart") or the trial balance ("trial"), as at the range's end.
StatementFrameView {
    id: page
    objectName: "accountsBalancesPage"
    property string mode: "chart"
    statement: AccountsBalancesPageState { provider: appProvider; mode: page.mode }
}
