import QtQuick

// An amount already formatted ("#,##0.00"), emphasised or plain, aligned to the cell's end.
MonoCell {
    property string amount: ""
    property bool emphasised: false
    property color tint: "#010821"
    width: parent ? parent.width : implicitWidth
    text: amount
    horizontalAlignment: Qt.application.layoutDirection === Qt.RightToLeft ? Text.AlignLeft : Text.AlignRight
    size: emphasised ? 13.5 : 12.5
    weight: emphasised ? Font.ExtraBold : Font.DemiBold
    color: tint
}
