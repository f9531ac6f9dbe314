import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A footer button: filled in the accent colour (primary) or outlined (secondary).
AbstractButton {
    id: button
    property SellDialogAction dialogAction
    property bool filled: false
    property color accent: "#F59E0B"
    readonly property bool inert: !dialogAction || !dialogAction.available || dialogAction.busy
    // A busy primary keeps its colours; an inert button otherwise shows greyed.
    readonly property bool greyed: !dialogAction || (!dialogAction.available && !dialogAction.busy) || (!filled && dialogAction.busy)

    // A label too long for one line takes a second one rather than losing its end.
    implicitHeight: Math.max(50, label.implicitHeight + 14)
    enabled: !inert
    focusPolicy: Qt.StrongFocus
    onClicked: if (dialogAction) dialogAction.triggered()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: button.filled ? (button.greyed ? "#E5E7EB" : button.accent) : "transparent"
        border.width: button.filled ? 0 : 1.5
        border.color: button.greyed ? "#D1D5DB" : (button.activeFocus ? button.accent : "#9CA3AF")
        opacity: button.down ? 0.85 : 1
    }
    contentItem: Item {
        id: face
        readonly property color tone: button.greyed ? "#9CA3AF" : (button.filled ? "#111827" : "#374151")
        Row {
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                id: busyMark
                visible: !!button.dialogAction && button.dialogAction.busy
                running: visible
                width: 18; height: 18
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: iconMark
                visible: !!button.dialogAction && !button.dialogAction.busy && button.dialogAction.icon !== ""
                text: button.dialogAction ? button.dialogAction.icon : ""
                color: face.tone
                font.pixelSize: 18
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                text: button.dialogAction ? button.dialogAction.label : ""
                color: face.tone
                font.pixelSize: 16
                font.bold: button.filled
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                // The room the row leaves beside a shown mark, with the button's own margins.
                width: Math.min(oneLine.advanceWidth + 1, button.width - (busyMark.visible || iconMark.visible ? 60 : 24))
                TextMetrics { id: oneLine; font: label.font; text: label.text }
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
