import QtQuick
import QtQuick.Controls
import Korvi.Shared
import "../../ui_kit"

// The selected category's items as tiles, a page at a time as the grid scrolls; a tap adds the
// item to the tab, a long press drags the tile to a new place, which is stored.
Item {
    id: gridRoot
    objectName: "itemGrid"
    property QtObject sell
    readonly property QtObject rules: sell ? sell.itemGrid : null

    BusyIndicator { anchors.centerIn: parent; running: visible; visible: gridRoot.rules !== null && gridRoot.rules.loading }
    Text {
        objectName: "noItemsInCategory"
        anchors.centerIn: parent
        visible: gridRoot.rules !== null && gridRoot.rules.empty
        text: S.noItemsInCategory
        color: "#6B7280"
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
    GridView {
        id: grid
        objectName: "itemTiles"
        anchors.fill: parent
        anchors.margins: 6
        clip: true
        readonly property int columns: gridRoot.rules ? gridRoot.rules.columnsFor(width) : 3
        property int dragged: -1
        interactive: dragged < 0
        cellWidth: width / columns
        cellHeight: cellWidth / 0.88
        model: gridRoot.rules ? gridRoot.rules.tiles : []
        onContentYChanged: if (gridRoot.rules && gridRoot.rules.hasMore && contentY + height > contentHeight - 2 * cellHeight) gridRoot.rules.loadMore()
        delegate: Item {
            id: cell
            required property var modelData
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            Rectangle {
                id: tile
                objectName: "itemTile" + cell.index
                x: 3; y: 3
                width: cell.width - 6; height: cell.height - 6
                radius: 10
                color: "white"
                border.width: area.containsMouse ? 1.5 : 1
                border.color: area.containsMouse ? Theme.primary : "#E5E7EB"
                Behavior on border.width { NumberAnimation { duration: 120 } }
                Column {
                    anchors.fill: parent
                    anchors.margins: 6
                    spacing: 4
                    Rectangle {
                        width: parent.width
                        height: parent.height - name.height - priceRow.height - 8
                        radius: 8
                        color: "#F3F4F6"
                        clip: true
                        Image {
                            anchors.fill: parent
                            visible: cell.modelData.image.length > 0
                            source: cell.modelData.image.length > 0 ? "file:" + cell.modelData.image : ""
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: cell.modelData.image.length === 0
                            text: cell.modelData.name.length > 0 ? cell.modelData.name.charAt(0) : ""
                            font.pixelSize: 26; font.bold: true; color: "#9CA3AF"
                            font.family: Theme.fontFamily
                        }
                    }
                    Text {
                        id: name
                        width: parent.width
                        text: cell.modelData.name
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: 13
                    }
                    Row {
                        id: priceRow
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 3
                        Text { objectName: "itemTilePrice" + cell.index; text: cell.modelData.price; color: Theme.primary; font.bold: true; font.pixelSize: 13 }
                        RiyalGlyph { size: 9; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: gridRoot.sell.tapItem(cell.index)
                onPressAndHold: { grid.dragged = cell.index; drag.target = tile; tile.z = 2 }
                onReleased: (mouse) => {
                    if (grid.dragged !== cell.index) return;
                    const p = mapToItem(grid.contentItem, mouse.x, mouse.y);
                    const to = grid.indexAt(p.x, p.y);
                    drag.target = null;
                    tile.x = 3; tile.y = 3; tile.z = 0;
                    grid.dragged = -1;
                    if (to >= 0 && to !== cell.index) gridRoot.rules.moveItem(cell.index, to);
                }
            }
        }
    }
}
