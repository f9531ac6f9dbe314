import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// Takes no room while the cloud connection is good; otherwise a small pill that explains itself.
Item {
    id: chip
    implicitWidth: syncRules.visible ? pill.width : 0
    implicitHeight: syncRules.visible ? pill.height : 0
    visible: syncRules.visible

    SyncStatusChipState { id: syncRules }

    Rectangle {
        id: pill
        objectName: "syncPill"
        width: pillRow.implicitWidth + 16; height: 24; radius: 12
        color: Qt.rgba(syncRules.color.r, syncRules.color.g, syncRules.color.b, 0.15)
        border.color: Qt.rgba(syncRules.color.r, syncRules.color.g, syncRules.color.b, 0.6)
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            Text { text: syncRules.icon === "cloudOff" ? "\u2601\u0338" : "\u2601"; font.pixelSize: 14; color: syncRules.color }
            Text {
                text: syncRules.titleKey ? S[syncRules.titleKey] : ""
                font.family: Theme.fontFamily; font.pixelSize: 11; font.bold: true
                color: syncRules.color
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: info.openFor(syncRules.icon, syncRules.color, syncRules.titleKey, syncRules.bodyKey)
        }
    }

    Popup {
        id: info
        objectName: "syncInfo"
        property string icon
        property color tint
        property string titleKey
        property string bodyKey
        // The dialog shows the status the pill had when it was tapped.
        function openFor(i, c, t, b) { icon = i; tint = c; titleKey = t; bodyKey = b; open(); }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        width: 360
        padding: 20
        background: Rectangle { radius: 16; color: "white" }
        contentItem: Column {
            LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 12
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: info.icon === "cloudOff" ? "\u2601\u0338" : "\u2601"; font.pixelSize: 40; color: info.icon === "cloudOff" ? "#B3261E" : "#B45309" }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                text: info.titleKey ? S[info.titleKey] : ""
                font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true
            }
            Text {
                width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                text: info.bodyKey ? S[info.bodyKey] : ""
                font.family: Theme.fontFamily; font.pixelSize: 14
            }
            Button { anchors.horizontalCenter: parent.horizontalCenter; text: S.close; onClicked: info.close() }
        }
    }
}
