import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// One row of the purchase lines: the header, a line (taps edit its quantity, price, total and
// expiry date; the bin removes it) or an empty row that opens the item search.
Rectangle {
    id: line
    property bool header: false
    property var row: null
    property int rowIndex: -1
    property bool firstEmpty: false
    signal quantityTapped()
    signal priceTapped()
    signal totalTapped()
    signal expiryTapped()
    signal deleteTapped()
    signal emptyTapped()

    // How far the row is swiped towards the start side; past 40 % of the width it is removed.
    property real swipe: 0

    objectName: header ? "buyLinesHeader" : "buyLine_" + rowIndex
    implicitHeight: header ? 40 : 46
    color: !header && row && rowIndex === 0 ? "#EAF1FB" : "white"
    border.width: !header && row && rowIndex === 0 ? 2 : 0
    border.color: Theme.primary

    component Cell: Text {
        property real share: 1
        Layout.fillWidth: true
        Layout.preferredWidth: 60 * share
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: line.header
        color: line.header ? "#5C6880" : "#111827"
    }

    MouseArea {
        anchors.fill: parent
        enabled: !line.header && line.row === null
        onClicked: line.emptyTapped()
    }

    Rectangle {
        objectName: "swipeBackground"
        anchors.fill: parent
        visible: line.swipe !== 0
        color: "#D32F2F"
        Text {
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 16
            text: "\u2716  " + S.delete
            color: "white"
            font.family: Theme.fontFamily; font.bold: true
        }
    }

    DragHandler {
        target: null
        enabled: !line.header && line.row !== null
        yAxis.enabled: false
        onTranslationChanged: line.swipe = line.LayoutMirroring.enabled ? Math.max(0, translation.x) : Math.min(0, translation.x)
        onActiveChanged: {
            if (active) return;
            const done = Math.abs(line.swipe) > line.width * 0.4;
            line.swipe = 0;
            if (done) line.deleteTapped();
        }
    }

    RowLayout {
        x: line.swipe + 12
        width: parent.width - 20
        height: parent.height
        spacing: 8
        visible: line.header || line.row !== null
        Cell { share: 0.5; text: line.header ? "#" : (line.row ? line.row.position : "") }
        Cell { share: 3; text: line.header ? S.name : (line.row ? line.row.name : "") }
        Cell {
            objectName: "qty"
            text: line.header ? S.qty : (line.row ? line.row.qtyText : "")
            MouseArea { anchors.fill: parent; enabled: !line.header; onClicked: line.quantityTapped() }
        }
        Cell {
            objectName: "price"
            text: line.header ? S.price : (line.row ? line.row.priceText : "")
            MouseArea { anchors.fill: parent; enabled: !line.header; onClicked: line.priceTapped() }
        }
        Cell { text: line.header ? S.tax : (line.row ? line.row.taxText : "") }
        Cell {
            objectName: "total"
            text: line.header ? S.total : (line.row ? line.row.totalText : "")
            MouseArea { anchors.fill: parent; enabled: !line.header; onClicked: line.totalTapped() }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredWidth: 90
            Layout.fillHeight: true
            Cell { anchors.fill: parent; visible: line.header; text: S.expires }
            Cell { anchors.fill: parent; visible: !line.header && line.row && !line.row.hasReminder; text: "-" }
            Rectangle {
                objectName: "expiry"
                visible: !line.header && line.row && line.row.hasReminder
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(parent.width, chipText.implicitWidth + 16)
                height: 26
                radius: 13
                readonly property bool set: line.row && line.row.expiryText.length > 0
                color: set ? "#E3ECFA" : "#FFF1E6"
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    width: parent.width - 8
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    text: parent.set ? line.row.expiryText : S.setExpiryDate
                    color: parent.set ? Theme.primary : "#C2410C"
                    font.family: Theme.fontFamily; font.pixelSize: 12
                }
                MouseArea { anchors.fill: parent; onClicked: line.expiryTapped() }
            }
        }
        Item {
            Layout.preferredWidth: 36
            Layout.fillHeight: true
            ToolButton {
                objectName: "delete"
                anchors.centerIn: parent
                visible: !line.header && line.row !== null
                text: "\u2716"
                palette.buttonText: "#B3261E"
                ToolTip.visible: hovered
                ToolTip.text: S.delete
                onClicked: line.deleteTapped()
            }
        }
    }

    Text {
        visible: !line.header && line.row === null && line.firstEmpty
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        text: "+  " + S.addItem
        font.family: Theme.fontFamily; font.italic: true; font.pixelSize: 13
        color: "#5C6880"
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#EEF0F4" }
}
