import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../finance"

// Route "/depreciation-runs": the stored runs, newest month first, 15 a page; a run's journal
// entry opens read-only. Every rule is the DepreciationRunsState's.
Rectangle {
    id: screen
    objectName: "depreciationRunsScreen"
    color: "#F6F4EF"
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    DepreciationRunsState {
        id: history
        objectName: "depreciationRunsState"
        provider: appProvider
        onMessage: (text, tone) => { note.text = text; noteTimer.restart() }
    }
    Component.onCompleted: history.load()

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.depreciationRunHistory
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    ColumnLayout {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        spacing: 12
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12; color: "white"; border.color: Theme.outline
            ColumnLayout {
                anchors.fill: parent; anchors.margins: 12
                RunLine { Layout.fillWidth: true; bold: true; cells: [S.yearMonth, S.date, S.user, S.assets, S.amount, S.journalEntryShort] }
                ListView {
                    id: runList
                    objectName: "runsList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: history.rows
                    delegate: RunLine {
                        width: runList.width
                        shaded: index % 2 === 1
                        cells: [modelData.yearMonth, modelData.runAt, modelData.user, String(modelData.assets), modelData.amount, ""]
                        ToolButton {
                            objectName: "viewEntry_" + index
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            text: "\u2261"
                            ToolTip.visible: hovered; ToolTip.text: "View Journal Entry"
                            onClicked: if (history.showEntry(entryDialog.state, index)) entryDialog.open()
                        }
                    }
                    Text {
                        objectName: "noRuns"
                        anchors.centerIn: parent
                        visible: runList.count === 0
                        text: "\u21BA  " + S.noFound(S.depreciationRunHistory)
                        font.family: Theme.fontFamily
                        color: Theme.secondaryText
                    }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Button { objectName: "runsPrevious"; text: S.previous; enabled: history.hasPrevious; onClicked: history.previous(); font.family: Theme.fontFamily }
            Text { objectName: "runsPage"; text: history.page; font.bold: true; font.family: Theme.fontFamily }
            Button { objectName: "runsNext"; text: S.next; enabled: history.hasNext; onClicked: history.next(); font.family: Theme.fontFamily }
        }
    }

    JournalEntryViewDialog { id: entryDialog; parent: Overlay.overlay }

    component RunLine: Rectangle {
        id: line
        property var cells: []
        property bool bold: false
        property bool shaded: false
        readonly property var weights: [2, 3, 3, 1, 2, 1]
        implicitHeight: 40
        color: shaded ? "#F7F8FA" : "transparent"
        Row {
            id: cellRow
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            Repeater {
                model: line.cells
                delegate: Text {
                    required property var modelData
                    required property int index
                    width: cellRow.width * line.weights[index] / 12
                    height: cellRow.height
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.bold: line.bold || index === 0 || index === 4
                }
            }
        }
    }

    Rectangle {
        id: note
        objectName: "runsNote"
        property alias text: noteText.text
        visible: noteTimer.running
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 }
        width: noteText.implicitWidth + 32; height: 40; radius: 8; color: "#C62828"
        Text { id: noteText; anchors.centerIn: parent; color: "white"; font.family: Theme.fontFamily }
        Timer { id: noteTimer; interval: 4000 }
    }
}
