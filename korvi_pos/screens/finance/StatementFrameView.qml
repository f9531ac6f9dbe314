import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Finance
import "../../ui_kit"
import "../documents"

// A statement page's frame: the toolbar over the document's pages, a progress indicator while
// loading, "No data to display" before any document; the range dialog and the print messages.
Item {
    id: frame
    property var statement: null
    // Pages that show their own content put it here instead of the document.
    default property alias content: custom.data
    property bool showsDocument: true

    Component.onCompleted: if (statement && !statement.awaitingChoice) statement.load()
    Component.onDestruction: if (statement) statement.shown = false

    FinanceToolbar {
        id: toolbar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        visible: frame.statement && !frame.statement.loading && (frame.statement.hasDocument || frame.statement.awaitingChoice)
        // The dates isolated, so each keeps its own order inside the Arabic line.
        rangeLabel: frame.statement ? S.periodFromTo(Lang.ltr(frame.statement.firstDayText), Lang.ltr(frame.statement.lastDayText)) : ""
        onPick: function() { rangePicker.show(rangePicker.dayOf(frame.statement.firstDayText), rangePicker.dayOf(frame.statement.lastDayText)) }
        onRefresh: function() { frame.statement.load() }
        onPrint: frame.printEnabled ? function() { frame.statement.print() } : null
    }
    property bool printEnabled: true

    BusyIndicator {
        id: busy
        objectName: "statementLoading"
        anchors.centerIn: parent
        running: frame.statement && frame.statement.loading
        visible: running
    }
    Text {
        objectName: "statementProgress"
        anchors { top: busy.bottom; topMargin: 8; horizontalCenter: parent.horizontalCenter }
        visible: busy.visible && text !== ""
        text: frame.statement ? frame.statement.progressText : ""
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: "#6B7280"
    }

    Text {
        objectName: "noDataText"
        anchors.centerIn: parent
        visible: frame.statement && !frame.statement.loading && !frame.statement.hasDocument && !frame.statement.awaitingChoice
        text: S.noDataToDisplay
        font.family: Theme.fontFamily
        font.pixelSize: 16
        color: "#6B7280"
    }

    StatementPageList {
        id: pages
        objectName: "statementPages"
        anchors { top: toolbar.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: frame.showsDocument && toolbar.visible
        statement: frame.statement
    }

    Item {
        id: custom
        anchors { top: toolbar.bottom; topMargin: 12; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: !frame.showsDocument && toolbar.visible
    }

    Rectangle {
        id: note
        objectName: "statementMessage"
        property string tone: "green"
        property alias text: noteText.text
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 }
        width: noteText.implicitWidth + 32
        height: 40
        radius: 8
        visible: noteTimer.running
        color: tone === "red" ? "#C62828" : tone === "amber" ? "#F9A825" : "#2E7D32"
        Text { id: noteText; anchors.centerIn: parent; color: "white"; font.family: Theme.fontFamily }
        Timer { id: noteTimer; interval: note.tone === "red" ? 8000 : 4000 }
    }
    Connections {
        target: frame.statement
        function onMessage(text, tone) { note.tone = tone; note.text = text; noteTimer.restart() }
    }

    DateRangePicker {
        id: rangePicker
        objectName: "statementRangePicker"
        firstDay: frame.statement ? frame.statement.earliestPickable() : new Date(2000, 0, 1)
        lastDay: frame.statement ? frame.statement.latestPickable() : new Date()
        onPicked: (start, end) => frame.statement.pickRange(rangePicker.isoOf(start), rangePicker.isoOf(end))
    }
}
