import QtQuick
import Korvi.Shared
import "../../ui_kit"

// A label at the start and an amount with the riyal sign at the end. Anchored rather than laid
// out: a row layout kept the width the amount had before its text came (none), drawing it over
// the sign and past the panel's edge.
Item {
    id: moneyRow
    property string label
    property string amount
    property color tone: "#111827"
    property int size: 14
    property bool strong: false
    implicitWidth: labelText.implicitWidth + amountText.implicitWidth + glyph.width + 8
    implicitHeight: Math.max(labelText.implicitHeight, amountText.implicitHeight)

    Text {
        id: labelText
        anchors { left: parent.left; right: amountText.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        text: moneyRow.label
        color: moneyRow.strong ? Theme.primary : "#374151"
        font.family: Theme.fontFamily; font.pixelSize: moneyRow.size; font.bold: moneyRow.strong
        elide: Text.ElideRight
    }
    Text {
        id: amountText
        objectName: moneyRow.objectName + "Amount"
        anchors { right: glyph.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        text: moneyRow.amount
        color: moneyRow.tone
        font.pixelSize: moneyRow.size; font.bold: moneyRow.strong
    }
    RiyalGlyph {
        id: glyph
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        size: moneyRow.size - 2
        color: moneyRow.tone
    }
}
