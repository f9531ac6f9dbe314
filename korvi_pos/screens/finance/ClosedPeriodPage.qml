import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Finance

// Tabs 4 to 6 of the finance reports: the statement of financial position ("position"), changes
// in equity ("equity") or retained earnings ("retained") of the last closed period, as cards.
// Pulling the content down loads again.
Item {
    id: page
    objectName: "closedPeriodPage"
    property string mode: "position"
    // Labels at the start of a row and figures at its end, whichever way the language reads.
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    ClosedPeriodState { id: closed; objectName: "closedPeriodState"; provider: appProvider; mode: page.mode }
    Component.onCompleted: closed.load()

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 32
        radius: 12
        color: "white"
        border.color: Theme.outline
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    component Line: Item {
        property string label
        property string amount
        property bool strong: false
        property real indent: 0
        width: parent ? parent.width : 0
        height: Math.max(labelText.implicitHeight, amountText.implicitHeight) + 6
        Text {
            id: labelText
            anchors { left: parent.left; leftMargin: parent.indent; verticalCenter: parent.verticalCenter }
            width: parent.width - amountText.implicitWidth - parent.indent * 2 - 16
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            text: parent.label
            font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: parent.strong
        }
        Text {
            id: amountText
            anchors { right: parent.right; rightMargin: parent.indent; verticalCenter: parent.verticalCenter }
            text: Lang.ltr(parent.amount)
            font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: parent.strong
        }
    }
    component Heading: Text {
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: "#1565C0"
        topPadding: 8
    }
    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: Theme.outline }

    BusyIndicator {
        objectName: "closedPeriodLoading"
        anchors.centerIn: parent
        running: closed.loading
        visible: running
    }

    Text {
        objectName: "noClosedPeriodText"
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 560)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: !closed.loading && !closed.hasPeriod
        text: S.noClosedPeriod
        font.family: Theme.fontFamily; font.pixelSize: 16; color: "#6B7280"
    }

    Flickable {
        id: flick
        objectName: "closedPeriodContent"
        anchors.fill: parent
        visible: !closed.loading && closed.hasPeriod
        clip: true
        // Always a little taller than the view, so it can be pulled down to load again.
        contentHeight: Math.max(body.implicitHeight, height + 1)
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -60) closed.load()
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            width: Math.min(flick.width, 900)
            x: (flick.width - width) / 2
            spacing: 12

            Card {
                objectName: "closedPeriodHeader"
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: page.mode === "position" ? S.statementOfFinancialPosition
                        : page.mode === "retained" ? S.statementOfRetainedEarnings : S.statementOfChangesInEquity
                    font.family: Theme.fontFamily; font.pixelSize: 20; font.bold: true
                }
                Text { objectName: "periodName"; width: parent.width; horizontalAlignment: Text.AlignLeft; text: closed.periodName; font.family: Theme.fontFamily; color: "#6B7280" }
            }

            // The statement of financial position.
            Column {
                width: parent.width
                spacing: 12
                visible: page.mode === "position"

                Heading { text: S.assets }
                Repeater {
                    model: closed.assetGroups
                    Card {
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.title; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                        Repeater { model: modelData.rows; Line { label: modelData.name; amount: modelData.amount; indent: 12 } }
                        Divider {}
                        Line { label: modelData.totalLabel; amount: modelData.total; strong: true }
                    }
                }
                Line { objectName: "totalAssets"; label: S.totalAssets; amount: closed.totalAssets; strong: true }
                // The typed ending inventory checks the inventory account; it is not an asset of its own.
                Line { objectName: "inventoryLine"; visible: closed.showsInventory; label: S.inventoryLineLabel; amount: closed.inventory; indent: 12 }
                Line { objectName: "inventoryDifference"; visible: closed.showsInventory; label: S.positionInventoryDifference; amount: closed.inventoryDifference; indent: 12 }

                Heading { text: S.liabilities }
                Repeater {
                    model: closed.liabilityGroups
                    Card {
                        Text { width: parent.width; horizontalAlignment: Text.AlignLeft; text: modelData.title; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                        Repeater { model: modelData.rows; Line { label: modelData.name; amount: modelData.amount; indent: 12 } }
                        Divider {}
                        Line { label: modelData.totalLabel; amount: modelData.total; strong: true }
                    }
                }
                Line { objectName: "totalLiabilities"; label: S.totalLiabilities; amount: closed.totalLiabilities; strong: true }

                Heading { text: S.equity }
                Card {
                    Repeater { model: closed.equityRows; Line { label: modelData.name; amount: modelData.amount; indent: 12 } }
                    Line { objectName: "earlierEarnings"; visible: closed.showsEarlierEarnings; label: S.positionEarlierEarnings; amount: closed.earlierEarnings; indent: 12 }
                    Line { objectName: "currentEarnings"; label: S.positionCurrentEarnings; amount: closed.currentEarnings; indent: 12 }
                    Divider {}
                    Line { objectName: "totalEquity"; label: S.totalEquity; amount: closed.totalEquity; strong: true }
                }

                Card {
                    objectName: "positionSummary"
                    Line { label: S.totalAssets; amount: closed.totalAssets; strong: true }
                    Divider {}
                    Line { objectName: "liabilitiesAndEquity"; label: S.positionLiabilitiesAndEquity; amount: closed.liabilitiesAndEquity; strong: true }
                }
            }

            // The two equity statements.
            Card {
                objectName: "equityLines"
                visible: page.mode !== "position"
                Repeater {
                    model: closed.lines
                    Column {
                        width: parent.width
                        Rectangle {
                            width: parent.width
                            height: row.height
                            color: modelData.total ? "#EEF3FB" : "transparent"
                            Line { id: row; label: modelData.label; amount: modelData.amount; strong: modelData.total; indent: 8 }
                        }
                        Divider {}
                    }
                }
            }

            Rectangle {
                objectName: "retainedCheck"
                visible: page.mode === "retained"
                width: parent.width
                height: 52
                radius: 12
                color: closed.matches ? "#E8F5E9" : "#FFF3E0"
                Text {
                    anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                    text: closed.matches ? S.retainedMatchesLedger : S.retainedDiffersFromLedger
                    color: closed.matches ? "#1B5E20" : "#E65100"
                    font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true
                }
                Text {
                    objectName: "computedText"
                    anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    text: S.retainedComputed(closed.computed)
                    color: "#757575"
                    font.family: Theme.fontFamily; font.pixelSize: 12
                }
            }
        }
    }
}
