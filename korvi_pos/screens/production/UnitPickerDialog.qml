import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The choice of a material's unit: one line per unit with its factor and purchase price, the
// primary unit marked. Answers the unit's id, or "" when closed without a choice.
Popup {
    id: dialog
    objectName: "unitPicker"
    property string title: ""
    property var choices: []
    signal chosen(string unitId)
    property bool answered: false

    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(380, (parent ? parent.width : 420) - 40)
    background: Rectangle { radius: 16; color: "white" }
    onAboutToShow: answered = false
    onClosed: if (!answered) chosen("")

    function answer(unitId) { answered = true; chosen(unitId); close(); }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 4
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 16; Layout.bottomMargin: 0
            Text { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: dialog.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; elide: Text.ElideRight }
            ToolButton { objectName: "unitPicker.close"; text: "\u2715"; focusPolicy: Qt.NoFocus; onClicked: dialog.close() }
        }
        Repeater {
            model: dialog.choices
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: "unitPicker.row_" + index
                Layout.fillWidth: true
                onClicked: dialog.answer(modelData.unitId)
                contentItem: RowLayout {
                    Column {
                        Layout.fillWidth: true
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.title; font.family: Theme.fontFamily; color: Theme.bodyText }
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.subtitle; font.family: Theme.fontFamily; color: Theme.secondaryText }
                    }
                    Rectangle {
                        visible: modelData.primary
                        implicitWidth: primaryText.implicitWidth + 16; implicitHeight: 24; radius: 12; color: "#E3F2FD"
                        Text { id: primaryText; anchors.centerIn: parent; text: S.primaryUnitChip; font.family: Theme.fontFamily; color: "#1565C0" }
                    }
                }
            }
        }
        Item { Layout.preferredHeight: 12 }
    }
}
