import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.ImportExport
import "../ui_kit"

// Route "/import": the waiting catalog file's header and an administrator's password before
// the preview. Rules are the ImportGateState's.
FocusScope {
    id: page
    objectName: "importAuthScreen"
    readonly property QtObject provider: appProvider
    opacity: 0
    NumberAnimation on opacity { to: 1; duration: 1200; easing.type: Easing.InOutQuad }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    ImportGateState {
        id: gate
        objectName: "importGateState"
        appProvider: page.provider
        fromCommandLine: typeof appShell !== "undefined" && appShell.pendingImportFile !== ""
                         && appShell.pendingImportFile === page.provider.pendingImportFile
        onReplaceWith: (route) => router.replace(route)
        onNavigate: (route) => router.replace(route)
        onFocusPassword: passwordField.forceActiveFocus()
        onQuitRequested: TitleBarLogic.quitProgram()
    }

    // A file that cannot be read leaves nothing to sign in for: only its error and Cancel show.
    readonly property bool fileRead: gate.loading || gate.hasHeader

    Component.onCompleted: { gate.load(); passwordField.forceActiveFocus() }

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.importFile
    }

    Flickable {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: card.height + 48
        clip: true
        Rectangle {
            id: card
            width: page.width > 600 ? 500 : page.width * 0.9
            height: body.implicitHeight + 48
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            radius: 12
            color: "white"
            border.color: "#E2DED5"
            // The card rises into place from three tenths of its height below, a moment after the fade starts.
            transform: Translate { id: rise; y: card.height * 0.3 }
            SequentialAnimation {
                running: true
                PauseAnimation { duration: 200 }
                NumberAnimation { target: rise; property: "y"; to: 0; duration: 1000; easing.type: Easing.OutElastic }
            }
            ColumnLayout {
                id: body
                anchors { fill: parent; margins: 24 }
                spacing: 12
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "\u2B07  " + S.authenticateToImport
                    font { family: Theme.fontFamily; pixelSize: 22; bold: true }
                }
                BusyIndicator { Layout.alignment: Qt.AlignHCenter; visible: gate.loading; running: visible }
                Rectangle {
                    objectName: "importGateError"
                    Layout.fillWidth: true
                    visible: gate.errorText !== ""
                    color: "#FDECEA"; radius: 8; border.color: "#E57373"
                    implicitHeight: errorColumn.implicitHeight + 20
                    ColumnLayout {
                        id: errorColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
                        Label {
                            objectName: "importGateUnreadable"
                            Layout.fillWidth: true
                            visible: !page.fileRead && !!(page.provider && page.provider.pendingImportFile)
                            text: S.importFileUnreadable
                            color: "#B3261E"; wrapMode: Text.Wrap
                            font { family: Theme.fontFamily; bold: true }
                        }
                        // The reader's own words, for whoever looks into the file.
                        Label {
                            id: errorLabel
                            objectName: "importGateErrorText"
                            Layout.fillWidth: true
                            text: gate.errorText
                            color: "#B3261E"; wrapMode: Text.Wrap
                            font.family: Theme.fontFamily
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: gate.hasHeader
                    Label { text: S.exportedFrom + ": " + gate.shopName; font.family: Theme.fontFamily }
                    Label { text: S.exportedOn + ": " + gate.exportedOn; font.family: Theme.fontFamily }
                    RowLayout {
                        Label { Layout.fillWidth: true; text: S.categoriesCount + ": " + gate.categoriesCount; font.family: Theme.fontFamily }
                        Label { Layout.fillWidth: true; text: S.itemsCount + ": " + gate.itemsCount; font.family: Theme.fontFamily }
                    }
                }
                Label { visible: page.fileRead; text: S.user; font.family: Theme.fontFamily }
                ComboBox {
                    objectName: "importGateUser"
                    visible: page.fileRead
                    Layout.fillWidth: true
                    model: gate.userNames
                    currentIndex: gate.selectedUser
                    font.family: Theme.fontFamily
                    onActivated: (index) => gate.selectedUser = index
                }
                Label { visible: page.fileRead && gate.userError !== ""; text: gate.userError; color: "#B3261E"; font.family: Theme.fontFamily }
                Label { visible: page.fileRead; text: S.importPasswordLabel; font.family: Theme.fontFamily }
                RowLayout {
                    visible: page.fileRead
                    Layout.fillWidth: true
                    TextField {
                        id: passwordField
                        objectName: "importGatePassword"
                        Layout.fillWidth: true
                        echoMode: eye.checked ? TextInput.Normal : TextInput.Password
                        text: gate.password
                        font.family: Theme.fontFamily
                        onTextEdited: gate.password = text
                        Keys.onReturnPressed: gate.authenticate()
                        Keys.onEnterPressed: gate.authenticate()
                    }
                    Button { id: eye; objectName: "importGateEye"; checkable: true; text: checked ? "\u25C9" : "\u25CE"; focusPolicy: Qt.NoFocus }
                }
                Label {
                    objectName: "importGatePasswordError"
                    visible: gate.passwordError !== ""; text: gate.passwordError; color: "#B3261E"; font.family: Theme.fontFamily
                }
                Button {
                    objectName: "importGateAuthenticate"
                    visible: page.fileRead
                    Layout.fillWidth: true
                    enabled: gate.canAuthenticate
                    text: gate.checking ? "…" : S.authenticate
                    font.family: Theme.fontFamily
                    onClicked: gate.authenticate()
                }
                Button {
                    objectName: "importGateCancel"
                    Layout.fillWidth: true
                    flat: true
                    text: S.cancel
                    font.family: Theme.fontFamily
                    onClicked: gate.cancel()
                }
            }
        }
    }
}
