import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// Picks a range of whole days ("yyyy-MM-dd" each); `accept` answers whether the owner took it
// (a day outside the offered ones is refused and the dialog stays open). With `singleDay` it asks
// for one day and hands it as both ends.
Dialog {
    id: dialog
    objectName: "dateRangeDialog"
    modal: true
    width: Math.min(450, parent ? parent.width - 40 : 450)
    anchors.centerIn: parent
    padding: 20
    property string firstDay: ""
    property string lastDay: ""
    property string earliest: ""
    property string latest: ""
    property var accept: function(first, last) { return true }
    property bool refused: false
    property bool singleDay: false
    // What the first (or, with `singleDay`, the only) field asks for.
    property string firstLabel: S.rangeFirstDay

    function openWith(first, last) {
        firstField.text = first
        lastField.text = last
        refused = false
        open()
        firstField.forceActiveFocus()
    }
    function confirm() {
        const first = firstField.text.trim()
        refused = !dialog.accept(first, dialog.singleDay ? first : lastField.text.trim())
        if (!refused) close()
    }

    background: Rectangle { radius: 16; color: "white" }

    contentItem: ColumnLayout {
        spacing: 12
        Label { objectName: "rangeFirstLabel"; text: dialog.firstLabel + " (" + Lang.ltr(dialog.earliest) + ")"; font.family: Theme.fontFamily }
        TextField {
            id: firstField
            objectName: "rangeFirstField"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDate
            LayoutMirroring.enabled: false
            onAccepted: dialog.singleDay ? dialog.confirm() : lastField.forceActiveFocus()
        }
        Label { visible: !dialog.singleDay; text: S.rangeLastDay + " (" + dialog.latest + ")"; font.family: Theme.fontFamily }
        TextField {
            id: lastField
            objectName: "rangeLastField"
            visible: !dialog.singleDay
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhDate
            LayoutMirroring.enabled: false
            onAccepted: dialog.confirm()
        }
        Label {
            objectName: "rangeRefused"
            visible: dialog.refused
            color: "#C62828"
            text: S.invalidDateRange
            font.family: Theme.fontFamily
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { objectName: "rangeCancel"; text: S.cancel; onClicked: dialog.close() }
            Button { objectName: "rangeConfirm"; text: S.confirm; highlighted: true; onClicked: dialog.confirm() }
        }
    }
}
