import QtQuick
import Korvi.Shared
import "../../ui_kit"

// Today's sales total, invoice count, purchases total and journal entries posted.
Rectangle {
    id: strip
    property QtObject figures: null
    property bool showsSales: true
    property bool showsPurchases: true
    property bool showsEntries: true
    objectName: "todayStrip"
    height: 104
    radius: 16
    color: "white"
    border.color: "#ECE8DF"

    Row {
        id: heading
        anchors { left: parent.left; top: parent.top; leftMargin: 18; topMargin: 12 }
        spacing: 8
        Rectangle { width: 4; height: 16; radius: 2; color: "#E3A229"; anchors.verticalCenter: parent.verticalCenter }
        Text { text: S.dailySummary; font.family: Theme.fontFamily; font.pixelSize: 14; font.bold: true; color: "#0B2545" }
    }

    Row {
        anchors { top: heading.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
        readonly property real cellWidth: (width - 3) / 4
        Cell { objectName: "todaySales"; width: parent.cellWidth; caption: S.salesTotal; value: strip.figures && strip.showsSales ? strip.figures.salesTotal : "\u2014"; money: strip.showsSales }
        CellRule {}
        Cell { objectName: "todayInvoices"; width: parent.cellWidth; caption: S.invoicesToday; value: strip.figures && strip.showsSales ? strip.figures.invoiceCount : "\u2014" }
        CellRule {}
        Cell { objectName: "todayPurchases"; width: parent.cellWidth; caption: S.purchasesTotal; value: strip.figures && strip.showsPurchases ? strip.figures.purchasesTotal : "\u2014"; money: strip.showsPurchases }
        CellRule {}
        Cell { objectName: "todayEntries"; width: parent.cellWidth; caption: S.journalEntriesPosted; value: strip.figures && strip.showsEntries ? strip.figures.journalEntryCount : "\u2014" }
    }

    component CellRule: Item {
        width: 1; height: parent.height
        Rectangle { anchors { fill: parent; topMargin: 14; bottomMargin: 14 } color: "#E6E3DC" }
    }

    component Cell: Item {
        id: cell
        property string caption: ""
        property string value: ""
        property bool money: false
        height: parent.height
        Column {
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            width: parent.width - 24
            spacing: 4
            Text { width: parent.width; elide: Text.ElideRight; text: cell.caption; font.family: Theme.fontFamily; font.pixelSize: 12; color: "#7A7A7A" }
            Row {
                spacing: 4
                LayoutMirroring.enabled: false
                Text {
                    objectName: cell.objectName + "Value"
                    text: cell.value
                    font.family: Theme.fontFamily; font.pixelSize: 22; font.weight: Font.Black
                    color: "#0B2545"
                }
                RiyalGlyph {
                    visible: cell.money && cell.value !== "\u2014"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    color: "#0B2545"
                }
            }
        }
    }
}
