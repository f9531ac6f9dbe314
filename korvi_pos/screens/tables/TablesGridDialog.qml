import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../sell/dialogs"

// The register's table picker: counts, a search and a filter over the active tables; a tap on a
// tile answers that table with its open order.
SellDialogShell {
    id: dialog
    objectName: "tablesGridDialog"
    property var model
    readonly property color freeColor: "#0E7C5A"
    readonly property color busyColor: "#C2410C"

    title: S.selectTable
    icon: "\u25A6"
    maxWidth: 880
    maxHeight: 640
    scrollable: false
    initialFocus: search
    Component.onCompleted: model.load()

    banner: Component {
        ColumnLayout {
            spacing: 8
            Flow {
                Layout.fillWidth: true
                spacing: 8
                CountPill { objectName: "tablesTotal"; text: dialog.model.totalCount + " " + S.totalTables; tint: "#4B5563" }
                CountPill { objectName: "tablesFree"; text: dialog.model.freeCount + " " + S.available; tint: dialog.freeColor }
                CountPill { objectName: "tablesBusy"; text: dialog.model.busyCount + " " + S.occupied; tint: dialog.busyColor }
            }
        }
    }

    ColumnLayout {
        width: parent ? parent.width : 800
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: search
                objectName: "tablesSearch"
                Layout.fillWidth: true
                placeholderText: "\u2315  " + S.search
                font.family: Theme.fontFamily
                onTextEdited: dialog.model.search = text
            }
            Repeater {
                model: [{ "label": S.filterAll, "tint": "#111827" },
                        { "label": S.available, "tint": dialog.freeColor },
                        { "label": S.occupied, "tint": dialog.busyColor }]
                delegate: AbstractButton {
                    id: tab
                    required property var modelData
                    required property int index
                    readonly property bool current: dialog.model.filter === index
                    objectName: "tablesFilter" + index
                    focusPolicy: Qt.NoFocus
                    implicitHeight: 36
                    implicitWidth: label.implicitWidth + 24
                    onClicked: dialog.model.filter = index
                    background: Rectangle { radius: 8; color: tab.current ? tab.modelData.tint : "white"; border.color: "#E5E7EB" }
                    contentItem: Text {
                        id: label
                        text: tab.modelData.label
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: tab.current ? "white" : (index === 0 ? "#6B7280" : tab.modelData.tint)
                        font.family: Theme.fontFamily
                        font.bold: tab.current
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 380
            BusyIndicator { anchors.centerIn: parent; running: visible; visible: dialog.model.body === "loading" }
            Column {
                objectName: "tablesEmpty"
                anchors.centerIn: parent
                visible: dialog.model.body === "noTables" || dialog.model.body === "noResults"
                spacing: 8
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: dialog.model.body === "noTables" ? "\u25A6" : "\u2315"; font.pixelSize: 36; color: "#9CA3AF" }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: dialog.model.body === "noTables" ? S.noTablesFound : S.noSearchResults
                    color: "#6B7280"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }
            GridView {
                id: grid
                objectName: "tablesGrid"
                anchors.fill: parent
                visible: dialog.model.body === "grid"
                clip: true
                readonly property int perRow: Math.max(1, Math.ceil((width + 10) / 160))
                cellWidth: Math.floor(width / perRow)
                cellHeight: cellWidth
                model: dialog.model.tiles
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    AbstractButton {
                        id: tile
                        objectName: "tableTile" + cell.index
                        readonly property color tint: cell.modelData.busy ? dialog.busyColor : dialog.freeColor
                        anchors.fill: parent
                        anchors.margins: 5
                        focusPolicy: Qt.NoFocus
                        onClicked: if (dialog.model.pick(cell.index)) dialog.accept(true)
                        background: Rectangle {
                            radius: 12
                            color: cell.modelData.busy ? "#FFF7ED" : "white"
                            border.color: tile.tint
                            border.width: tile.hovered ? 2 : 1
                        }
                        contentItem: ColumnLayout {
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Rectangle { width: 26; height: 26; radius: 6; color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.15); Text { anchors.centerIn: parent; text: "\u25A6"; color: tile.tint } }
                                Item { Layout.fillWidth: true }
                                Rectangle { width: 10; height: 10; radius: 5; color: tile.tint }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: cell.modelData.name
                                elide: Text.ElideRight
                                font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 16
                                color: tile.tint
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                Layout.fillWidth: true
                                text: cell.modelData.busy ? cell.modelData.total : S.available
                                color: tile.tint
                                font.family: Theme.fontFamily
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                visible: cell.modelData.busy
                                Layout.fillWidth: true
                                text: cell.modelData.lines + " " + S.items
                                color: "#6B7280"
                                font.family: Theme.fontFamily; font.pixelSize: 12
                                horizontalAlignment: Text.AlignLeft
                            }
                            Item { Layout.fillHeight: true }
                        }
                    }
                }
            }
        }
    }

    component CountPill: Rectangle {
        property alias text: pillText.text
        property color tint
        implicitHeight: 28
        implicitWidth: pillText.implicitWidth + 20
        radius: 14
        color: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
        Text { id: pillText; anchors.centerIn: parent; color: parent.tint; font.family: Theme.fontFamily; font.bold: true }
    }
}
