import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The active tab's lines: figures that can change are tap targets; the last row adds an item.
Item {
    id: table
    objectName: "cartTable"
    property QtObject sell
    readonly property var cols: sell.columns(width)
    readonly property real share: Math.max(0, (width - 2 * cols.padding - 32 - 40) / (3 + 3 + (cols.showDiscount ? 1 : 0) + (cols.showTax ? 1 : 0)))

    component HeaderText: Text {
        property real cellWidth
        width: cellWidth
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.bold: true
        color: "#6B7280"
        horizontalAlignment: Text.AlignRight
    }
    component Figure: Text {
        id: fig
        property real cellWidth
        signal tapped()
        property bool tappable: false
        width: cellWidth
        height: 40
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 13
        MouseArea {
            anchors.fill: parent
            enabled: fig.tappable
            cursorShape: fig.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: fig.tapped()
        }
    }

    Row {
        id: header
        objectName: "cartHeader"
        x: table.cols.padding
        height: 32
        HeaderText { cellWidth: 32; text: "#"; horizontalAlignment: Text.AlignHCenter; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { cellWidth: table.share * 3; text: S.item; horizontalAlignment: Text.AlignLeft; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { cellWidth: table.share; text: S.qty; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { cellWidth: table.share; text: S.price; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { objectName: "cartDiscountHeader"; visible: table.cols.showDiscount; cellWidth: table.share; text: S.discount; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { objectName: "cartTaxHeader"; visible: table.cols.showTax; cellWidth: table.share; text: S.tax; anchors.verticalCenter: parent.verticalCenter }
        HeaderText { cellWidth: table.share; text: S.total; anchors.verticalCenter: parent.verticalCenter }
    }
    Rectangle { id: divider; anchors.top: header.bottom; width: parent.width; height: 1; color: "#E5E7EB" }

    ListView {
        id: rows
        objectName: "cartRows"
        anchors { top: divider.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        clip: true
        model: table.sell.lines
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: rows.count > 0 }
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: "cartRow" + index
            width: rows.width
            height: 52
            clip: true
            // Swiped far enough either way, the row goes; the line is named by its key, so a row
            // whose line went meanwhile removes nothing.
            function settle() {
                if (Math.abs(face.x) > width * 0.35) table.sell.removeLineKey(modelData.key);
                face.x = 0;
            }
            Rectangle {
                anchors.fill: parent
                visible: face.x !== 0
                color: "#FEE2E2"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: face.x > 0 ? 16 : parent.width - width - 16
                    text: "\u2716"
                    color: "#B3261E"
                    font.pixelSize: 16
                }
            }
        Rectangle {
            id: face
            objectName: "cartRowFace" + row.index
            width: row.width
            height: row.height
            color: rowArea.containsMouse || row.index % 2 === 1 ? "#F9FAFB" : "white"
            DragHandler {
                target: face
                yAxis.enabled: false
                onActiveChanged: if (!active) row.settle()
            }
            MouseArea { id: rowArea; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
            Row {
                x: table.cols.padding
                anchors.verticalCenter: parent.verticalCenter
                Figure { cellWidth: 32; text: row.modelData.number; horizontalAlignment: Text.AlignHCenter }
                Column {
                    width: table.share * 3
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        elide: Text.ElideRight
                        textFormat: Text.StyledText
                        text: "<b>" + row.modelData.name + "</b>"
                              + (row.modelData.extras.length > 0 ? "<font color='#1D4ED8'>  + " + row.modelData.extras + "</font>" : "")
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Row {
                        spacing: 6
                        Text { visible: row.modelData.unit.length > 0; text: row.modelData.unit; color: "#6B7280"; font.pixelSize: 11 }
                        Rectangle {
                            objectName: "cartAdds" + row.index
                            width: addsText.implicitWidth + 12; height: 18; radius: 9
                            color: row.modelData.addsCount > 0 ? "#DBEAFE" : "#EFF6FF"
                            Text { id: addsText; anchors.centerIn: parent; text: "+ " + S.addExtras + (row.modelData.addsCount > 0 ? "  " + row.modelData.addsCount : ""); font.pixelSize: 10; color: "#1D4ED8" }
                            MouseArea { anchors.fill: parent; onClicked: table.sell.manageAdds(row.index) }
                        }
                    }
                }
                Figure { objectName: "cartQty" + row.index; cellWidth: table.share; text: row.modelData.qty; tappable: true; onTapped: table.sell.changeQuantity(row.index) }
                Figure { objectName: "cartPrice" + row.index; cellWidth: table.share; text: row.modelData.price; tappable: table.sell.canEdit; onTapped: table.sell.changePrice(row.index) }
                Figure {
                    objectName: "cartDiscount" + row.index
                    visible: table.cols.showDiscount
                    cellWidth: table.share
                    text: row.modelData.discount
                    color: row.modelData.hasDiscount ? "#B3261E" : "#9CA3AF"
                    tappable: true
                    onTapped: table.sell.changeDiscount(row.index)
                }
                Figure { visible: table.cols.showTax; cellWidth: table.share; text: row.modelData.tax }
                Figure { objectName: "cartTotal" + row.index; cellWidth: table.share; text: row.modelData.total; font.bold: true }
                Item { width: 8; height: 1 }
                Rectangle {
                    objectName: "cartRemove" + row.index
                    width: 32; height: 32; radius: 6
                    anchors.verticalCenter: parent.verticalCenter
                    color: "#FEE2E2"
                    Text { anchors.centerIn: parent; text: "\u2716"; color: "#B3261E"; font.pixelSize: 13 }
                    MouseArea { anchors.fill: parent; onClicked: table.sell.removeLine(row.index) }
                }
            }
        }
        }
        footer: Rectangle {
            objectName: "cartAddItem"
            width: rows.width
            height: 44
            color: addArea.containsMouse ? "#F9FAFB" : "white"
            Text {
                x: table.cols.padding + 32
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2295  " + S.addItem
                font.italic: true
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: Theme.primary
            }
            MouseArea { id: addArea; anchors.fill: parent; hoverEnabled: true; onClicked: table.sell.searchItem() }
        }
    }

    Column {
        objectName: "cartEmpty"
        visible: rows.count === 0
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 40
        spacing: 6
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noItemsInCart; font.family: Theme.fontFamily; font.pixelSize: 15; color: "#374151" }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.scanSearchOrTapToAdd; font.family: Theme.fontFamily; font.pixelSize: 12; color: "#6B7280" }
    }
}
