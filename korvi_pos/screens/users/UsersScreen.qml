import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Users
import "../../ui_kit"

// Route "/users": the users 12 to a page, searched and ordered; the user form adds and edits
// them, a confirmed delete removes one. Rules are the UsersListState's and UserHelper's.
FocusScope {
    id: page
    objectName: "usersScreen"

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    UsersListState {
        id: users
        objectName: "usersState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; running: true }
    Component.onCompleted: { users.loadData(); searchField.forceActiveFocus(); }

    TitleBar {
        id: titleBar
        objectName: "usersTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.users
        showInfoStrip: true
        isPushedPage: true
    }

    RowLayout {
        id: controls
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        TextField {
            id: searchField
            objectName: "usersSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: users.search = text
        }
        ComboBox {
            objectName: "usersOrder"
            Layout.preferredWidth: 170
            Layout.preferredHeight: 44
            model: users.orderOptions
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            Component.onCompleted: currentIndex = indexOfValue(users.order)
            onActivated: users.chooseOrder(currentValue)
        }
        Rectangle {
            Layout.preferredHeight: 44
            Layout.preferredWidth: totalText.implicitWidth + 24
            radius: 10; color: "white"; border.color: Theme.outline
            Text { id: totalText; objectName: "usersTotal"; anchors.centerIn: parent; text: S.total + ": " + users.total; font.family: Theme.fontFamily }
        }
        Button {
            objectName: "addUserButton"
            Layout.preferredHeight: 44
            highlighted: true
            text: "+ " + S.addUser
            font.family: Theme.fontFamily
            onClicked: page.openForm("")
        }
    }

    Rectangle {
        id: panel
        anchors { top: controls.bottom; left: parent.left; right: parent.right; bottom: pager.top; margins: 16 }
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        readonly property var flexes: [3, 2, 2, 2, 1, 2]
        function columnWidth(i) { return panel.width * flexes[i] / 12 }

        Row {
            id: header
            width: parent.width
            height: 42
            Repeater {
                model: [S.name, S.usernameLabel, S.password, S.privileges, S.userStatus, S.actions]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: panel.columnWidth(index)
                    height: 42
                    color: Theme.primary
                    Text { anchors { fill: parent; leftMargin: 12; rightMargin: 12 } verticalAlignment: Text.AlignVCenter; horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignHCenter; text: modelData; color: "white"; font.family: Theme.fontFamily; font.bold: true; elide: Text.ElideRight }
                }
            }
        }

        Column {
            anchors.centerIn: parent
            visible: users.loading
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: users.loading }
            Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
        }

        Text {
            objectName: "usersLoadError"
            anchors.centerIn: parent
            visible: !users.loading && users.loadError !== ""
            text: users.loadError
            color: "#C62828"; font.family: Theme.fontFamily
        }

        ListView {
            id: list
            objectName: "usersList"
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: !users.loading
            clip: true
            model: users.rows
            delegate: Rectangle {
                id: userRow
                required property var modelData
                required property int index
                objectName: "userRow_" + index
                width: ListView.view.width
                height: 52
                color: hover.hovered ? "#EEF4FB" : (index % 2 ? "#FAFAFA" : "white")
                HoverHandler { id: hover }
                Row {
                    anchors.fill: parent
                    Item {
                        width: panel.columnWidth(0); height: parent.height
                        Rectangle {
                            id: badge
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            width: 32; height: 32; radius: 16
                            color: Theme.primary
                            Text { anchors.centerIn: parent; text: userRow.modelData.initial; color: "white"; font.bold: true; font.family: Theme.fontFamily }
                        }
                        Text {
                            anchors { left: badge.right; leftMargin: 10; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
                            horizontalAlignment: Text.AlignLeft
                            text: userRow.modelData.name
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily; color: Theme.bodyText
                        }
                    }
                    Text { width: panel.columnWidth(1); height: parent.height; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter; elide: Text.ElideRight; text: Lang.ltr("@" + userRow.modelData.username); font.family: Theme.fontFamily; color: Theme.secondaryText }
                    Text { width: panel.columnWidth(2); height: parent.height; verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter; text: "\uD83D\uDD12 \u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"; color: Theme.secondaryText }
                    Item {
                        width: panel.columnWidth(3); height: parent.height
                        Rectangle {
                            anchors.centerIn: parent
                            width: Math.max(28, countText.implicitWidth + 16); height: 24; radius: 12; color: "#E3F2FD"
                            Text { id: countText; objectName: "userRoles_" + userRow.index; anchors.centerIn: parent; text: userRow.modelData.roleCount; color: "#1565C0"; font.bold: true }
                        }
                    }
                    Item {
                        width: panel.columnWidth(4); height: parent.height
                        Rectangle {
                            anchors.centerIn: parent
                            width: statusText.implicitWidth + 16; height: 24; radius: 12
                            color: userRow.modelData.administrator ? "#FFF3E0" : "#E8F5E9"
                            Text { id: statusText; objectName: "userStatus_" + userRow.index; anchors.centerIn: parent; text: userRow.modelData.administrator ? S.adminBadge : S.userBadge; color: userRow.modelData.administrator ? "#E65100" : "#2E7D32"; font.bold: true; font.pixelSize: 12; font.family: Theme.fontFamily }
                        }
                    }
                    Item {
                        width: panel.columnWidth(5); height: parent.height
                        Row {
                            anchors.centerIn: parent
                            spacing: 4
                            ToolButton {
                                objectName: "editUser_" + userRow.index
                                visible: userRow.modelData.editable
                                text: "\u270E"
                                ToolTip.visible: hovered; ToolTip.text: S.editUser
                                onClicked: page.openForm(userRow.modelData.id)
                            }
                            ToolButton {
                                objectName: "deleteUser_" + userRow.index
                                visible: userRow.modelData.deletable
                                text: "\uD83D\uDDD1"
                                ToolTip.visible: hovered; ToolTip.text: S.deleteUser
                                onClicked: page.askDelete(userRow.modelData)
                            }
                        }
                    }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
            }
        }
    }

    Paginator {
        id: pager
        objectName: "usersPaginator"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        visible: !users.loading && users.rows.length > 0
        height: visible ? implicitHeight : 0
        page: users.page
        pageCount: users.pageCount
        total: users.total
        pageSize: users.pageSize
        onPageRequested: (p) => users.choosePage(p)
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "userDeleteAlert"
        refusalText: () => users.deleteRefusal()
        onDone: users.loadData()
    }

    function askDelete(row) {
        deleteAlert.itemName = row.name
        deleteAlert.deleteAction = () => users.deleteUser(row.id)
        deleteAlert.open()
    }

    Component {
        id: formComponent
        UserFormDialog {
            onClosed: { users.loadData(); destroy(); }
        }
    }

    function openForm(id) {
        formComponent.createObject(page, { form: users.newForm(id) }).open()
    }
}
