import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// Picks the kitchen categories on its own copy of the choice: Done answers it, Cancel and the
// close mark answer nothing.
Popup {
    id: dialog
    objectName: "categorySelection"
    property var selection
    property bool done: false
    signal finished(var selection)

    modal: true
    focus: true
    padding: 0
    anchors.centerIn: Overlay.overlay
    width: 420
    height: 480
    closePolicy: Popup.CloseOnEscape
    onClosed: finished(done ? selection : null)
    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 14
            Text { text: "\u25A4"; color: Theme.primary; font.pixelSize: 18 }
            Text { Layout.fillWidth: true; text: S.selectCategories; font.bold: true; font.pixelSize: 16; horizontalAlignment: Text.AlignLeft }
            ToolButton { objectName: "categorySelectionClose"; text: "\u2715"; onClicked: dialog.close() }
        }
        Text {
            visible: dialog.selection.rows.length === 0
            Layout.fillWidth: true; Layout.fillHeight: true
            horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter
            text: S.noCategoriesAvailable
            color: Theme.secondaryText
        }
        ListView {
            visible: dialog.selection.rows.length > 0
            Layout.fillWidth: true; Layout.fillHeight: true
            Layout.leftMargin: 14; Layout.rightMargin: 14
            clip: true
            spacing: 6
            model: dialog.selection.rows
            delegate: Rectangle {
                required property var modelData
                objectName: "categoryRow_" + modelData.id
                width: ListView.view.width; height: 44; radius: 10
                color: modelData.chosen ? "#EEF1F7" : "white"
                border.width: modelData.chosen ? 2 : 1
                border.color: modelData.chosen ? Theme.primary : Theme.outline
                RowLayout {
                    anchors.fill: parent; anchors.margins: 10
                    Rectangle {
                        implicitWidth: 20; implicitHeight: 20; radius: 4
                        color: modelData.chosen ? Theme.primary : "white"
                        border.color: modelData.chosen ? Theme.primary : "#9E9E9E"
                        Text { anchors.centerIn: parent; visible: modelData.chosen; text: "\u2713"; color: "white"; font.pixelSize: 13 }
                    }
                    Text { Layout.fillWidth: true; text: modelData.name; horizontalAlignment: Text.AlignLeft; elide: Text.ElideRight }
                }
                MouseArea { anchors.fill: parent; onClicked: dialog.selection.toggle(parent.modelData.id) }
            }
        }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 14
            Text { Layout.fillWidth: true; objectName: "chosenCount"; text: dialog.selection.chosenCount + " " + S.selected; horizontalAlignment: Text.AlignLeft }
            Button { objectName: "categorySelectionCancel"; text: S.cancel; onClicked: dialog.close() }
            Button { objectName: "categorySelectionDone"; text: S.done; highlighted: true; onClicked: { dialog.done = true; dialog.close() } }
        }
    }
}
