import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Settings
import "../../ui_kit"

// Route "/settings": the tabs the signed-in user may see beside the selected tab's page. The
// hub state holds which tabs and which one is selected.
FocusScope {
    id: screen
    objectName: "settingsScreen"

    SettingsHubState {
        id: hub
        objectName: "settingsHub"
        provider: appProvider
    }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    TitleBar {
        id: titleBar
        objectName: "settingsTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.settings
        showInfoStrip: true
        isPushedPage: true
    }

    SidebarShell {
        id: shell
        objectName: "settingsShell"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        title: S.settings
        icon: "\u2699"
        items: hub.tabs.map(t => ({ icon: t.icon, label: S[t.key] }))
        selectedIndex: hub.selectedIndex
        onSelected: (index) => hub.select(index)

        Loader {
            id: pageLoader
            objectName: "settingsPage"
            anchors.fill: parent
            anchors.margins: 20
            focus: true
            source: hub.currentPage
            onLoaded: if (item.hasOwnProperty("hub")) item.hub = hub
        }
    }
}
