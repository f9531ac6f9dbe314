import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Sell
import "../../ui_kit"

// Route "/sell": the title bar, the tab strip and the active tab's register. Every rule is the
// SellScreenController's; this page only lays out and forwards keys, scans and taps.
FocusScope {
    id: page
    objectName: "sellScreen"

    Rectangle { anchors.fill: parent; color: "#F3F4F6" }

    SellScreenController {
        id: sell
        objectName: "sellController"
        appProvider: page.provider
        tabs: page.tabsState
        onLegendRequested: legend.open()
        // A dialog of the register closed: its keys and the scanner come back to the key layer,
        // and from there to the search field where one is shown.
        onKeysReturned: keyLayer.forceActiveFocus()
    }
    readonly property QtObject provider: appProvider
    readonly property QtObject tabsState: sellTabs

    Component.onCompleted: {
        sell.start();
        sell.attachWedge(keyLayer);
        keyLayer.forceActiveFocus();
    }

    Column {
        id: header
        anchors { top: parent.top; left: parent.left; right: parent.right }
        TitleBar {
            objectName: "sellTitleBar"
            width: parent.width
            name: S.sell
            isPushedPage: true
            closeEndsProgram: true
            onQuestionClosed: sell.returnKeys()
        }
        SellTabStrip {
            width: parent.width
            sell: sell
            onShowLegend: legend.open()
        }
    }

    BusyIndicator {
        objectName: "sellLoading"
        anchors.centerIn: keyLayer
        running: sell.isLoading
        visible: sell.isLoading
    }

    Text {
        objectName: "sellNoTab"
        anchors.centerIn: keyLayer
        visible: !sell.isLoading && !sell.hasActiveTab
        text: S.noActiveTab
        font.family: Theme.fontFamily
        font.pixelSize: 18
        color: "#6B7280"
    }

    // The key layer: function keys, Ctrl+S, Ctrl+R and Escape reach the register from anywhere
    // inside it that did not take them; scans arrive as its key releases.
    FocusScope {
        id: keyLayer
        objectName: "sellHotkeys"
        anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        focus: true
        Keys.onPressed: (event) => { event.accepted = sell.handleKey(event.key, event.modifiers, event.isAutoRepeat) }

        Item {
            id: body
            anchors.fill: parent
            SellScreenShell {
                anchors.fill: parent
                visible: !sell.isLoading && sell.hasActiveTab
                sell: sell
            }
        }
    }

    HotkeyLegend {
        id: legend
        onClosed: sell.returnKeys()
    }
}
