import QtQuick
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"

// A label at the start and an amount with the riyal sign at the end.
RowLayout {
    id: moneyRow
    property string label
    property string amount
    property color tone: "#111827"
    property int size: 14
    property bool strong: false
    spacing: 4
    Text { text: moneyRow.label; color: moneyRow.strong ? Theme.primary : "#374151"; font.family: Theme.fontFamily; font.pixelSize: moneyRow.size; font.bold: moneyRow.strong; Layout.fillWidth: true; elide: Text.ElideRight }
    Text { objectName: moneyRow.objectName + "Amount"; text: moneyRow.amount; color: moneyRow.tone; font.pixelSize: moneyRow.size; font.bold: moneyRow.strong }
    RiyalGlyph { size: moneyRow.size - 2; color: moneyRow.tone }
}
