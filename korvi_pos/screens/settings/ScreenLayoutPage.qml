import QtQuick
import QtQuick.Layouts
import Korvi.Shared

// The register's layout: categorized or normal. The card in force is drawn selected.
Item {
    id: page
    objectName: "screenLayoutPage"
    property var hub: null

    component LayoutCard: Rectangle {
        id: card
        property bool categorized: false
        property string glyph: ""
        property string title: ""
        property string line: ""
        readonly property bool chosen: page.hub !== null && page.hub.isCategorized === categorized
        Layout.fillWidth: true
        implicitHeight: 180
        radius: 14
        color: chosen ? "#E3F2FD" : "white"
        border.width: chosen ? 2 * 1.5 : 1.5
        border.color: chosen ? "#1976D2" : Theme.outline
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on border.width { NumberAnimation { duration: 200 } }
        Column {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: card.glyph; font.pixelSize: 34; color: card.chosen ? "#1976D2" : "#616161" }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter
                text: card.title
                font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
                color: card.chosen ? "#0D47A1" : Theme.bodyText
            }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                text: card.line
                font.family: Theme.fontFamily; font.pixelSize: 13
                color: Theme.secondaryText
            }
            Rectangle {
                objectName: card.objectName + "Badge"
                visible: card.chosen
                anchors.horizontalCenter: parent.horizontalCenter
                width: badgeText.implicitWidth + 20; height: 26; radius: 13
                color: "#1976D2"
                Text { id: badgeText; anchors.centerIn: parent; text: "\u2713 " + S.active; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true }
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: page.hub.setCategorized(card.categorized)
        }
    }

    ColumnLayout {
        anchors.left: parent.left; anchors.right: parent.right
        spacing: 16
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        Text {
            Layout.fillWidth: true
            text: S.chooseDisplayMode
            font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true
            color: Theme.bodyText
            horizontalAlignment: Text.AlignLeft
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            LayoutCard {
                objectName: "layoutCategorized"
                categorized: true
                glyph: "\u25A6"
                title: S.categorizedLayout
                line: S.organizedByCategories
            }
            LayoutCard {
                objectName: "layoutNormal"
                categorized: false
                glyph: "\u2630"
                title: S.normalLayout
                line: S.simpleBarcodeBased
            }
        }
    }
}
