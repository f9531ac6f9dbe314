import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"

// The scanner layout's dark totals column.
Rectangle {
    id: side
    objectName: "cartSidePanel"
    property QtObject sell
    readonly property var figures: sell.figures
    color: "#1E396D"

    component Figure: Column {
        id: figure
        property string label
        property string amount
        property int size: 26
        spacing: 2
        Text { text: parent.label; color: "#CBD5E1"; font.family: Theme.fontFamily; font.pixelSize: 13 }
        Row {
            spacing: 4
            Text { objectName: "side" + figure.label; text: figure.amount; color: "white"; font.pixelSize: figure.size; font.bold: true }
            RiyalGlyph { size: figure.size - 6; color: "white"; anchors.verticalCenter: parent.verticalCenter }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        Figure { label: S.totalNet; amount: side.figures.netPrice ?? "0.00" }
        Column {
            Layout.fillWidth: true
            spacing: 4
            Row {
                spacing: 6
                Text { text: S.discount; color: "#CBD5E1"; font.family: Theme.fontFamily; font.pixelSize: 13 }
                Text {
                    visible: side.figures.overLimit === true
                    text: "\u26A0"; color: "#FFB4A2"
                    HoverHandler { id: warnHover }
                    ToolTip.visible: warnHover.hovered
                    ToolTip.text: S.allowedDiscount + ": " + side.figures.allowed
                }
            }
            Rectangle {
                objectName: "sideDiscountTile"
                width: parent.width
                height: discountColumn.implicitHeight + 16
                radius: 8
                color: "transparent"
                border.width: side.figures.overLimit ? 1.5 : 1
                border.color: side.figures.overLimit ? "#FFB4A2" : Qt.rgba(1, 1, 1, 0.25)
                Column {
                    id: discountColumn
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter; margins: 10 }
                    Row {
                        spacing: 4
                        Text { text: side.figures.discount ?? "0.00"; color: side.figures.overLimit ? "#FFB4A2" : "white"; font.pixelSize: 20; font.bold: true }
                        RiyalGlyph { size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Text {
                        objectName: "sideDiscountWithTax"
                        visible: (side.figures.discountWithTax ?? "").length > 0
                        // Set in the interface's direction with the figure kept left to right: the
                        // brackets stay at the ends of the line in Arabic.
                        text: Lang.line("(%1 " + S.discountTaxIncluded + ")", side.figures.discountWithTax ?? "")
                        color: "#CBD5E1"; font.pixelSize: 11
                    }
                }
                Text { anchors { right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 } text: "\u270E"; color: "white" }
                MouseArea { anchors.fill: parent; onClicked: side.sell.editInvoiceDiscount() }
            }
        }
        Repeater {
            model: side.sell.fees
            RowLayout {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ToolButton { text: "\u2715"; font.pixelSize: 10; implicitWidth: 22; implicitHeight: 22; focusPolicy: Qt.NoFocus; onClicked: side.sell.removeFee(index) }
                Text { text: modelData.name; color: "white"; Layout.fillWidth: true; elide: Text.ElideRight; font.family: Theme.fontFamily }
                Text { text: modelData.amount; color: "white"; font.bold: true }
                RiyalGlyph { size: 11; color: "white" }
            }
        }
        Button {
            visible: side.sell.hasFees
            focusPolicy: Qt.NoFocus
            text: "+ " + S.addFee
            onClicked: side.sell.openFees()
        }
        Figure { label: S.tax; amount: side.figures.tax ?? "0.00"; size: 22 }
        Item { Layout.fillHeight: true }
        Rectangle { Layout.fillWidth: true; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
        Figure { objectName: "sideTotal"; label: S.totalPrice; amount: side.figures.total ?? "0.00"; size: 34 }
    }
}
