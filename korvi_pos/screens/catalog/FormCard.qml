import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// A white card of the item form: a header with its title, subtitle and optional action, then the
// content given as children.
Rectangle {
    id: card
    property string title: ""
    property string subtitle: ""
    property string actionText: ""
    property string actionName: ""
    signal action()
    default property alias content: body.data
    radius: 14
    color: "white"
    border.color: Theme.outline
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 16
        RowLayout {
            width: parent.width
            Rectangle {
                implicitWidth: 38; implicitHeight: 38; radius: 10
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.primary }
                    GradientStop { position: 1; color: Theme.primaryDark }
                }
                Text { anchors.centerIn: parent; text: "\u25A4"; color: "white"; font.pixelSize: 16 }
            }
            Column {
                Layout.fillWidth: true
                Text { text: card.title; font.family: Theme.fontFamily; font.bold: true; font.pixelSize: 15; color: Theme.bodyText }
                Text { text: card.subtitle; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText }
            }
            Button {
                visible: card.actionText !== ""
                objectName: card.actionName
                text: card.actionText
                font.family: Theme.fontFamily
                onClicked: card.action()
            }
        }
        ColumnLayout {
            id: body
            width: parent.width
        }
    }
}
