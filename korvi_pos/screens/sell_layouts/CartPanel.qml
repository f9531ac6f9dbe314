import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"

// The cart card: the customer strip, the lines, and the summary and totals when the layout
// shows them here.
Rectangle {
    id: panel
    objectName: "cartPanel"
    property QtObject sell
    property bool showCustomer: true
    property bool showTotals: true
    readonly property var figures: sell.figures
    radius: 12
    color: "white"
    border.color: "#E5E7EB"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        CartCustomerChip {
            visible: panel.showCustomer
            Layout.fillWidth: true
            sell: panel.sell
        }
        CartTable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sell: panel.sell
        }
        RowLayout {
            objectName: "cartSummary"
            visible: panel.showTotals
            Layout.fillWidth: true
            Text {
                objectName: "cartCount"
                text: "\u2630 " + panel.figures.lineCount + " " + S.items
                      + (panel.figures.quantityPart.length > 0 ? " • " + panel.figures.quantityPart + " " + S.qty : "")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                color: "#374151"
            }
            Item { Layout.fillWidth: true }
            Rectangle {
                objectName: "overLimitBadge"
                visible: panel.figures.overLimit === true
                width: badgeText.implicitWidth + 12; height: 22; radius: 11
                color: "#FDECEA"
                Text { id: badgeText; anchors.centerIn: parent; text: "\u26A0 " + panel.figures.allowed; color: "#B3261E"; font.pixelSize: 11 }
                HoverHandler { id: badgeHover }
                ToolTip.visible: badgeHover.hovered
                ToolTip.text: S.allowedDiscount + ": " + panel.figures.allowed
            }
            Rectangle {
                objectName: "discountBox"
                Layout.preferredWidth: 200
                height: 34
                radius: 8
                border.width: panel.figures.overLimit ? 1.5 : 1
                border.color: panel.figures.overLimit ? "#B3261E" : "#E5E7EB"
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 8
                    Text { text: S.discount; color: panel.figures.overLimit ? "#B3261E" : Theme.primary; font.family: Theme.fontFamily; font.pixelSize: 13 }
                    Item { Layout.fillWidth: true }
                    Text { text: panel.figures.discount; color: panel.figures.overLimit ? "#B3261E" : "black"; font.pixelSize: 13 }
                    RiyalGlyph { size: 11; color: "black" }
                    Text { text: "\u270E"; color: "#6B7280" }
                }
                MouseArea { anchors.fill: parent; onClicked: panel.sell.editInvoiceDiscount() }
            }
        }
        ColumnLayout {
            objectName: "cartTotals"
            visible: panel.showTotals
            Layout.fillWidth: true
            spacing: 2
            MoneyRow { objectName: "subtotalRow"; Layout.fillWidth: true; label: S.subtotal; amount: panel.figures.subtotal }
            MoneyRow { visible: panel.figures.hasDiscount === true; Layout.fillWidth: true; label: S.discount; amount: panel.figures.discountNegated; tone: "#B3261E" }
            Repeater {
                model: panel.sell.fees
                RowLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    ToolButton { objectName: "feeRemove" + index; text: "\u2715"; font.pixelSize: 10; implicitWidth: 22; implicitHeight: 22; focusPolicy: Qt.NoFocus; onClicked: panel.sell.removeFee(index) }
                    MoneyRow { objectName: "feeRow" + index; Layout.fillWidth: true; label: modelData.name; amount: modelData.amount; tone: modelData.isDiscount ? "#B3261E" : "#111827" }
                }
            }
            Button {
                objectName: "addFeeButton"
                visible: panel.sell.hasFees
                flat: true
                focusPolicy: Qt.NoFocus
                text: "+ " + S.addFee
                onClicked: panel.sell.openFees()
            }
            MoneyRow { objectName: "taxRow"; visible: panel.figures.taxShown === true; Layout.fillWidth: true; label: S.tax; amount: panel.figures.tax }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E5E7EB" }
            MoneyRow { objectName: "totalRow"; Layout.fillWidth: true; label: S.total; amount: panel.figures.total; size: 20; strong: true }
        }
    }
}
