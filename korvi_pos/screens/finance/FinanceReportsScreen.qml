import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Route "/finance-reports": the statements beside a sidebar of their tabs. A tab's page lives only
// while the tab is shown, so coming back starts it again on its default range.
FocusScope {
    id: screen
    objectName: "financeReportsScreen"

    FinanceReportsState { id: hub; objectName: "financeReportsHub" }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    TitleBar {
        id: titleBar
        objectName: "financeReportsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.financeReports
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    SidebarShell {
        id: shell
        objectName: "financeReportsShell"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        title: S.financeReports
        icon: "\u2696"
        items: hub.shownTabs.map(t => ({ icon: "\u2261", label: t.label }))
        selectedIndex: hub.selectedShown
        onSelected: (index) => hub.selectShown(index)

        Loader {
            id: pageLoader
            objectName: "financeReportsPage"
            anchors.fill: parent
            anchors.margins: 20
            focus: true
            // A new page for every tab shown (the chart and the trial balance share one view).
            function showSelected() {
                setSource("")
                const properties = hub.selectedMode !== "" ? { mode: hub.selectedMode } : {}
                setSource(hub.selectedPage + ".qml", properties)
            }
            Component.onCompleted: showSelected()
            Connections { target: hub; function onChanged() { pageLoader.showSelected() } }
        }
    }
}
