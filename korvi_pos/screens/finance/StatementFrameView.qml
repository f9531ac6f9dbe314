import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Finance
import "../../ui_kit"

// A statement page's frame: the toolbar over the document's pages, a progress indicator while
// loading, "No data to display" before any document; the range dialog and the print messages.
Item {
    id: frame
    property var statement: null
    // Pages that show their own content put it here instead of the document.
    default property alias content: custom.data
    property bool showsDocument: true

    Component.onCompleted: if (statement) statement.load()
    Component.onDestruction: if (statement) statement.shown = false

    FinanceToolbar {
        id: toolbar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        visible: frame.statement && !frame.statement.loading && frame.statement.hasDocument
        // The dates isolated, so each keeps its own order inside the Arabic line.
        rangeLabel: frame.statement ? S.periodFromTo(Lang.ltr(frame.statement.firstDayText), Lang.ltr(frame.statement.lastDayText)) : ""
        onPick: function() { rangeDialog.openWith(frame.statement.firstDayText, frame.statement.lastDayText) }
        onRefresh: function() { frame.statement.load() }
        onPrint: frame.printEnabled ? function() { frame.statement.print() } : null
    }
    property bool printEnabled: true

    BusyIndicator {
        objectName: "statementLoading"
        anchors.centerIn: parent
        running: frame.statement && frame.statement.loading
        visible: running
    }

    Text {
        objectName: "noDataText"
        anchors.centerIn: parent
        visible: frame.statement && !frame.statement.loading && !frame.statement.hasDocument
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

    DateRangeDialog {
        id: rangeDialog
        parent: Overlay.overlay
        earliest: frame.statement ? Qt.formatDate(frame.statement.earliestPickable(), "yyyy-MM-dd") : ""
        latest: frame.statement ? Qt.formatDate(frame.statement.latestPickable(), "yyyy-MM-dd") : ""
        accept: function(first, last) { return frame.statement.pickRange(first, last) }
    }
}
