import QtQuick
import QtQuick.Controls
import Korvi.Shared

// The statements' toolbar: the range pill (only with a label; clickable only with a pick action),
// then refresh and print, each disabled without its action.
Rectangle {
    id: bar
    objectName: "financeToolbar"
    height: 52
    radius: 12
    color: "white"
    border.color: Theme.outline
    property string rangeLabel: ""
    property var onPick: null
    property var onRefresh: null
    property var onPrint: null

    Row {
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        visible: bar.rangeLabel !== ""
        Rectangle {
            id: pill
            objectName: "datePill"
            width: pillText.implicitWidth + 56
            height: 36
            radius: 18
            color: pillArea.containsMouse && bar.onPick ? "#E8EEF9" : "#F1F4FA"
            Text {
                id: pillText
                anchors.centerIn: parent
                text: bar.rangeLabel + (bar.onPick ? "  \u25BE" : "")
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            MouseArea {
                id: pillArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: bar.onPick !== null
                onClicked: bar.onPick()
            }
        }
    }

    Row {
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 8
        ToolButton {
            objectName: "refreshButton"
            text: "\u21BB"
            enabled: bar.onRefresh !== null
            opacity: enabled ? 1 : 0.4
            ToolTip.visible: hovered
            ToolTip.text: S.refresh
            onClicked: bar.onRefresh()
        }
        ToolButton {
            objectName: "printButton"
            text: "\uD83D\uDDA8"
            enabled: bar.onPrint !== null
            opacity: enabled ? 1 : 0.4
            ToolTip.visible: hovered
            ToolTip.text: S.print
            onClicked: bar.onPrint()
        }
    }
}
