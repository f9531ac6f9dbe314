import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// The bell with its count; a click rebuilds the alerts and opens or closes the panel of active
// stock and expiry alerts, grouped by kind, each dismissable.
Item {
    id: bell
    implicitWidth: 34
    implicitHeight: 30
    readonly property alias model: bellModel

    AlertBellModel {
        id: bellModel
        onOpenChanged: open ? panel.open() : panel.close()
    }

    function accent(severity) { return severity === "critical" ? "#D32F2F" : severity === "warning" ? "#F57C00" : "#1976D2"; }
    function tint(severity) { return severity === "critical" ? "#FFEBEE" : severity === "warning" ? "#FFF3E0" : "#E3F2FD"; }
    function typeIcon(type) { return type === "expired" ? "\u26A0" : type === "expiring" ? "\u23F0" : "\u25A6"; }

    Item {
        id: button
        objectName: "bellButton"
        anchors.fill: parent
        Accessible.role: Accessible.Button
        Accessible.name: S.alerts
        BellIcon {
            anchors.centerIn: parent
            ringing: bellModel.count > 0
            color: bellModel.count > 0 ? Theme.primary : Theme.primaryDark
            opacity: bellModel.count > 0 ? 1 : 0.6
        }
        Rectangle {
            objectName: "bellBadge"
            visible: bellModel.count > 0
            x: parent.width - width / 2 - 6; y: -4
            width: Math.max(18, badge.implicitWidth + 8); height: 18; radius: 9
            color: "#E53935"
            border.color: "white"; border.width: 1.5
            Text {
                id: badge
                objectName: "bellBadgeText"
                anchors.centerIn: parent
                text: bellModel.badgeText
                color: "white"; font.bold: true; font.pointSize: 10
            }
        }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: bellModel.toggle() }
    }

    Popup {
        id: panel
        objectName: "bellPanel"
        y: bell.height + 4
        x: bell.LayoutMirroring.enabled ? 0 : bell.width - width
        width: 360
        height: Math.min(520, header.height + (bellModel.count > 0 ? list.contentHeight + 16 : 120) + 24)
        padding: 12
        closePolicy: Popup.CloseOnPressOutsideParent | Popup.CloseOnEscape
        onClosed: bellModel.open = false
        background: Rectangle { radius: 12; color: "white"; border.color: "#E0E0E0" }

        contentItem: Item {
            LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            Item {
                id: header
                width: parent.width; height: 32
                Row {
                    spacing: 8
                    anchors.verticalCenter: parent.verticalCenter
                    BellIcon { width: 14; height: 14; color: Theme.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: S.alerts; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true }
                }
                Text {
                    objectName: "bellHeaderCount"
                    visible: bellModel.count > 0
                    anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    text: String(bellModel.count)
                    font.bold: true
                }
            }
            Column {
                objectName: "bellEmpty"
                visible: bellModel.count === 0
                anchors.top: header.bottom; anchors.topMargin: 20
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2714"; color: "#2E7D32"; font.pixelSize: 28 }
                Text { objectName: "bellEmptyText"; text: S.noActiveAlerts; font.family: Theme.fontFamily; font.pixelSize: 13; color: Theme.secondaryText }
            }
            // Only the rows in view are built, so thousands of alerts stay smooth.
            ListView {
                id: list
                objectName: "bellList"
                visible: bellModel.count > 0
                anchors { top: header.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
                clip: true
                spacing: 4
                model: bellModel
                section.property: "section"
                section.delegate: Text {
                    required property string section
                    objectName: "bellSection"
                    width: ListView.view.width
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    LayoutMirroring.enabled: false
                    text: section
                    font.family: Theme.fontFamily; font.pixelSize: 11; font.bold: true
                    color: "#757575"
                }
                delegate: Rectangle {
                    id: row
                    required property string key
                    required property string type
                    required property string severity
                    required property string message
                    required property int index
                    objectName: "bellRow_" + index
                    width: ListView.view.width
                    height: Math.max(40, text.implicitHeight + 16)
                    radius: 6
                    color: bell.tint(severity)
                    LayoutMirroring.enabled: false
                    Rectangle { anchors.right: parent.right; width: 3; height: parent.height; color: bell.accent(row.severity) }
                    Text {
                        id: icon
                        anchors.right: parent.right; anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: bell.typeIcon(row.type); font.pixelSize: 18; color: bell.accent(row.severity)
                    }
                    Text {
                        id: text
                        anchors { right: icon.left; rightMargin: 8; left: close.right; leftMargin: 4; verticalCenter: parent.verticalCenter }
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        // A notice is shown whole (an update's path); a stock alert in three lines.
                        maximumLineCount: row.type === "notice" ? 100 : 3
                        elide: Text.ElideRight
                        text: row.message
                        font.family: Theme.fontFamily; font.pointSize: 12
                    }
                    ToolButton {
                        id: close
                        objectName: "bellDismiss_" + row.index
                        anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter
                        width: 24; height: 24
                        text: "\u2715"
                        onClicked: bellModel.dismiss(row.key)
                    }
                }
            }
        }
    }
}
