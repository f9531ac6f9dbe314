import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// The finance hub's previous-periods tab: every period as a card, filtered by status; a card
// opens the period's details, whose Close Period hands an open period to the close tab.
FocusScope {
    id: page
    objectName: "previousPeriodsPage"
    property var hub: null
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    readonly property var looks: ({
        open: { color: "#2E7D32", icon: "\uD83D\uDD13", pill: S.statusOpen },
        closed: { color: "#1565C0", icon: "\uD83D\uDD12", pill: S.statusClosed },
        locked: { color: "#546E7A", icon: "\u26BF", pill: S.statusLocked },
        unknown: { color: "#B7791F", icon: "\uD83D\uDCC5", pill: S.statusUnknown }
    })
    readonly property var filters: [
        { key: "all", label: S.filterAll, icon: "\u2630" },
        { key: "open", label: S.filterOpen, icon: "\uD83D\uDD13" },
        { key: "closed", label: S.filterClosed, icon: "\uD83D\uDD12" },
        { key: "locked", label: S.filterLocked, icon: "\u26BF" }
    ]

    PreviousPeriodsState {
        id: pageState
        objectName: "previousPeriodsState"
        provider: appProvider
        onMessage: (text, tone) => { note.tone = tone; note.text = text; noteTimer.restart() }
    }
    Component.onCompleted: pageState.load()
    Component.onDestruction: pageState.shown = false

    FinanceToolbar {
        id: toolbar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        onRefresh: () => pageState.load()
    }

    Flickable {
        id: filterRow
        anchors { top: toolbar.bottom; topMargin: 12; left: parent.left; right: parent.right }
        height: 44
        contentWidth: filterContent.implicitWidth
        clip: true
        Row {
            id: filterContent
            spacing: 8
            Text {
                objectName: "periodsFound"
                anchors.verticalCenter: parent.verticalCenter
                text: S.periodsFound(pageState.totalCount)
                font.family: Theme.fontFamily
                color: Theme.secondaryText
            }
            Repeater {
                model: page.filters
                delegate: Rectangle {
                    objectName: "filter_" + modelData.key
                    readonly property bool chosen: pageState.filter === modelData.key
                    height: 36; width: pillLabel.implicitWidth + 28; radius: 18
                    color: chosen ? "#1565C0" : "white"
                    border.color: chosen ? "#1565C0" : Theme.outline
                    Text {
                        id: pillLabel
                        anchors.centerIn: parent
                        text: modelData.icon + "  " + modelData.label
                        color: parent.chosen ? "white" : "#616161"
                        font.family: Theme.fontFamily
                    }
                    MouseArea { anchors.fill: parent; onClicked: pageState.filter = modelData.key }
                }
            }
        }
    }

    Item {
        id: body
        anchors { top: filterRow.bottom; topMargin: 8; left: parent.left; right: parent.right; bottom: parent.bottom }

        Column {
            anchors.centerIn: parent
            visible: pageState.loading && pageState.totalCount === 0
            spacing: 8
            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
            Text { text: S.loadingFinancialPeriods; font.family: Theme.fontFamily }
        }

        Column {
            objectName: "periodsEmpty"
            anchors.centerIn: parent
            visible: !pageState.loading && list.count === 0
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83D\uDCC5"; font.pixelSize: 48 }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noFinancialPeriodsFound; font.bold: true; font.family: Theme.fontFamily }
            Text {
                objectName: "periodsEmptyHint"
                anchors.horizontalCenter: parent.horizontalCenter
                text: pageState.filter === "all" ? S.noFinancialPeriodsCreated
                                             : S.noFilteredPeriodsFound(page.filters.find(f => f.key === pageState.filter).label)
                font.family: Theme.fontFamily
                color: Theme.secondaryText
            }
        }

        ListView {
            id: list
            objectName: "periodsList"
            anchors.fill: parent
            clip: true
            spacing: 10
            model: pageState.periods
            delegate: PeriodCard {
                width: list.width
                period: modelData
                look: page.looks[modelData.look]
                onOpened: details.show(modelData)
            }
        }
    }

    Popup {
        id: details
        objectName: "periodDetails"
        property var period: ({})
        readonly property var look: page.looks[period.look || "unknown"]
        function show(p) { period = p; open() }
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(500, page.width)
        height: Math.min(600, detailColumn.implicitHeight + 32)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        Flickable {
            anchors.fill: parent
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true
            contentHeight: detailColumn.implicitHeight
            clip: true
            ColumnLayout {
                id: detailColumn
                width: parent.width
                spacing: 10
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 64
                    radius: 10
                    color: Qt.lighter(details.look.color, 1.9)
                    RowLayout {
                        anchors.fill: parent; anchors.margins: 10
                        Text { text: details.look.icon; font.pixelSize: 22; color: details.look.color }
                        // A Column places its texts by x: each spans it and starts at the leading
                        // edge, so a mirrored page shows the name and the dates on the right.
                        Column {
                            Layout.fillWidth: true
                            Text { objectName: "detailsName"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: details.period.name || ""; font.bold: true; font.family: Theme.fontFamily; elide: Text.ElideRight }
                            Text { objectName: "detailsDates"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: details.period.dates || ""; font.family: Theme.fontFamily; color: Theme.secondaryText }
                        }
                        Text { text: details.look.pill; color: details.look.color; font.bold: true; font.family: Theme.fontFamily }
                    }
                }
                DetailSection {
                    title: S.financialSummary
                    rows: [[S.totalRevenue, details.period.revenue], [S.totalExpenses, details.period.expenses],
                           [S.netIncome, details.period.netIncome]]
                }
                DetailSection {
                    title: S.balanceSheet
                    rows: [[S.totalAssets, details.period.assets], [S.totalLiabilities, details.period.liabilities],
                           [S.totalEquity, details.period.equity]]
                }
                DetailSection {
                    objectName: "closingInformation"
                    visible: details.period.isClosed === true
                    title: S.closingInformation
                    rows: [[S.closedBy, details.period.closedBy || S.unknown], [S.closedAt, details.period.closedAt || S.unknown],
                           [S.yearEnd, details.period.isYearEnd ? S.yes : S.no]]
                }
                DetailSection {
                    objectName: "periodNotes"
                    visible: (details.period.notes || "") !== ""
                    title: S.notesLabel
                    rows: [["", details.period.notes || ""]]
                }
                Button {
                    objectName: "detailsClosePeriod"
                    visible: details.period.isOpen === true
                    Layout.fillWidth: true
                    text: "\uD83D\uDD12 " + S.closePeriod
                    font.family: Theme.fontFamily
                    palette.button: "#C62828"
                    palette.buttonText: "white"
                    onClicked: { const p = details.period; details.close(); if (page.hub) page.hub.closePeriod(p) }
                }
            }
        }
    }

    component DetailSection: ColumnLayout {
        property string title
        property var rows: []
        Layout.fillWidth: true
        Text { text: parent.title; font.bold: true; font.family: Theme.fontFamily }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rowsColumn.implicitHeight + 16
            radius: 8; border.color: Theme.outline
            Column {
                id: rowsColumn
                anchors { fill: parent; margins: 8 }
                spacing: 4
                Repeater {
                    model: rows
                    delegate: Row {
                        spacing: 8
                        Text { visible: modelData[0] !== ""; width: 140; text: modelData[0] + ":"; font.family: Theme.fontFamily; color: Theme.secondaryText }
                        Text { text: modelData[1] || ""; font.family: Theme.fontFamily; wrapMode: Text.Wrap; width: rowsColumn.width - 150 }
                    }
                }
            }
        }
    }

    component PeriodCard: Rectangle {
        id: card
        property var period
        property var look
        signal opened()
        objectName: "periodCard_" + period.id
        implicitHeight: cardColumn.implicitHeight + 24
        radius: 12; color: "white"; border.color: Theme.outline
        MouseArea { anchors.fill: parent; onClicked: card.opened() }
        ColumnLayout {
            id: cardColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                Rectangle {
                    width: 40; height: 40; radius: 10; color: Qt.lighter(card.look.color, 1.9)
                    Text { anchors.centerIn: parent; text: card.look.icon; color: card.look.color; font.pixelSize: 18 }
                }
                Column {
                    Layout.fillWidth: true
                    Text { objectName: "cardName"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.period.name; font.bold: true; elide: Text.ElideRight; font.family: Theme.fontFamily }
                    Text { objectName: "cardDates"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: card.period.dates; color: Theme.secondaryText; font.family: Theme.fontFamily }
                }
                Rectangle {
                    objectName: "statusPill"
                    implicitWidth: pillText.implicitWidth + 20; implicitHeight: 28; radius: 14
                    color: Qt.lighter(card.look.color, 1.9)
                    Text { id: pillText; anchors.centerIn: parent; text: card.look.pill; color: card.look.color; font.family: Theme.fontFamily }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 56; radius: 8; color: "#F7F8FA"
                RowLayout {
                    anchors.fill: parent; anchors.margins: 8
                    Metric { Layout.fillWidth: true; label: "\u2197 " + S.revenue; amount: card.period.revenue; tint: "#2E7D32" }
                    Rectangle { width: 1; Layout.fillHeight: true; color: Theme.outline }
                    Metric { Layout.fillWidth: true; label: "\u2198 " + S.expenses; amount: card.period.expenses; tint: "#C62828" }
                }
            }
            Row {
                spacing: 12
                Rectangle {
                    id: netPill
                    objectName: "netIncomePill"
                    visible: card.period.showNet
                    readonly property color tint: card.period.netNegative ? "#C62828" : "#2E7D32"
                    width: netRow.implicitWidth + 20; height: 28; radius: 14; color: Qt.lighter(tint, 1.9)
                    Row {
                        id: netRow; anchors.centerIn: parent; spacing: 4
                        Text { text: (card.period.netNegative ? "\u2193 " : "\u2191 ") + card.period.netIncome; color: netPill.tint; font.family: Theme.fontFamily }
                        RiyalGlyph { size: 14; color: netPill.tint }
                    }
                }
                Rectangle {
                    objectName: "yearEndBadge"
                    visible: card.period.isYearEnd
                    width: yearText.implicitWidth + 16; height: 24; radius: 12; color: "#FFF4D6"
                    Text { id: yearText; anchors.centerIn: parent; text: "\u2605 " + S.yearEndPeriod; color: "#B7791F"; font.family: Theme.fontFamily }
                }
            }
        }
    }

    component Metric: Column {
        property string label
        property string amount
        property color tint
        Text { text: label; color: Theme.secondaryText; font.pixelSize: 12; font.family: Theme.fontFamily }
        Row {
            spacing: 4
            Text { text: amount; color: tint; font.bold: true; font.family: Theme.fontFamily }
            RiyalGlyph { size: 14; color: tint }
        }
    }

    Rectangle {
        id: note
        objectName: "periodsNote"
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
