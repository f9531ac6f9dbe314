import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.Finance

// The cost-centre balances of the range as a table; the document is made only when printing.
StatementFrameView {
    id: page
    objectName: "costCenterBalancesPage"
    showsDocument: false
    printEnabled: state.canPrint
    statement: CostCenterBalancesPageState { id: state; provider: appProvider }

    Column {
        objectName: "costCenterEmpty"
        anchors.centerIn: parent
        visible: !state.canPrint
        spacing: 8
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83C\uDF33"; font.pixelSize: 48 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: S.noCostCenters
            font.family: Theme.fontFamily; font.pixelSize: 18; font.weight: Font.DemiBold
        }
        Text {
            width: Math.min(page.width - 40, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: S.costCentersHint
            font.family: Theme.fontFamily
            color: "#6B7280"
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: state.canPrint
        radius: 12
        border.color: Theme.outline
        ListView {
            id: table
            objectName: "costCenterTable"
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            model: state.rows
            header: CostCenterRow {
                width: table.width
                strong: true
                texts: [S.accountNumberHeading, S.costCenterNameHeading, S.periodBalanceHeading]
            }
            footer: CostCenterRow {
                objectName: "costCenterTotal"
                width: table.width
                strong: true
                texts: ["", S.grandTotal, state.totalText]
            }
            delegate: CostCenterRow {
                width: table.width
                texts: [modelData.accountNo, modelData.name, modelData.balance]
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
