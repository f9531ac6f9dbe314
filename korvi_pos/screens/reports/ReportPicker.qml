import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"

// A searchable choice opened as a dialog: the control shows its label and the chosen entry (with
// a clear button), the dialog a search box and the owner's current list. Every change of the
// search text asks the owner to read its list again.
Item {
    id: picker
    property string label: ""
    property string title: label
    property var entries: []
    property var chosen: ({})
    property color accent: "#2E7D32"
    // Called with the search text; the owner refills `entries`.
    property var load: function(text) {}
    signal picked(int index)
    signal cleared()
    readonly property bool hasChoice: chosen && chosen.name !== undefined

    implicitHeight: 56
    implicitWidth: 320

    Rectangle {
        id: control
        objectName: picker.objectName + "Control"
        anchors.fill: parent
        radius: 10
        color: "white"
        border.width: picker.hasChoice ? 2 : 1
        border.color: picker.hasChoice ? picker.accent : Theme.outline
        Column {
            anchors { left: parent.left; right: clearButton.left; margins: 12; verticalCenter: parent.verticalCenter }
            Text {
                text: picker.label
                font.family: Theme.fontFamily; font.pixelSize: 12
                color: picker.hasChoice ? picker.accent : Theme.secondaryText
                width: parent.width; horizontalAlignment: Text.AlignLeft
            }
            Text {
                objectName: picker.objectName + "Chosen"
                text: picker.hasChoice ? picker.chosen.name : ""
                visible: picker.hasChoice
                font.family: Theme.fontFamily; font.pixelSize: 15
                width: parent.width; elide: Text.ElideRight; horizontalAlignment: Text.AlignLeft
            }
        }
        MouseArea { anchors.fill: parent; onClicked: picker.openDialog() }
        ToolButton {
            id: clearButton
            objectName: picker.objectName + "Clear"
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
            text: picker.hasChoice ? "\u2715" : "\u25BE"
            onClicked: picker.hasChoice ? picker.cleared() : picker.openDialog()
        }
    }

    function openDialog() {
        search.text = ""
        picker.load("")
        dialog.open()
        search.forceActiveFocus()
    }

    Popup {
        id: dialog
        objectName: picker.objectName + "Dialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(480, parent ? parent.width - 40 : 480)
        height: Math.min(560, parent ? parent.height - 40 : 560)
        padding: 16
        background: Rectangle { radius: 16; color: "white" }
        contentItem: ColumnLayout {
            spacing: 10
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            Label { text: picker.title; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true }
            TextField {
                id: search
                objectName: picker.objectName + "Search"
                Layout.fillWidth: true
                placeholderText: "\uD83D\uDD0D " + S.search
                font.family: Theme.fontFamily
                onTextEdited: picker.load(text)
                Keys.onDownPressed: list.forceActiveFocus()
                onAccepted: if (picker.entries.length > 0) picker.choose(0)
            }
            ListView {
                id: list
                objectName: picker.objectName + "List"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: picker.entries
                keyNavigationEnabled: true
                Keys.onReturnPressed: picker.choose(currentIndex)
                delegate: ItemDelegate {
                    id: entry
                    objectName: picker.objectName + "Entry_" + index
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    highlighted: ListView.isCurrentItem || (picker.hasChoice && modelData.name.indexOf(picker.chosen.name) >= 0)
                    onClicked: picker.choose(index)
                    contentItem: RowLayout {
                        spacing: 10
                        Rectangle {
                            Layout.preferredWidth: badge.implicitWidth + 16
                            Layout.preferredHeight: 28
                            radius: entry.modelData.accountNo !== undefined ? 6 : 14
                            color: Qt.tint("white", Qt.rgba(picker.accent.r, picker.accent.g, picker.accent.b, 0.15))
                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: entry.modelData.accountNo !== undefined ? entry.modelData.accountNo : entry.modelData.letter
                                font.family: Theme.fontFamily
                            }
                        }
                        Column {
                            Layout.fillWidth: true
                            Text { text: entry.modelData.name; font.family: Theme.fontFamily; font.pixelSize: 15 }
                            Row {
                                visible: entry.modelData.balanceText !== undefined
                                spacing: 4
                                Text { text: entry.modelData.balanceText !== undefined ? entry.modelData.balanceText : ""; font.family: Theme.fontFamily; color: Theme.secondaryText }
                                RiyalGlyph { size: 12; anchors.verticalCenter: parent.verticalCenter }
                            }
                        }
                        Rectangle {
                            visible: entry.modelData.side !== undefined
                            Layout.preferredWidth: sideText.implicitWidth + 12
                            Layout.preferredHeight: 22
                            radius: 6
                            color: entry.modelData.balance >= 0 ? "#2E7D32" : "#C62828"
                            Text { id: sideText; anchors.centerIn: parent; color: "white"; text: entry.modelData.side !== undefined ? entry.modelData.side : "" }
                        }
                    }
                }
            }
        }
    }

    function choose(index) {
        if (index < 0 || index >= picker.entries.length) return
        picker.picked(index)
        dialog.close()
    }
}
