import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Startup

// Route "/reconnect": the one-time code, as text and QR, that the cloud answers with this
// device's record.
CeremonyScaffold {
    id: page
    objectName: "reconnectScreen"
    readonly property var appRouter: router
    title: S.deviceRecovery
    terminalLabel: appProvider ? appProvider.deviceMode : ""
    step: 2
    stepCount: 3

    ReconnectState {
        id: logic
        objectName: "reconnectState"
        provider: appProvider
        router: page.appRouter
    }
    Component.onCompleted: logic.attach()
    Component.onDestruction: logic.stop()

    Text { width: parent.width; wrapMode: Text.WordWrap; text: S.deviceRecovery; color: Theme.bodyText; font.family: Theme.headlineFamily; font.pixelSize: 28; font.bold: true }
    Text { width: parent.width; wrapMode: Text.WordWrap; text: S.shareQrCodeWithAdmin; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 15 }

    Rectangle {
        width: parent.width; height: codeColumn.implicitHeight + 24
        radius: 12; color: "white"; border.color: Theme.outline
        Column {
            id: codeColumn
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 14 }
            spacing: 6
            Text { text: S.recoveryCode; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true }
            Row {
                width: parent.width; spacing: 8
                TextEdit {
                    objectName: "reconnectCode"
                    width: parent.width - copyButton.width - 8
                    readOnly: true; selectByMouse: true; wrapMode: TextEdit.WrapAnywhere
                    text: Lang.ltr(logic.displayCode)
                    font.family: "monospace"; font.pixelSize: 15; color: Theme.bodyText
                }
                ToolButton {
                    id: copyButton
                    objectName: "reconnectCopy"
                    text: "\u2398"
                    ToolTip.text: S.copy
                    ToolTip.visible: hovered
                    onClicked: logic.copyCode(S.copiedToClipboard(S.recoveryCode))
                }
            }
        }
    }

    Row {
        width: parent.width; spacing: 16
        Rectangle {
            objectName: "reconnectQr"
            width: 128; height: 128; color: "white"
            readonly property real unit: logic.qrModules > 0 ? 128 / logic.qrModules : 0
            Repeater {
                model: logic.qrBars
                Rectangle {
                    required property var modelData
                    x: modelData[0] * parent.unit; y: modelData[1] * parent.unit
                    width: Math.ceil(modelData[2] * parent.unit); height: Math.ceil(modelData[3] * parent.unit)
                    color: "#111111"
                }
            }
        }
        Text { width: parent.width - 144; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.WordWrap; text: S.shareQrCodeWithAdmin; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 13 }
    }

    Row {
        objectName: "reconnectConnection"
        width: parent.width  // starts on the start side in both directions
        spacing: 8
        Text { text: logic.online ? "\u2601\u2713" : "\u2601\u2715"; color: logic.online ? "#2E7D32" : "#C62828"; font.pixelSize: 15 }
        Text { text: logic.online ? S.online : S.offline; color: logic.online ? "#2E7D32" : "#C62828"; font.family: Theme.fontFamily; font.pixelSize: 14 }
    }
}
