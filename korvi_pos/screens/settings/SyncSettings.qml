import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// How far this device's changes have reached the cloud, and one pass on demand.
Item {
    id: page
    objectName: "syncSettingsPage"

    SyncSettingsState {
        id: sync
        objectName: "syncSettingsState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    component StatRow: Rectangle {
        id: stat
        property string glyph
        property string label
        property string value
        property color ink
        property string valueName
        Layout.fillWidth: true
        implicitHeight: 52
        radius: 10
        color: Qt.rgba(ink.r, ink.g, ink.b, 0.08)
        border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.3)
        RowLayout {
            anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
            spacing: 12
            Text { text: stat.glyph; color: stat.ink; font.pixelSize: 18 }
            Text { Layout.fillWidth: true; text: stat.label; color: stat.ink; font.family: Theme.fontFamily; font.bold: true; horizontalAlignment: Text.AlignLeft }
            Text { objectName: stat.valueName; text: stat.value; color: "black"; font.bold: true; font.pixelSize: 16; font.family: Theme.fontFamily }
        }
    }

    Rectangle {
        objectName: "syncCard"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        implicitHeight: body.implicitHeight + 80
        height: implicitHeight
        radius: 14
        color: "white"
        border.color: Theme.outline
        clip: true

        Rectangle {
            id: header
            width: parent.width
            height: 52
            radius: 14
            color: "#1565C0"
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 14; color: parent.color }
            RowLayout {
                anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
                LayoutMirroring.enabled: Lang.rightToLeft
                LayoutMirroring.childrenInherit: true
                Text { text: "\u21BB"; color: "white"; font.pixelSize: 20 }
                Text { Layout.fillWidth: true; text: S.syncStatus; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; horizontalAlignment: Text.AlignLeft }
            }
        }

        ColumnLayout {
            id: body
            anchors { top: header.bottom; topMargin: 14; left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
            spacing: 10
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            StatRow { objectName: "lastSyncRow"; glyph: "\u23F1"; label: S.lastSync; value: sync.lastSyncText; ink: "#1565C0"; valueName: "lastSyncValue" }
            StatRow {
                objectName: "pendingRow"
                glyph: "\u231B"; label: S.pendingSyncRows(sync.pendingCount); value: sync.pendingCount; valueName: "pendingValue"
                ink: sync.pendingOk ? "#2E7D32" : "#EF6C00"
            }
            StatRow {
                objectName: "failedRow"
                glyph: "\u26A0"; label: S.failedSyncRows(sync.failedCount); value: sync.failedCount; valueName: "failedValue"
                ink: sync.failedOk ? "#2E7D32" : "#C62828"
            }
            StatRow {
                objectName: "refusedRow"
                visible: sync.refusedRecords.length > 0
                glyph: "\u26D4"; label: S.refusedCloudRecord; value: sync.refusedRecords.length; valueName: "refusedValue"
                ink: "#C62828"
            }
            Repeater {
                objectName: "refusedReasons"
                model: sync.refusedRecords
                delegate: Text {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    wrapMode: Text.Wrap
                    color: "#C62828"
                    font.family: Theme.fontFamily
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Button {
                objectName: "syncNow"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                enabled: !sync.syncing
                palette.button: "#1565C0"
                palette.buttonText: "white"
                onClicked: sync.syncNow()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    BusyIndicator { visible: sync.syncing; running: visible; Layout.preferredWidth: 20; Layout.preferredHeight: 20 }
                    Text { visible: !sync.syncing; text: "\u21BB"; color: "white"; font.pixelSize: 16 }
                    Text { text: S.syncNow; color: "white"; font.family: Theme.fontFamily; font.bold: true }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle { radius: 8; color: parent.enabled ? "#1565C0" : "#90A4AE" }
            }
        }
    }
}
