import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Terminal
import "../../ui_kit"

// "/pos-link-confirm": names this device and pairs it with the primary picked on the discovery
// screen; once paired, the program must be started again.
FocusScope {
    id: page
    objectName: "posLinkConfirmScreen"
    readonly property var appRouter: router
    focus: true
    // As under the root view: Arabic and Urdu lay out right to left.
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    function errorText(key, detail) {
        if (key === "posLinkError") return S.posLinkError(detail)
        return key.length > 0 ? S[key] : ""
    }
    function submit() { logic.submit(nameField.text, approverField.text, passwordField.text) }
    function back() { if (!logic.busy) page.appRouter.replace("/pos-discovery") }

    Rectangle { anchors.fill: parent; color: "#F3F4F6" }

    PosLinkConfirmState {
        id: logic
        objectName: "posLinkConfirmState"
        provider: appProvider
        router: page.appRouter
        onChanged: if (linked && !doneDialog.opened) doneDialog.open()
    }
    Component.onDestruction: logic.stop()
    Keys.onEscapePressed: page.back()

    TitleBar {
        id: bar
        width: parent.width
        name: S.posLinkTitle
        isPushedPage: true
        onBackRequested: page.back()
    }

    Flickable {
        anchors { top: bar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: card.height + 64
        clip: true
        Rectangle {
            id: card
            objectName: "posLinkCard"
            width: Math.min(520, parent.width - 48)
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
                Row {
                    width: parent.width
                    spacing: 12
                    Rectangle {
                        width: 52; height: 52; radius: 26; color: "#FFF4DC"
                        Text { anchors.centerIn: parent; text: "\uD83D\uDDA5"; font.pixelSize: 24 }
                    }
                    Column {
                        width: parent.width - 64
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            objectName: "posLinkPrimaryTitle"
                            width: parent.width
                            text: Lang.isolate(logic.title)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.bodyText
                            font.family: Theme.headlineFamily; font.pixelSize: 20; font.bold: true
                        }
                        Text {
                            objectName: "posLinkPrimarySubtitle"
                            width: parent.width
                            text: Lang.isolate(logic.subtitle)
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            color: Theme.secondaryText
                            font.family: Theme.fontFamily; font.pixelSize: 13
                        }
                    }
                }
                TerminalField {
                    id: nameField
                    objectName: "posLinkName"
                    label: S.posLinkDeviceNameLabel
                    placeholderText: S.posLinkDeviceNameHint
                    glyph: "\u270E"
                    text: logic.initialName
                    input.focus: true
                    onAccepted: approverField.input.forceActiveFocus()
                }
                Text {
                    objectName: "posLinkHelp"
                    width: parent.width
                    text: S.posLinkHelp
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.secondaryText
                    font.family: Theme.fontFamily; font.pixelSize: 12
                }
                Text {
                    width: parent.width
                    text: S.posLinkApproverLabel
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.bodyText
                    font.family: Theme.fontFamily; font.pixelSize: 14; font.weight: Font.DemiBold
                }
                TerminalField {
                    id: approverField
                    objectName: "posLinkApprover"
                    label: S.posLoginUsername
                    glyph: "\u263A"
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                TerminalField {
                    id: passwordField
                    objectName: "posLinkPassword"
                    label: S.posLoginPassword
                    glyph: "\uD83D\uDD12"
                    echoMode: TextInput.Password
                    onAccepted: page.submit()
                }
                TerminalErrorBox {
                    objectName: "posLinkError"
                    message: page.errorText(logic.errorKey, logic.errorDetail)
                }
                Button {
                    id: linkButton
                    objectName: "posLinkButton"
                    width: parent.width
                    height: 46
                    enabled: !logic.busy
                    text: (logic.busy ? "" : "\u26D3  ") + S.posLinkButton
                    font.family: Theme.fontFamily
                    onClicked: page.submit()
                    BusyIndicator {
                        objectName: "posLinkBusy"
                        visible: logic.busy
                        running: visible
                        width: 24; height: 24
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
    }

    Dialog {
        id: doneDialog
        objectName: "posLinkDoneDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        width: 420
        title: S.posLinkDoneTitle
        Text {
            objectName: "posLinkDoneText"
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            text: S.posLinkDoneText(Lang.isolate(logic.primaryLabel))
            color: Theme.bodyText
            font.family: Theme.fontFamily; font.pixelSize: 14
        }
        onOpened: closeButton.forceActiveFocus()
        footer: DialogButtonBox {
            Button {
                id: closeButton
                objectName: "posLinkCloseApp"
                text: S.posLinkCloseApp
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Keys.onReturnPressed: doneDialog.accept()
            }
        }
        onAccepted: logic.closeApplication()
    }
}
