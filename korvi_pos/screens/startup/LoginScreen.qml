import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Startup
import "../../../korvi_shared/views"

// Route "/login": pick a user, type the password, open home.
CeremonyScaffold {
    id: page
    objectName: "loginScreen"
    readonly property var appRouter: router
    title: S.login
    shopName: logic.shopName
    terminalLabel: logic.terminalLabel

    LoginState {
        id: logic
        objectName: "loginState"
        provider: appProvider
        router: page.appRouter
        onClearPassword: password.text = ""
        onFocusPassword: password.forceActiveFocus()
    }
    Component.onCompleted: logic.load()
    // The root stack gives the page itself the focus: the password field takes it.
    StackView.onActivated: password.forceActiveFocus()
    Component.onDestruction: logic.stop()

    Item {
        visible: !logic.loaded
        width: parent.width; height: 300
        KorviSpinner { anchors.centerIn: parent; size: 36 }
    }

    Column {
        visible: logic.loaded
        width: parent.width
        spacing: 12

        Text { width: parent.width; text: S.welcomeBack; wrapMode: Text.WordWrap; color: Theme.bodyText; font.family: Theme.headlineFamily; font.pixelSize: 28; font.bold: true }
        Text { width: parent.width; text: S.signInToContinue; wrapMode: Text.WordWrap; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 15 }

        FieldLabel { text: S.chooseUser }
        TextField {
            id: filter
            objectName: "loginFilter"
            visible: logic.showFilter
            width: parent.width
            placeholderText: S.search
            font.family: Theme.fontFamily
            onTextChanged: logic.filterText = text
            Keys.onDownPressed: users.itemAtIndex(0) && users.itemAtIndex(0).forceActiveFocus()
        }
        Rectangle {
            objectName: "loginNoUsers"
            visible: !logic.hasUsers || logic.visibleUsers.length === 0
            width: parent.width; height: 56; radius: 12
            color: "white"; border.color: Theme.outline
            Row {
                anchors.centerIn: parent; spacing: 8
                Text { text: logic.hasUsers ? "\u2205" : "\u2298"; font.pixelSize: 16 }
                Text { text: S.noData; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 14 }
            }
        }
        Rectangle {
            visible: logic.visibleUsers.length > 0
            width: parent.width
            height: Math.min(243, users.contentHeight + 2)
            radius: 12; color: "white"; border.color: Theme.outline
            clip: true
            ListView {
                id: users
                objectName: "loginUsers"
                anchors.fill: parent; anchors.margins: 1
                model: logic.visibleUsers
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "loginUser_" + modelData.username
                    width: users.width; height: 60
                    readonly property bool selected: modelData.selected
                    color: selected ? "#FFF8E5" : (rowArea.containsMouse || activeFocus ? "#F2F2F2" : "white")
                    Behavior on color { ColorAnimation { duration: 150 } }
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label
                    Accessible.selected: selected
                    Keys.onReturnPressed: logic.select(modelData.index)
                    Keys.onSpacePressed: logic.select(modelData.index)
                    Rectangle { visible: row.selected || row.activeFocus; width: 3; height: parent.height; color: row.activeFocus ? "#B37A14" : "#e3a229" }
                    Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: "#EEEEEE" }
                    Row {
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                        spacing: 12
                        Rectangle {
                            width: 36; height: 36; radius: 18
                            color: row.selected ? "#e3a229" : "#E6E6E6"
                            Text { objectName: "avatar_" + row.modelData.username; anchors.centerIn: parent; text: row.modelData.initial; font.bold: true; font.family: Theme.fontFamily; color: row.selected ? "white" : Theme.bodyText }
                        }
                        Column {
                            width: parent.width - 36 - 24 - 24
                            anchors.verticalCenter: parent.verticalCenter
                            Text { width: parent.width; text: row.modelData.name; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft; font.family: Theme.fontFamily; font.pixelSize: 15; color: Theme.bodyText }
                            Text { visible: row.modelData.username.length > 0; width: parent.width; text: row.modelData.username; elide: Text.ElideRight; font.pixelSize: 12; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: row.selected ? "\u25C9" : "\u25CB"; font.pixelSize: 18; color: row.selected ? "#e3a229" : "#BDBDBD" }
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: logic.select(row.modelData.index)
                    }
                }
            }
        }

        FieldLabel { text: S.password }
        TextField {
            id: password
            objectName: "loginPassword"
            width: parent.width
            echoMode: obscured ? TextInput.Password : TextInput.Normal
            property bool obscured: true
            placeholderText: S.password
            font.family: Theme.fontFamily
            // Room for the reveal button, on whichever side the layout puts it.
            rightPadding: Lang.rightToLeft ? 12 : 40
            leftPadding: Lang.rightToLeft ? 40 : 12
            focus: true
            background: Rectangle {
                radius: 8; color: "white"
                border.width: logic.error ? 2 : 1
                border.color: logic.error ? "#D32F2F" : (password.activeFocus ? "#e3a229" : Theme.outline)
            }
            onTextEdited: logic.passwordEdited()
            onAccepted: logic.login(text)
            ToolButton {
                objectName: "loginReveal"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: password.obscured ? "\u{1F441}\u0338" : "\u{1F441}"
                ToolTip.text: S.password
                ToolTip.visible: hovered
                focusPolicy: Qt.NoFocus
                onClicked: password.obscured = !password.obscured
            }
        }
        Text {
            objectName: "loginRequired"
            width: parent.width; horizontalAlignment: Text.AlignLeft
            visible: logic.passwordMessageKey.length > 0
            text: visible ? S[logic.passwordMessageKey] : ""
            color: "#D32F2F"; font.family: Theme.fontFamily; font.pixelSize: 12
        }
        Rectangle {
            objectName: "loginError"
            visible: logic.error
            width: parent.width; height: 44; radius: 8
            color: "#FDECEA"
            Row {
                anchors.verticalCenter: parent.verticalCenter; x: 12; spacing: 8
                Text { text: "\u26A0"; color: "#D32F2F"; font.pixelSize: 15 }
                Text { text: S.incorrectPassword; color: "#B71C1C"; font.family: Theme.fontFamily; font.pixelSize: 14 }
            }
        }
        Button {
            id: submit
            objectName: "loginSubmit"
            width: parent.width; height: 52
            enabled: logic.canSubmit
            text: S.login
            font.family: Theme.fontFamily; font.bold: true
            onClicked: logic.login(password.text)
            contentItem: Item {
                Text { anchors.centerIn: parent; visible: !logic.busy; text: submit.text; color: "white"; font: submit.font }
                BusyIndicator { anchors.centerIn: parent; visible: logic.busy; running: visible; width: 24; height: 24 }
            }
            background: Rectangle { radius: 10; color: submit.enabled ? "#0B1B33" : "#9AA3AF" }
        }

        Rectangle { width: parent.width; height: 1; color: Theme.outline }
        // The caption speaks of the contacts under it: without any it would promise help that is not there.
        Text {
            objectName: "supportCaption"
            visible: CeremonyFrame.supportEmail.length > 0 || CeremonyFrame.supportPhone.length > 0
            width: parent.width; horizontalAlignment: Text.AlignLeft; text: S.supportAvailable; color: Theme.secondaryText; font.family: Theme.fontFamily; font.pixelSize: 12
        }
        Flow {
            width: parent.width; spacing: 10
            CeremonyContactChip { objectName: "supportEmail"; visible: value.length > 0; icon: "\u2709"; value: CeremonyFrame.supportEmail; label: S.emailSupport }
            CeremonyContactChip { objectName: "supportPhone"; visible: value.length > 0; icon: "\u260E"; value: CeremonyFrame.supportPhone; label: S.phoneSupport }
        }
    }
}
