import QtQuick
import Korvi.Shared
import Korvi.UiKit
import "../../ui_kit"

// Route "/finance": the chart of accounts until the finance hub hosts it as its first tab.
Rectangle {
    objectName: "financeScreen"
    color: "#F6F4EF"

    TitleBar {
        id: titleBar
        objectName: "financeTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.accounts
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    AccountsTreePage {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
    }
}
