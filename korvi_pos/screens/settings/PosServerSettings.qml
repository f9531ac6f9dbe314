import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// Lets POS terminals reach this primary: the server's state and address, the switch, the
// terminals ever linked here with their revoke action, and when to use it at all.
Item {
    id: page
    objectName: "posServerPage"

    PosServerSettingsState {
        id: pos
        objectName: "posServerState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    property var pendingRevoke: null

    ConfirmDeleteDialog {
        id: revokeDialog
        objectName: "revokeDialog"
        title: S.posRevokeTitle
        text: page.pendingRevoke ? S.posRevokeBody(page.pendingRevoke.nickname) : ""
        confirmLabel: S.posRevoke
        cancelLabel: S.posRevokeKeep
        onConfirmed: if (page.pendingRevoke) pos.revoke(page.pendingRevoke.id)
    }

    component Card: Rectangle {
        id: card
        property color tint: "white"
        default property alias body: inner.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 32
        radius: 14
        color: tint
        border.color: Theme.outline
        ColumnLayout {
            id: inner
            x: 16; y: 16
            width: parent.width - 32
            spacing: 10
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 16
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            Card {
                objectName: "posStatusCard"
                tint: pos.running ? "#E8F5E9" : "#F5F5F5"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text { text: pos.running ? "\u2601\u2713" : "\u2601\u2715"; color: pos.running ? "#2E7D32" : "#757575"; font.pixelSize: 24 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "posStatusTitle"
                            Layout.fillWidth: true
                            text: pos.running ? S.posServerRunning : S.posServerStopped
                            color: pos.running ? "#2E7D32" : "#616161"
                            font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
                            horizontalAlignment: Text.AlignLeft
                        }
                        Text {
                            objectName: "posStatusLine"
                            Layout.fillWidth: true
                            text: pos.running ? S.posServerListeningOn(pos.listeningAddress) : S.posServerOfflineHint
                            color: Theme.secondaryText
                            font.family: Theme.fontFamily
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    ToolButton {
                        objectName: "refreshIp"
                        text: "\u21BB"
                        ToolTip.visible: hovered; ToolTip.text: S.posServerRefreshIp
                        onClicked: pos.refreshIp()
                    }
                }
            }

            Card {
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text { text: "\u2B82"; color: "#1976D2"; font.pixelSize: 22 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { Layout.fillWidth: true; text: S.posServerToggleTitle; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                        Text { objectName: "posToggleDesc"; Layout.fillWidth: true; text: S.posServerToggleDesc(4242); font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                    }
                    Switch {
                        objectName: "posServerSwitch"
                        // What the server does, as the status card says: a setting left on by a
                        // server that did not start shows off, and one tap starts it.
                        checked: pos.running
                        enabled: !pos.busy
                        onToggled: pos.toggle(checked)
                    }
                }
            }

            // The waiter devices' own server is switched on its screen.
            Card {
                objectName: "waiterServerCard"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text { Layout.fillWidth: true; text: S.waiterServer; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                        Text { Layout.fillWidth: true; text: S.waiterServerSubtitle; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                    }
                    Button {
                        objectName: "openWaiterServer"
                        text: S.waiterServer
                        font.family: Theme.fontFamily
                        onClicked: router.push("/waiterServer")
                    }
                }
            }

            Card {
                objectName: "terminalsCard"
                RowLayout {
                    Layout.fillWidth: true
                    Text { text: "\u{1F5A5}"; font.pixelSize: 20 }
                    Text { Layout.fillWidth: true; text: S.posTerminalsTitle; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    ToolButton {
                        objectName: "refreshTerminals"
                        text: "\u21BB"
                        ToolTip.visible: hovered; ToolTip.text: S.refresh
                        onClicked: pos.refreshTerminals()
                    }
                }
                BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: pos.loading; visible: running }
                Text {
                    objectName: "noTerminals"
                    visible: !pos.loading && pos.terminals.length === 0
                    Layout.fillWidth: true
                    text: S.posTerminalsNone
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    color: Theme.secondaryText
                    horizontalAlignment: Text.AlignLeft
                }
                Repeater {
                    model: pos.loading ? [] : pos.terminals
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "terminalRow_" + index
                        Layout.fillWidth: true
                        implicitHeight: rowBody.implicitHeight + 16
                        radius: 10
                        color: modelData.active ? "#F1F8E9" : "#FAFAFA"
                        border.color: Theme.outline
                        RowLayout {
                            id: rowBody
                            x: 12; y: 8
                            width: parent.width - 24
                            spacing: 10
                            Text { text: row.modelData.active ? "\u2714" : "\u2716"; color: row.modelData.active ? "#2E7D32" : "#9E9E9E"; font.pixelSize: 18 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text { Layout.fillWidth: true; text: row.modelData.nickname; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                                Text { objectName: "terminalDetail_" + row.index; Layout.fillWidth: true; text: row.modelData.detail; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                            }
                            Button {
                                objectName: "revoke_" + row.index
                                visible: row.modelData.active
                                flat: true
                                text: "\u26D3 " + S.posRevoke
                                palette.buttonText: "#C62828"
                                onClicked: { page.pendingRevoke = row.modelData; revokeDialog.open() }
                            }
                        }
                    }
                }
            }

            Card {
                tint: "#E3F2FD"
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text { text: "\u24D8"; color: "#1565C0"; font.pixelSize: 20 }
                    Text { Layout.fillWidth: true; text: S.posServerInfoCard; wrapMode: Text.Wrap; font.family: Theme.fontFamily; color: "#0D47A1"; horizontalAlignment: Text.AlignLeft }
                }
            }
        }
    }
}
