import QtQuick
import Korvi.Shared

// Expired, low-stock and expiring alerts and parked orders, each row opening where it is dealt
// with; a single "all clear" line when there is nothing.
Item {
    id: panelView
    property QtObject home
    property QtObject panel: null
    objectName: "attentionPanel"
    readonly property var rows: panel ? panel.rows : []
    height: rows.length > 0 ? box.height : 28

    function label(kind) {
        return kind === "expired" ? S.expiredStock : kind === "lowStock" ? S.lowStock : kind === "expiring" ? S.expiringSoon : S.heldInvoices
    }
    function icon(kind) {
        return kind === "expired" ? "\u26A0" : kind === "lowStock" ? "\u25A6" : kind === "expiring" ? "\u23F0" : "\u23F8"
    }
    function toneColor(tone) { return tone === "critical" ? "#D32F2F" : tone === "warning" ? "#EF6C00" : "#0B2545" }
    function run(action) {
        if (!home) return
        if (action === "stock") home.openStock()
        else home.openParkedOrders()
    }

    Row {
        objectName: "attentionAllClear"
        visible: panelView.rows.length === 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text { text: "\u2714"; color: "#2E7D32"; font.pixelSize: 15 }
        Text { text: S.allClear; color: "#2E7D32"; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true }
    }

    Rectangle {
        id: box
        visible: panelView.rows.length > 0
        width: parent.width
        height: 44 + rowsColumn.height + 8
        radius: 16
        color: "white"
        border.color: "#ECE8DF"

        Row {
            id: heading
            anchors { left: parent.left; top: parent.top; leftMargin: 18; topMargin: 12 }
            spacing: 8
            Rectangle { width: 4; height: 16; radius: 2; color: "#EF6C00"; anchors.verticalCenter: parent.verticalCenter }
            Text { text: S.needsAttention; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#0B2545" }
        }
        Rectangle {
            objectName: "attentionBadge"
            anchors { right: parent.right; top: parent.top; rightMargin: 18; topMargin: 10 }
            width: Math.max(24, badgeText.implicitWidth + 12); height: 22; radius: 11
            color: "#EF6C00"
            Text { id: badgeText; objectName: "attentionBadgeText"; anchors.centerIn: parent; text: panelView.panel ? panelView.panel.badge : 0; color: "white"; font.bold: true; font.pixelSize: 12 }
        }

        Column {
            id: rowsColumn
            anchors { top: parent.top; topMargin: 44; left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8 }
            Repeater {
                model: panelView.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    objectName: "attention_" + modelData.kind
                    width: rowsColumn.width; height: 40; radius: 10
                    color: rowArea.containsMouse ? "#F3F3F3" : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: panelView.label(modelData.kind) + ": " + modelData.count
                    Row {
                        anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                        spacing: 10
                        Rectangle {
                            width: 32; height: 32; radius: 9
                            color: Qt.rgba(0, 0, 0, 0.04)
                            border.color: panelView.toneColor(row.modelData.tone)
                            Text { anchors.centerIn: parent; text: panelView.icon(row.modelData.kind); color: panelView.toneColor(row.modelData.tone); font.pixelSize: 15 }
                        }
                        Text { anchors.verticalCenter: parent.verticalCenter; text: panelView.label(row.modelData.kind); font.family: Theme.fontFamily; font.pixelSize: 14; color: "#0B2545" }
                    }
                    Row {
                        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                        spacing: 12
                        Text { objectName: "attentionCount_" + row.modelData.kind; text: row.modelData.count; color: panelView.toneColor(row.modelData.tone); font.pixelSize: 16; font.bold: true }
                        Text { text: Lang.rightToLeft ? "\u2039" : "\u203A"; color: "#9E9E9E"; font.pixelSize: 18 }
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: panelView.run(row.modelData.action)
                    }
                }
            }
        }
    }
}
