import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Route "/finance": the finance hub. Its tabs (accounts tree, the two period pages, employees and
// the production views) sit beside the selected tab's page; the FinanceHubState holds which tab
// is shown and the period the close-period page preselects.
Rectangle {
    id: screen
    objectName: "financeScreen"
    color: "#F6F4EF"

    FinanceHubState {
        id: hub
        objectName: "financeHub"
    }

    TitleBar {
        id: titleBar
        objectName: "financeTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.finance
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    SidebarShell {
        id: shell
        objectName: "financeShell"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        title: S.finance
        icon: "\u2696"
        items: hub.tabs.map(t => ({ icon: t.icon, label: S[t.key] }))
        selectedIndex: hub.selectedIndex
        onSelected: (index) => hub.select(index)

        Loader {
            id: pageLoader
            objectName: "financePage"
            anchors.fill: parent
            anchors.margins: 16
            focus: true
            source: hub.currentPage
            // The period pages take the hub (the hand-over) and the preselected period.
            onLoaded: {
                if (item.hasOwnProperty("hub")) item.hub = hub;
                if (item.hasOwnProperty("preselectedPeriod")) item.preselectedPeriod = hub.selectedPeriod;
            }
        }

        KorviTableEmpty {
            objectName: "financeTabEmpty"
            visible: pageLoader.source.toString() === ""
            anchors.centerIn: parent
            icon: hub.tabs[hub.selectedIndex].icon
            title: S[hub.tabs[hub.selectedIndex].key]
            message: S.noData
        }
    }
}
