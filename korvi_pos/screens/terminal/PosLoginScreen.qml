import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Terminal
import "../../ui_kit"

// "/pos-login": the terminal's first screen when its primary answered at start. A cashier logs
// in against the primary's users; the terminal can also be unlinked from its primary here.
FocusScope {
    id: page
    objectName: "posLoginScreen"
    readonly property var appRouter: router
    focus: true
    // As under the root view: Arabic and Urdu lay out right to left.
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    function errorText(key, detail) {
        if (key === "posLoginUnreachable") return S.posLoginUnreachable(detail)
        if (key === "posLinkError") return S.posLinkError(detail)
        return key.length > 0 ? S[key] : ""
    }
    function submit() { logic.submit(userField.text, passwordField.text) }

    Rectangle { anchors.fill: parent; color: "#F3F4F6" }

    PosLoginState {
        id: logic
        objectName: "posLoginState"
        provider: appProvider
        router: page.appRouter
    }
    // The check runs once the first frame is up.
    Component.onCompleted: Qt.callLater(logic.check)
    Component.onDestruction: logic.stop()

    TitleBar {
        id: bar
        width: parent.width
        name: S.posTerminalTitle
    }

    Flickable {
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: card.height + 64
        clip: true
        Rectangle {
            id: card
            objectName: "posLoginCard"
            width: Math.min(440, parent.width - 48)
            height: body.implicitHeight + 48
            x: (parent.width - width) / 2
            y: 32
            radius: 16
            color: "white"
            border.color: Theme.outline
            Column {
                id: body
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                spacing: 14
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 64; height: 64; radius: 32; color: "#FFF4DC"
                    Text { anchors.centerIn: parent; text: "\uD83D\uDDA5"; font.pixelSize: 30 }
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: S.posTerminalTitle
                    color: Theme.bodyText
                    font.family: Theme.headlineFamily; font.pixelSize: 24; font.bold: true
                }
                Text {
                    objectName: "posLoginConnectedTo"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: S.posLoginConnectedTo(Lang.isolate(logic.primaryName))
                    color: Theme.secondaryText
                    font.family: Theme.fontFamily; font.pixelSize: 14
                }
                // The connection pill: a tap checks again, also while a check runs.
                Rectangle {
                    id: pill
                    objectName: "posLoginPill"
                    readonly property color tint: logic.checking ? "#757575" : (logic.reachable ? "#2E7D32" : "#C62828")
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: pillRow.implicitWidth + 28
                    height: 34
                    radius: 17
                    color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
                    border.color: tint
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: pillText.text
                    Keys.onReturnPressed: logic.check()
                    Keys.onSpacePressed: logic.check()
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 8
                        Text {
                            text: logic.checking ? "\u231B" : (logic.reachable ? "\u2714" : "\u26A0")
                            color: pill.tint; font.pixelSize: 14
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            id: pillText
                            objectName: "posLoginPillText"
                            text: logic.checking ? S.posLoginChecking : (logic.reachable ? S.posLoginPrimaryAvailable : S.posLoginPrimaryUnavailable)
                            color: pill.tint
                            font.family: Theme.fontFamily; font.pixelSize: 13; font.weight: Font.DemiBold
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: "\u21BB"; color: pill.tint; font.pixelSize: 14
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: logic.check()
                    }
                }
                TerminalField {
                    id: userField
                    objectName: "posLoginUser"
                    label: S.posLoginUsername
                    glyph: "\u263A"
                    input.focus: true
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                TerminalField {
                    id: passwordField
                    objectName: "posLoginPassword"
                    label: S.posLoginPassword
                    glyph: "\uD83D\uDD12"
                    echoMode: TextInput.Password
                    // Enter submits whatever the pill shows.
                    onAccepted: page.submit()
                }
                TerminalErrorBox {
                    objectName: "posLoginError"
                    message: page.errorText(logic.errorKey, logic.errorDetail)
                }
                Button {
                    objectName: "posLoginButton"
                    width: parent.width
                    height: 46
                    enabled: logic.canPress
                    text: (logic.busy ? "" : (Lang.rightToLeft ? "\u2190  " : "\u2192  ")) + S.posLoginButton
                    font.family: Theme.fontFamily
                    onClicked: page.submit()
                    BusyIndicator {
                        visible: logic.busy
                        running: visible
                        width: 24; height: 24
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    }
                }
                Button {
                    objectName: "posLoginUnlink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    flat: true
                    text: "\u26D3  " + S.posLoginUnlink
                    font.family: Theme.fontFamily
                    onClicked: unlinkDialog.open()
                }
            }
        }
    }

    Dialog {
        id: unlinkDialog
        objectName: "posUnlinkDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: 420
        title: S.posUnlinkTitle
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            text: S.posUnlinkText
            color: Theme.bodyText
            font.family: Theme.fontFamily; font.pixelSize: 14
        }
        onOpened: backButton.forceActiveFocus()
        footer: DialogButtonBox {
            Button {
                id: backButton
                objectName: "posUnlinkBack"
                text: S.posUnlinkBack
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "posUnlinkConfirm"
                text: S.posUnlinkConfirm
                palette.buttonText: "#C62828"
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: logic.unlink()
    }
}
