import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Finance
import Korvi.Reports
import "../finance"

// Tab 5 of the reports hub: the VAT the ledger shows beside the documents' totals, the breakdown
// of the calculation on request, and the one-page document.
StatementFrameView {
    id: frame
    objectName: "taxReportPage"
    showsDocument: false
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true
    statement: TaxReportPageState { id: tax; objectName: "taxReportState"; provider: appProvider }

    component FigureRow: RowLayout {
        property string label: ""
        property string amount: ""
        property bool total: false
        property bool bracket: false
        width: parent ? parent.width : 0
        Text { Layout.fillWidth: true; text: parent.label; font.family: Theme.fontFamily; font.pixelSize: parent.total ? 16 : 14; font.bold: parent.total; horizontalAlignment: Text.AlignLeft }
        Text {
            text: Lang.ltr(parent.bracket ? "(" + parent.amount + ")" : parent.amount)
            color: parent.bracket ? "#C62828" : "black"
            font.family: Theme.fontFamily; font.pixelSize: parent.total ? 16 : 14; font.bold: parent.total
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 16
        Flickable {
            Layout.preferredWidth: parent.width * 2 / 5
            Layout.fillHeight: true
            contentHeight: cards.implicitHeight
            clip: true
            Column {
                id: cards
                width: parent.width
                spacing: 12
                Rectangle {
                    width: parent.width; height: vatCard.implicitHeight + 32; radius: 14; color: "white"; border.color: Theme.outline
                    Column {
                        id: vatCard
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                        spacing: 8
                        Text { text: S.taxReport; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
                        FigureRow { objectName: "vatOutputRow"; label: S.vatOutput; amount: tax.figures.vatOutput || "0.00" }
                        FigureRow { objectName: "vatInputRow"; label: S.vatInput; amount: tax.figures.vatInput || "0.00"; bracket: true }
                        Rectangle { width: parent.width; height: 1; color: Theme.outline }
                        FigureRow { objectName: "netVatRow"; label: S.netVatPayable; amount: tax.figures.netVatPayable || "0.00"; total: true }
                    }
                }
                Button {
                    objectName: "breakdownToggle"
                    flat: true
                    text: S.vatCalculationDetails + " " + (tax.breakdownShown ? "\u25B2" : "\u25BC")
                    font.family: Theme.fontFamily
                    onClicked: tax.toggleBreakdown()
                }
                Rectangle {
                    objectName: "breakdownCard"
                    visible: tax.breakdownShown
                    width: parent.width; height: visible ? breakdown.implicitHeight + 32 : 0; radius: 14; color: "white"; border.color: Theme.outline
                    Column {
                        id: breakdown
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                        spacing: 8
                        Repeater {
                            model: tax.breakdown
                            delegate: Rectangle {
                                required property string modelData
                                required property int index
                                width: breakdown.width
                                height: line.implicitHeight + 8
                                color: index === 3 ? "#FFF8E1" : "transparent"
                                radius: 6
                                Text {
                                    id: line
                                    objectName: "breakdownLine_" + index
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: modelData
                                    font.family: Theme.fontFamily; font.pixelSize: index === 0 ? 16 : 14; font.bold: index === 0
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    width: parent.width; height: docCard.implicitHeight + 32; radius: 14; color: "white"; border.color: Theme.outline
                    Column {
                        id: docCard
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                        spacing: 8
                        Text { text: S.sales + " / " + S.purchases; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
                        FigureRow { objectName: "salesGrossRow"; label: S.salesGross; amount: tax.figures.salesGross || "0.00" }
                        FigureRow { objectName: "salesNetRow"; label: S.salesNet; amount: tax.figures.salesNet || "0.00" }
                        FigureRow { objectName: "purchasesGrossRow"; label: S.purchasesGross; amount: tax.figures.purchasesGross || "0.00" }
                        FigureRow { objectName: "purchasesNetRow"; label: S.purchasesNet; amount: tax.figures.purchasesNet || "0.00" }
                    }
                }
            }
        }
        ListView {
            id: pages
            objectName: "taxReportDocument"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: tax.hasDocument
            clip: true
            spacing: 12
            model: tax.pageCount
            delegate: StatementPdfPage {
                width: pages.width
                height: implicitHeight
                statement: tax
                page: index
            }
        }
    }
}
