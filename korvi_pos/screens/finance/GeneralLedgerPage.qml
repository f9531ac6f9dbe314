import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Finance

// Tabs 11 and 12 of the finance reports: the general ledger ("detailed") or its trial view
// ("trial") of the chosen range, with a search, a type and the only-with-movements box. It opens
// on these and reads nothing until one of them or the range is chosen.
StatementFrameView {
    id: page
    objectName: "generalLedgerPage"
    property string mode: "detailed"
    showsDocument: false
    printEnabled: !ledger.empty
    statement: GeneralLedgerPageState { id: ledger; provider: appProvider; mode: page.mode }

    RowLayout {
        id: filters
        objectName: "ledgerFilters"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        spacing: 12
        // Search first in reading order: at the right in Arabic.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        TextField {
            id: search
            objectName: "ledgerSearch"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.preferredHeight: 48
            placeholderText: "\u2315 " + S.ledgerSearchHint
            font.family: Theme.fontFamily
            text: ledger.search
            onTextEdited: ledger.search = text
        }
        ComboBox {
            objectName: "ledgerType"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.preferredHeight: 48
            model: ledger.typeChoices
            textRole: "label"
            valueRole: "value"
            font.family: Theme.fontFamily
            currentIndex: ledger.typeIndex
            onActivated: (index) => ledger.chooseType(index)
        }
        CheckBox {
            objectName: "ledgerOnlyMoved"
            Layout.preferredHeight: 48
            text: S.onlyMovedAccounts
            font.family: Theme.fontFamily
            checked: ledger.onlyMoved
            onToggled: ledger.onlyMoved = checked
        }
    }

    // Pages written of the document being made, once they are counted.
    ProgressBar {
        id: working
        objectName: "ledgerWorking"
        anchors { top: filters.bottom; topMargin: 4; left: parent.left; right: parent.right }
        indeterminate: ledger.progressText === ""
        value: ledger.progressShare
        visible: ledger.working
    }
    Text {
        id: workingText
        objectName: "ledgerProgress"
        anchors { top: working.bottom; topMargin: 2; horizontalCenter: parent.horizontalCenter }
        visible: ledger.working && text !== ""
        text: ledger.progressText
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: "#6B7280"
    }

    StatementPageList {
        objectName: "statementPages"
        anchors { top: filters.bottom; topMargin: 24; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: !ledger.empty
        statement: ledger
    }

    Text {
        objectName: "ledgerChooseFirst"
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: ledger.awaitingChoice
        text: S.selectAccountFirst
        font.family: Theme.fontFamily
        font.pixelSize: 16
        color: "#6B7280"
    }

    Text {
        objectName: "ledgerNoData"
        anchors.centerIn: parent
        visible: ledger.empty
        text: S.noDataToDisplay
        font.family: Theme.fontFamily
        font.pixelSize: 16
        color: "#6B7280"
    }
}
