import QtQuick
import Korvi.Shared

// A tappable card of the terminal home: glyph, title and subtitle; dimmed and inert without an
// action.
Rectangle {
    id: card
    property string glyph: ""
    property string title: ""
    property string subtitle: ""
    property bool actionable: true
    signal activated()
    readonly property bool lit: actionable && (area.containsMouse || activeFocus)
    height: 150
    radius: 16
    color: "white"
    opacity: actionable ? 1 : 0.5
    border.width: lit ? 2 : 1
    border.color: lit ? "#B37A14" : Theme.outline
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title
    Keys.onReturnPressed: if (actionable) activated()
    Keys.onEnterPressed: if (actionable) activated()
    Keys.onSpacePressed: if (actionable) activated()
    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.glyph; font.pixelSize: 34; color: "#8A5A12"
        }
        Text {
            objectName: card.objectName + "Title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: card.title
            color: Theme.bodyText
            font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
        }
        Text {
            objectName: card.objectName + "Subtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: card.subtitle
            color: Theme.secondaryText
            font.family: Theme.fontFamily; font.pixelSize: 13
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: card.actionable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (card.actionable) card.activated()
    }
}
