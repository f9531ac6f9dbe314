import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The catalog's categories in display order: a tap selects one, a long press drags it to a new
// place, which is stored.
Item {
    id: bar
    objectName: "categoryBar"
    property QtObject sell
    implicitHeight: 62

    BusyIndicator { anchors.centerIn: parent; width: 28; height: 28; running: visible; visible: bar.sell.isLoading }
    Text {
        objectName: "noCategories"
        anchors.centerIn: parent
        visible: !bar.sell.isLoading && bar.sell.categories.length === 0
        text: "No categories"
        color: "#6B7280"
        font.family: Theme.fontFamily
    }
    ListView {
        id: list
        anchors.fill: parent
        visible: !bar.sell.isLoading && bar.sell.categories.length > 0
        orientation: ListView.Horizontal
        spacing: 6
        clip: true
        model: bar.sell.categories
        interactive: dragged < 0
        property int dragged: -1
        delegate: Item {
            id: entry
            required property var modelData
            required property int index
            objectName: "category" + index
            width: Math.max(96, Math.min(220, label.implicitWidth + 48))
            height: list.height
            Accessible.role: Accessible.Button
            Accessible.name: modelData.name
            Accessible.checked: modelData.selected
            Rectangle {
                id: face
                width: entry.width; height: entry.height
                radius: 8
                color: entry.modelData.selected ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
                     : (area.containsMouse ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.05) : "white")
                Drag.active: area.drag.active
                Row {
                    anchors.centerIn: parent
                    spacing: 6
                    Text { text: "\u2302"; color: entry.modelData.selected ? Theme.primary : "#6B7280"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        id: label
                        text: entry.modelData.name
                        width: Math.min(implicitWidth, 172)
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily; font.pixelSize: 14
                        font.bold: entry.modelData.selected
                        color: entry.modelData.selected ? Theme.primary : "#374151"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Rectangle { visible: entry.modelData.selected; anchors.bottom: parent.bottom; width: parent.width; height: 3; color: Theme.primary }
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                drag.axis: Drag.XAxis
                onClicked: bar.sell.selectCategory(entry.index)
                onPressAndHold: { list.dragged = entry.index; drag.target = face }
                onReleased: (mouse) => {
                    if (list.dragged !== entry.index) return;
                    const p = mapToItem(list.contentItem, mouse.x, mouse.y);
                    let gap = list.indexAt(p.x, p.y);
                    if (gap < 0) gap = p.x < 0 ? 0 : list.count;
                    else if (gap > entry.index) gap += 1;
                    drag.target = null;
                    face.x = 0;
                    list.dragged = -1;
                    bar.sell.moveCategory(entry.index, gap);
                }
            }
        }
    }
}
