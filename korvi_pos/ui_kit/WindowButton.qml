import QtQuick

// A caption button: 46 × 30, the icon in 70 % white; under the pointer a tinted ground.
Item {
    id: button
    property string icon
    property color tint: "white"
    signal triggered()
    width: 46; height: 30
    Accessible.role: Accessible.Button
    Accessible.name: objectName

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, mouse.containsMouse ? 0.2 : 0)
        Behavior on color { ColorAnimation { duration: 150 } }
        Rectangle {
            anchors.centerIn: parent
            width: 26; height: 22; radius: 4
            color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, mouse.containsMouse ? 0.8 : 0)
            Behavior on color { ColorAnimation { duration: 150 } }
        }
    }
    Text {
        anchors.centerIn: parent
        text: button.icon
        font.pixelSize: 14
        color: Qt.rgba(1, 1, 1, mouse.containsMouse ? 1 : 0.7)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.triggered()
    }
}
