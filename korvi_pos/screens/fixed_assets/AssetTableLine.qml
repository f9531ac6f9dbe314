import QtQuick
import QtQuick.Layouts
import Korvi.Shared

// One row of the asset detail's tab tables: cells sized by their relative weights, amounts bold,
// each cell in its own colour where one is given.
Rectangle {
    id: line
    property var cells: []
    property var weights: []
    property var tints: []
    property var boldCells: []
    property bool header: false
    property bool shaded: false
    implicitHeight: 40
    color: header ? "#ECEFF1" : shaded ? "#F7F8FA" : "white"
    RowLayout {
        anchors.fill: parent; anchors.leftMargin: 12; anchors.rightMargin: 12
        spacing: 8
        Repeater {
            model: line.cells
            delegate: Text {
                Layout.fillWidth: true
                Layout.preferredWidth: (line.weights[index] || 1) * 100
                text: modelData
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                font.bold: line.header || line.boldCells.indexOf(index) >= 0
                color: line.tints[index] ? line.tints[index] : line.header ? Theme.secondaryText : "#263238"
            }
        }
    }
}
