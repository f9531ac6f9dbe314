import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Reports
import "../../ui_kit"

// Tab 3 of the reports hub: the period, an optional category and item, the layout, Generate;
// the report opens in the shared preview, whose print button sends it to the primary printer.
FocusScope {
    id: page
    objectName: "inventoryReportPage"
    property var provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    readonly property color accent: "#6A1B9A"
    readonly property bool ready: report.startDayText !== "" && report.endDayText !== ""
    property alias form: report

    InventoryReportState { id: report; objectName: "inventoryReportState"; appProvider: page.provider }

    opacity: 0
    NumberAnimation on opacity { id: fadeIn; running: false; from: 0; to: 1; duration: 600; easing.type: Easing.OutCubic }
    Component.onCompleted: {
        report.loadCategories()
        fadeIn.start()
    }
    Component.onDestruction: report.shown = false

    component Card: Rectangle {
        id: card
        default property alias content: inner.data
        property string title: ""
        property string note: ""
        property color noteColor: Theme.secondaryText
        width: parent.width
        implicitHeight: inner.implicitHeight + heading.implicitHeight + 44
        height: implicitHeight
        radius: 14
        color: "white"
        border.color: Theme.outline
        Row {
            id: heading
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 8
            Text { text: card.title; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
            Text { text: card.note; color: card.noteColor; font.family: Theme.fontFamily; font.pixelSize: 13; anchors.baseline: parent.children[0].baseline }
        }
        Column {
            id: inner
            anchors { left: parent.left; right: parent.right; top: heading.bottom; margins: 16 }
            spacing: 12
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        Column {
            id: column
            width: Math.min(parent.width, 760)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            ReportDays { width: parent.width; form: report; title: S.reportPeriod; accent: page.accent }
            Card {
                title: S.reportFilters
                note: S.optional
                ReportPicker {
                    objectName: "categoryPicker"
                    width: parent.width
                    label: report.categoryIndex < 0 ? S.allCategories : S.selectCategory
                    title: S.selectCategory
                    accent: page.accent
                    entries: report.categories
                    chosen: report.chosenCategory
                    onPicked: (index) => report.chooseCategory(index)
                    onCleared: report.chooseCategory(-1)
                }
                BusyIndicator { visible: report.itemsLoading; running: visible; width: 32; height: 32 }
                ReportPicker {
                    objectName: "itemPicker"
                    visible: report.categoryIndex >= 0 && !report.itemsLoading
                    width: parent.width
                    label: report.itemIndex < 0 ? S.allItemsInCategory : S.selectItem
                    title: S.selectItem
                    accent: page.accent
                    entries: report.items
                    chosen: report.chosenItem
                    onPicked: (index) => report.chooseItem(index)
                    onCleared: report.chooseItem(-1)
                }
            }
            Card {
                title: S.reportFormat
                Row {
                    width: parent.width
                    spacing: 12
                    Repeater {
                        model: [{ key: "A4", text: S.standardA4Format }, { key: "80mm", text: S.receiptFormat }]
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "format_" + modelData.key
                            width: (parent.width - 12) / 2
                            height: 64
                            radius: 10
                            readonly property bool chosen: report.format === modelData.key
                            border.width: chosen ? 2 : 1
                            border.color: chosen ? "#1565C0" : Theme.outline
                            color: chosen ? "#E3F2FD" : "white"
                            Column {
                                anchors.centerIn: parent
                                Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.key; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                                Text { anchors.horizontalCenter: parent.horizontalCenter; text: modelData.text; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
                            }
                            MouseArea { anchors.fill: parent; onClicked: report.chooseFormat(modelData.key) }
                        }
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 8
                Repeater {
                    model: [[S.invCardCurrentStock, S.invCardByPrimaryUnit, "#2E7D32"], [S.invCardSalesAnalysis, S.invCardCountAndTotal, "#1565C0"],
                            [S.invCardPurchaseAnalysis, S.invCardCountAndTotal, "#EF6C00"], [S.invCardCategorySummary, S.invCardTotalsByCategory, "#6A1B9A"]]
                    delegate: Rectangle {
                        required property var modelData
                        width: (parent.width - 24) / 4
                        height: 72
                        radius: 12
                        color: page.ready ? Qt.tint("white", Qt.rgba(Qt.color(modelData[2]).r, Qt.color(modelData[2]).g, Qt.color(modelData[2]).b, 0.12)) : "#F3F4F6"
                        border.color: page.ready ? modelData[2] : Theme.outline
                        Column {
                            anchors.centerIn: parent
                            width: parent.width - 12
                            Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: modelData[0]; font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; elide: Text.ElideRight; color: page.ready ? modelData[2] : Theme.secondaryText }
                            Text { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: modelData[1]; font.family: Theme.fontFamily; font.pixelSize: 11; elide: Text.ElideRight; color: Theme.secondaryText }
                        }
                    }
                }
            }
            GenerateButton {
                width: parent.width
                form: report
                accent: page.accent
                onClicked: report.generate()
            }
        }
    }

    ReportSnackbar { id: snackbar; anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 16 } }
    ViewInvoice {
        id: viewer
        objectName: "reportViewer"
        printLabel: S.print
        ownsFile: true
        printAction: () => report.print(viewer.file)
        complete: !report.busy
        progressText: report.progressText
        // Closing the first page of a report still being made stops its making.
        onClosed: if (report.busy) report.cancel()
    }
    Connections {
        target: report
        function onFirstPageReady(path) { viewer.file = path; viewer.open() }
        function onPreviewReady(path) { viewer.file = path; if (!viewer.opened) viewer.open() }
        function onMessage(text) { snackbar.show(text) }
    }
}
