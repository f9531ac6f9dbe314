import QtQuick
import QtQuick.Controls
import Korvi.Shared

// One tender of the bar: coloured when offered, grey otherwise, with its key cap.
Rectangle {
    id: button
    property string label
    property string hotkey
    property string icon
    property color fill
    property color pressedFill
    property string disabledHint
    signal tapped()

    implicitHeight: 56
    radius: 10
    color: !enabled ? "#D1D5DB" : (area.pressed ? pressedFill : fill)
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        onClicked: button.tapped()
    }
    // A disabled button takes no pointer, so the hint listens on its own.
    HoverHandler { id: hover }
    ToolTip.visible: !button.enabled && button.disabledHint.length > 0 && hover.hovered
    ToolTip.text: button.disabledHint
    Row {
        anchors.centerIn: parent
        spacing: 8
        Text { text: button.icon; color: "white"; font.pixelSize: 18; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: button.label
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            anchors.verticalCenter: parent.verticalCenter
        }
        HotkeyLabel { label: button.hotkey; anchors.verticalCenter: parent.verticalCenter }
    }
}
