import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// The finance hub's close-period tab: the open periods to choose from (or the one handed over),
// then the period's checks, figures, ending inventory and options; Close Period confirms and
// closes, after which the hub closes. Every rule is the ClosePeriodState's.
FocusScope {
    id: page
    objectName: "closePeriodPage"
    property var hub: null
    property var preselectedPeriod: undefined
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    ClosePeriodState {
        id: pageState
        objectName: "closePeriodState"
        provider: appProvider
        onMessage: (text, tone) => { note.tone = tone; note.text = text; noteTimer.restart() }
        onFinished: TitleBarSession.back()
    }
    // The hub sets the preselected period right after loading the page.
    Timer { id: starter; interval: 0; running: true; onTriggered: pageState.start(page.preselectedPeriod) }
    Component.onDestruction: pageState.shown = false

    // --- choosing a period ---
    Item {
        anchors.fill: parent
        visible: !pageState.hasPeriod
        FinanceToolbar {
            id: toolbar
            anchors { top: parent.top; left: parent.left; right: parent.right }
            visible: pageState.openPeriods.length > 0
            onRefresh: () => pageState.loadOpenPeriods()
        }
        Text {
            id: chooseHeading
            anchors { top: toolbar.bottom; topMargin: 12; left: parent.left }
            visible: pageState.openPeriods.length > 0
            text: S.selectPeriodToClose
            font.bold: true; font.pixelSize: 18; font.family: Theme.fontFamily
        }
        ListView {
            objectName: "openPeriodsList"
            anchors { top: chooseHeading.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
            clip: true
            spacing: 8
            model: pageState.openPeriods
            delegate: Rectangle {
                objectName: "openPeriod_" + modelData.id
                width: ListView.view.width; height: 64; radius: 10; color: "white"; border.color: Theme.outline
                RowLayout {
                    anchors.fill: parent; anchors.margins: 12
                    Column {
                        Layout.fillWidth: true
                        Row {
                            spacing: 8
                            Text { text: modelData.name; font.bold: true; font.family: Theme.fontFamily }
                            Text { visible: modelData.isYearEnd; text: "\u2605 " + S.yearEnd; color: "#B7791F"; font.family: Theme.fontFamily }
                        }
                        Text { text: modelData.dates; color: Theme.secondaryText; font.family: Theme.fontFamily }
                    }
                    Text { text: S.open; color: "#2E7D32"; font.bold: true; font.family: Theme.fontFamily }
                    Text { text: Lang.rightToLeft ? "\u2039" : "\u203A"; font.pixelSize: 22 }
                }
                MouseArea { anchors.fill: parent; onClicked: pageState.choose(modelData.id) }
            }
        }
        Column {
            anchors.centerIn: parent
            visible: pageState.loadingPeriods
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
            Text { text: S.loadingData; font.family: Theme.fontFamily }
        }
        Column {
            objectName: "noOpenPeriods"
            anchors.centerIn: parent
            visible: !pageState.loadingPeriods && pageState.openPeriods.length === 0
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83D\uDCC5"; font.pixelSize: 48 }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noOpenPeriodsFound; font.bold: true; font.family: Theme.fontFamily }
            Button {
                objectName: "refreshOpenPeriods"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\u21BB " + S.refresh
                font.family: Theme.fontFamily
                onClicked: pageState.loadOpenPeriods()
            }
        }
    }

    // --- the chosen period ---
    Column {
        anchors.centerIn: parent
        visible: pageState.hasPeriod && pageState.computing
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
        Text { text: S.calculatingAccountBalances; font.family: Theme.fontFamily }
    }

    Item {
        anchors.fill: parent
        visible: pageState.hasPeriod && !pageState.computing

        RowLayout {
            id: header
            anchors { top: parent.top; left: parent.left; right: parent.right }
            height: 56
            ToolButton {
                objectName: "closeBack"
                text: Lang.rightToLeft ? "\u2192" : "\u2190"
                enabled: !pageState.closing
                ToolTip.visible: hovered; ToolTip.text: S.cancel
                onClicked: pageState.back()
            }
            Column {
                Layout.fillWidth: true
                Text { width: parent.width; text: pageState.period.name || ""; font.bold: true; font.pixelSize: 18; elide: Text.ElideRight; font.family: Theme.fontFamily }
                Text { text: pageState.period.dates || ""; color: Theme.secondaryText; font.family: Theme.fontFamily }
            }
            Rectangle {
                objectName: "headerYearEnd"
                visible: pageState.yearEnd
                implicitWidth: yearLabel.implicitWidth + 16; implicitHeight: 26; radius: 13; color: "#FFF4D6"
                Text { id: yearLabel; anchors.centerIn: parent; text: S.yearEnd; color: "#B7791F"; font.family: Theme.fontFamily }
            }
        }

        Flickable {
            id: scroller
            anchors { top: header.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }
            contentHeight: sections.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: sections
                width: scroller.width - 12
                spacing: 14

                Rectangle {
                    id: validationBanner
                    objectName: "validationBanner"
                    readonly property string tone: pageState.errors.length > 0 ? "red" : pageState.warnings.length > 0 ? "amber" : "green"
                    Layout.fillWidth: true
                    implicitHeight: bannerColumn.implicitHeight + 20
                    radius: 10
                    color: tone === "red" ? "#FDECEA" : tone === "amber" ? "#FFF4D6" : "#E8F5E9"
                    border.color: tone === "red" ? "#C62828" : tone === "amber" ? "#B7791F" : "#2E7D32"
                    Column {
                        id: bannerColumn
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
                        Text {
                            text: validationBanner.tone === "green" ? S.periodReadyToBeClosed : S.validationErrors
                            font.bold: true; font.family: Theme.fontFamily
                        }
                        Repeater {
                            model: pageState.errors.length > 0 ? pageState.errors : pageState.warnings
                            delegate: Text { text: "\u2022 " + modelData; font.family: Theme.fontFamily; wrapMode: Text.Wrap; width: bannerColumn.width }
                        }
                    }
                }

                Text { text: S.financialSummary; font.bold: true; font.family: Theme.fontFamily }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Figure { Layout.fillWidth: true; label: "\u2197 " + S.revenue; amount: pageState.totals.revenue; tint: "#2E7D32" }
                    Figure { Layout.fillWidth: true; label: "\u2198 " + S.expenses; amount: pageState.totals.expenses; tint: "#C62828" }
                }
                Rectangle {
                    id: netIncomeBand
                    objectName: "netIncomeBand"
                    readonly property color tint: pageState.totals.netNegative ? "#C62828" : "#2E7D32"
                    Layout.fillWidth: true
                    implicitHeight: 44; radius: 10; color: Qt.lighter(tint, 1.9)
                    Row {
                        anchors.centerIn: parent; spacing: 6
                        Text { text: (pageState.totals.netNegative ? "\u2193 " : "\u2191 ") + S.netIncome + ": " + pageState.totals.netIncome; color: netIncomeBand.tint; font.bold: true; font.family: Theme.fontFamily }
                        RiyalGlyph { size: 14; color: netIncomeBand.tint }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Figure { Layout.fillWidth: true; label: S.assets; amount: pageState.totals.assets; tint: "#263238" }
                    Figure { Layout.fillWidth: true; label: S.liabilities; amount: pageState.totals.liabilities; tint: "#263238" }
                    Figure { Layout.fillWidth: true; label: S.equity; amount: pageState.totals.equity; tint: "#263238" }
                }

                Button {
                    id: balancesToggle
                    objectName: "balancesToggle"
                    property bool expanded: false
                    Layout.fillWidth: true
                    flat: true
                    text: (expanded ? "\u25BE " : "\u25B8 ") + S.accountBalances
                    font.family: Theme.fontFamily
                    onClicked: expanded = !expanded
                }
                ListView {
                    objectName: "balancesList"
                    visible: balancesToggle.expanded
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(300, contentHeight)
                    clip: true
                    model: balancesToggle.expanded ? pageState.balanceRows : []
                    delegate: RowLayout {
                        width: ListView.view.width
                        height: 40
                        readonly property color tint: modelData.negative ? "#C62828" : "#2E7D32"
                        Rectangle { width: 8; height: 8; radius: 4; color: parent.tint }
                        Column {
                            Layout.fillWidth: true
                            Text { text: modelData.name; font.family: Theme.fontFamily }
                            Text { text: "No: " + modelData.accountNo; color: Theme.secondaryText; font.pixelSize: 12; font.family: Theme.fontFamily }
                        }
                        Text { text: modelData.amount; color: parent.tint; font.family: Theme.fontFamily }
                        RiyalGlyph { size: 14; color: parent.tint }
                    }
                }

                Text { text: S.endingInventoryTitle; font.bold: true; font.family: Theme.fontFamily }
                Text { Layout.fillWidth: true; text: S.endingInventoryHint; wrapMode: Text.Wrap; color: Theme.secondaryText; font.family: Theme.fontFamily }
                TextField {
                    objectName: "inventoryValue"
                    Layout.fillWidth: true
                    placeholderText: S.endingInventoryValue
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: pageState.inventoryValue
                    onTextEdited: pageState.inventoryValue = text
                    font.family: Theme.fontFamily
                }
                TextArea {
                    objectName: "inventoryNote"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                    placeholderText: S.endingInventoryNote
                    text: pageState.inventoryNote
                    onTextChanged: if (text !== pageState.inventoryNote) pageState.inventoryNote = text
                    font.family: Theme.fontFamily
                }

                Text { text: S.closingOptions; font.bold: true; font.family: Theme.fontFamily }
                CheckBox {
                    objectName: "createNextCheck"
                    text: S.createNextFinancialPeriod
                    checked: pageState.createNext
                    onToggled: pageState.createNext = checked
                    font.family: Theme.fontFamily
                    ToolTip.visible: hovered; ToolTip.text: S.createNextPeriodHint
                }
                CheckBox {
                    objectName: "yearEndCheck"
                    text: S.markAsYearEnd
                    checked: pageState.yearEnd
                    onToggled: pageState.yearEnd = checked
                    font.family: Theme.fontFamily
                    ToolTip.visible: hovered; ToolTip.text: S.markAsYearEndHint
                }
                TextArea {
                    objectName: "closingNotes"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 84
                    placeholderText: S.closingNotesOptional
                    text: pageState.closingNotes
                    onTextChanged: if (text !== pageState.closingNotes) pageState.closingNotes = text
                    font.family: Theme.fontFamily
                }

                Text {
                    objectName: "adminOnly"
                    visible: !pageState.isAdministrator
                    text: S.onlyAdministratorClosesPeriods
                    color: "#C62828"; font.family: Theme.fontFamily
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Button {
                        id: cancelButton
                        objectName: "closeCancel"
                        Layout.preferredWidth: (parent.width - 12) / 3
                        text: S.cancel
                        enabled: !pageState.closing
                        font.family: Theme.fontFamily
                        onClicked: TitleBarSession.back()
                    }
                    Button {
                        objectName: "closePeriodButton"
                        Layout.preferredWidth: 2 * cancelButton.width
                        text: pageState.closing ? "\u231B" : "\uD83D\uDD12 " + S.closePeriod
                        enabled: pageState.canClose
                        font.family: Theme.fontFamily
                        onClicked: if (pageState.checkBeforeConfirm()) confirm.open()
                    }
                }
            }
        }
    }

    Dialog {
        id: confirm
        objectName: "confirmClose"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(460, page.width)
        title: "\u26A0 " + S.confirmPeriodClosing
        ColumnLayout {
            width: parent.width
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 8
            Text { Layout.fillWidth: true; text: S.confirmClosePeriodMessage; wrapMode: Text.Wrap; font.family: Theme.fontFamily }
            Text { text: S.period + ": " + (pageState.period.name || ""); font.family: Theme.fontFamily }
            Text { text: S.netIncome + ": " + pageState.totals.netIncome; color: pageState.totals.netNegative ? "#C62828" : "#2E7D32"; font.family: Theme.fontFamily }
            Text { visible: pageState.createNext; text: "\u2713 " + S.nextPeriodWillBeCreated; font.family: Theme.fontFamily }
            Text { visible: pageState.yearEnd; text: "\u2713 " + S.markedAsYearEndPeriod; font.family: Theme.fontFamily }
            RowLayout {
                Layout.fillWidth: true
                Button { objectName: "confirmCancel"; Layout.fillWidth: true; text: S.cancel; font.family: Theme.fontFamily; onClicked: confirm.close() }
                Button { objectName: "confirmClosePeriod"; Layout.fillWidth: true; text: S.closePeriod; font.family: Theme.fontFamily; onClicked: { confirm.close(); pageState.closePeriod() } }
            }
        }
    }

    component Figure: Rectangle {
        property string label
        property string amount
        property color tint
        implicitHeight: 60; radius: 10; color: "white"; border.color: Theme.outline
        Column {
            anchors.centerIn: parent
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: label; color: Theme.secondaryText; font.family: Theme.fontFamily }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter; spacing: 4
                Text { text: amount || ""; color: tint; font.bold: true; font.family: Theme.fontFamily }
                RiyalGlyph { size: 14; color: tint }
            }
        }
    }

    Rectangle {
        id: note
        objectName: "closeNote"
        property string tone: "green"
        property alias text: noteText.text
        visible: noteTimer.running
        anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 }
        width: noteText.implicitWidth + 32; height: 40; radius: 8
        color: tone === "red" ? "#C62828" : tone === "amber" ? "#B7791F" : "#2E7D32"
        Text { id: noteText; anchors.centerIn: parent; color: "white"; font.family: Theme.fontFamily }
        Timer { id: noteTimer; interval: 4000 }
    }
}
