import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// The manufacturing module's switch on the device row; switching on prepares its accounts.
Item {
    id: page
    objectName: "costAccountingPage"

    CostAccountingState {
        id: cost
        objectName: "costAccountingState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    Rectangle {
        anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
        width: Math.min(720, page.width)
        implicitHeight: body.implicitHeight + 40
        height: implicitHeight
        radius: 14
        color: "white"
        border.color: Theme.outline

        ColumnLayout {
            id: body
            x: 20; y: 20
            width: parent.width - 40
            spacing: 14
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text { text: "\u{1F3ED}"; font.pixelSize: 26 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { Layout.fillWidth: true; text: S.costAccounting; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: S.costAccountingSubtitle; wrapMode: Text.Wrap; font.family: Theme.fontFamily; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                }
                Switch {
                    objectName: "costAccountingSwitch"
                    checked: cost.enabled
                    enabled: !cost.busy
                    // The stored flag turns over, whatever the switch says.
                    onToggled: { cost.toggle(); checked = Qt.binding(() => cost.enabled) }
                }
            }

            Rectangle {
                objectName: "moduleStatus"
                Layout.fillWidth: true
                implicitHeight: statusBody.implicitHeight + 24
                radius: 10
                color: cost.enabled ? "#E8F5E9" : "#F5F5F5"
                ColumnLayout {
                    id: statusBody
                    x: 14; y: 12
                    width: parent.width - 28
                    spacing: 6
                    Text { objectName: "moduleStatusTitle"; Layout.fillWidth: true; text: cost.enabled ? S.moduleEnabled : S.moduleNotEnabled; color: cost.enabled ? "#2E7D32" : "#616161"; font.family: Theme.fontFamily; font.bold: true; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: cost.enabled ? S.costAccountingEnabledHint : S.costAccountingDisabledHint; wrapMode: Text.Wrap; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                }
            }

            Text {
                objectName: "costAccountingError"
                visible: cost.error !== ""
                Layout.fillWidth: true
                text: cost.error
                wrapMode: Text.Wrap
                color: "#C62828"
                font.family: Theme.fontFamily; font.pixelSize: 12
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
