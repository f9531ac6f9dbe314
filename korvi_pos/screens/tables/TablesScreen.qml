import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Tables
import "../../ui_kit"

// Route "/tables": the active dining tables as cards with a search; add, edit and delete.
Rectangle {
    id: page
    objectName: "tablesScreen"
    color: "#F6F4EF"

    TablesScreenState { id: tables; objectName: "tablesState"; appProvider: page.provider }
    readonly property QtObject provider: appProvider

    Component.onCompleted: {
        tables.load();
        body.opacity = 1;
    }

    TitleBar {
        id: titleBar
        objectName: "tablesTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.restaurantTables
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    ColumnLayout {
        id: body
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        spacing: 12
        opacity: 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            TextField {
                objectName: "tablesSearchField"
                Layout.fillWidth: true
                placeholderText: "\u2315  " + S.search
                font.family: Theme.fontFamily
                background: Rectangle { radius: 10; color: "white" }
                onTextEdited: tables.search = text
            }
            Button {
                objectName: "addTableButton"
                text: "+  " + S.addTable
                highlighted: true
                font.family: Theme.fontFamily
                onClicked: form.openFor("")
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator { anchors.centerIn: parent; running: tables.loading; visible: tables.loading }
            Column {
                objectName: "tablesEmptyPanel"
                anchors.centerIn: parent
                visible: !tables.loading && tables.cards.length === 0
                spacing: 10
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u25A6"; font.pixelSize: 44; color: "#9CA3AF" }
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noTablesFound; color: "#6B7280"; font.family: Theme.fontFamily; font.pixelSize: 16 }
                Button {
                    objectName: "emptyAddTableButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "+  " + S.addTable
                    flat: true
                    onClicked: form.openFor("")
                }
            }
            GridView {
                id: grid
                objectName: "tablesCards"
                anchors.fill: parent
                visible: !tables.loading && tables.cards.length > 0
                clip: true
                readonly property int perRow: Math.max(1, Math.ceil(width / 272))
                cellWidth: Math.floor(width / perRow)
                cellHeight: Math.min(cellWidth, 272) / 1.6
                model: tables.cards
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    AbstractButton {
                        id: card
                        objectName: "tableCard" + cell.index
                        width: Math.min(parent.width - 12, 260)
                        height: parent.height - 12
                        anchors.centerIn: parent
                        focusPolicy: Qt.NoFocus
                        onClicked: form.openFor(tables.tableId(cell.index))
                        background: Rectangle { radius: 14; color: "white"; border.color: card.hovered ? Theme.primary : "#E5E7EB" }
                        contentItem: RowLayout {
                            spacing: 10
                            Rectangle { width: 44; height: 44; radius: 10; color: "#E0F2F1"; Text { anchors.centerIn: parent; text: "\u25A6"; color: "#0E7C5A"; font.pixelSize: 22 } }
                            Text {
                                Layout.fillWidth: true
                                text: cell.modelData.name
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 16
                                horizontalAlignment: Text.AlignLeft
                            }
                            ToolButton {
                                objectName: "tableDelete" + cell.index
                                text: "\u2715"
                                palette.buttonText: "#D32F2F"
                                focusPolicy: Qt.NoFocus
                                onClicked: {
                                    deleteAlert.index = cell.index;
                                    deleteAlert.itemName = cell.modelData.name;
                                    deleteAlert.open();
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    TableForm {
        id: form
        appProvider: page.provider
        onFinished: (saved) => { if (saved) tables.load(); }
    }

    DeleteAlert {
        id: deleteAlert
        objectName: "tableDeleteAlert"
        property int index: -1
        deleteAction: () => tables.deleteTable(deleteAlert.index)
        onDone: (deleted) => { if (deleted) tables.load(); }
    }
}
