import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Reports
import "../../ui_kit"

// Route "/reports": the report pages beside a sidebar of their tabs. A page lives only while its
// tab is shown, so coming back starts it anew; the hub always opens on the shifts.
FocusScope {
    id: screen
    objectName: "reportsScreen"

    ReportsHubState { id: hub; objectName: "reportsHub" }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    TitleBar {
        id: titleBar
        objectName: "reportsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.reports
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    SidebarShell {
        id: shell
        objectName: "reportsShell"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        title: S.reports
        icon: "\u2637"
        items: hub.shownTabs.map(t => ({ icon: t.icon, label: t.label }))
        selectedIndex: hub.selectedShown
        onSelected: (index) => hub.selectShown(index)

        Loader {
            id: pageLoader
            objectName: "reportsPage"
            anchors.fill: parent
            anchors.margins: 20
            focus: true
            source: hub.selectedPage
        }
    }
}
