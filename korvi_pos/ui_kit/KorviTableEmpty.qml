import QtQuick
import Korvi.Shared

// What a table shows when there is nothing to list.
Column {
    id: panel
    property string icon: "\u2630"
    property string title: ""
    property string message: ""
    property Component action: null
    spacing: 10

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 64; height: 64; radius: 32
        color: Theme.primaryContainer
        Text { anchors.centerIn: parent; text: panel.icon; font.pixelSize: 28; color: Theme.secondaryText }
    }
    Text {
        objectName: "emptyTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: panel.title.length > 0 ? panel.title : S.noData
        font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
        color: Theme.bodyText
    }
    Text {
        visible: panel.message.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        text: panel.message
        font.family: Theme.fontFamily; font.pixelSize: 13
        color: Theme.secondaryText
    }
    Loader { anchors.horizontalCenter: parent.horizontalCenter; sourceComponent: panel.action; active: panel.action !== null }
}
