import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Settings
import "../../ui_kit"

// Route "/waiterServer": starts and stops the stand-alone waiter server and shows the address
// waiter devices open. The server runs on when the screen is left.
FocusScope {
    id: screen
    objectName: "waiterServerScreen"

    WaiterServerState {
        id: waiter
        objectName: "waiterServerState"
        provider: appProvider
    }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    TitleBar {
        id: titleBar
        objectName: "waiterTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.waiterServer
        showInfoStrip: true
        isPushedPage: true
    }

    Rectangle {
        id: card
        objectName: "waiterCard"
        anchors { top: titleBar.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
        width: Math.min(720, screen.width - 40)
        implicitHeight: body.implicitHeight + 40
        height: implicitHeight
        radius: 14
        color: "white"
        border.color: Theme.outline

        ColumnLayout {
            id: body
            x: 20; y: 20
            width: parent.width - 40
            spacing: 14
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text { text: waiter.running ? "\u25CE" : "\u25CB"; color: waiter.running ? "#2E7D32" : "#9E9E9E"; font.pixelSize: 26 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { Layout.fillWidth: true; text: S.waiterServer; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: S.waiterServerSubtitle; font.family: Theme.fontFamily; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                }
                Switch {
                    objectName: "waiterSwitch"
                    checked: waiter.running
                    enabled: !waiter.busy
                    focus: true
                    onToggled: waiter.toggle(checked)
                }
            }

            ProgressBar {
                objectName: "waiterBusy"
                Layout.fillWidth: true
                Layout.preferredHeight: 2
                visible: waiter.busy
                indeterminate: true
            }

            Rectangle {
                objectName: "waiterStopped"
                visible: !waiter.running || waiter.connectUrl === ""
                Layout.fillWidth: true
                implicitHeight: 48
                radius: 10
                color: "#F5F5F5"
                RowLayout {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
                    Text { text: "\u23FB"; color: "#757575"; font.pixelSize: 18 }
                    Text { Layout.fillWidth: true; text: S.waiterServerStopped; font.family: Theme.fontFamily; color: "#616161"; horizontalAlignment: Text.AlignLeft }
                }
            }

            Rectangle {
                objectName: "waiterAddressBox"
                visible: waiter.running && waiter.connectUrl !== ""
                Layout.fillWidth: true
                implicitHeight: 52
                radius: 10
                color: "#E8F5E9"
                RowLayout {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 6 }
                    Text { text: "\u26D3"; color: "#2E7D32"; font.pixelSize: 18 }
                    TextEdit {
                        objectName: "waiterAddress"
                        Layout.fillWidth: true
                        text: waiter.connectUrl
                        readOnly: true
                        selectByMouse: true
                        color: "#1B5E20"
                        font.pixelSize: 16
                        font.family: "monospace"  // figures of one width
                        // An address reads left to right in every language.
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Lang.rightToLeft ? Text.AlignRight : Text.AlignLeft
                    }
                    ToolButton {
                        objectName: "copyWaiterAddress"
                        text: "\u2398"
                        ToolTip.visible: hovered; ToolTip.text: S.copyToClipboard
                        onClicked: waiter.copyAddress()
                    }
                }
            }

            Rectangle {
                objectName: "waiterError"
                visible: waiter.error !== ""
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 24
                radius: 10
                color: "#FFEBEE"
                RowLayout {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
                    Text { text: "\u26A0"; color: "#C62828"; font.pixelSize: 18 }
                    Text { id: errorText; objectName: "waiterErrorText"; Layout.fillWidth: true; text: waiter.error; wrapMode: Text.Wrap; color: "#B71C1C"; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft }
                }
            }
        }
    }

    Keys.onEscapePressed: titleBar.goBack()
}
