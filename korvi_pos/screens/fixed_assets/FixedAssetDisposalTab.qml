import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Finance

// The asset detail's Disposal tab: a disposed asset's disposal with its journal entry, or, for an
// active one, the way to the disposal dialog. `disposed` tells the detail that the asset changed.
Item {
    id: tab
    objectName: "fixedAssetDisposalTab"
    property string assetId: ""
    signal disposed()
    // The detail's own dispose button opens the same dialog.
    function openDisposal() { if (disposal.canDispose) dialog.open() }
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    FixedAssetDisposalTabState {
        id: disposal
        objectName: "fixedAssetDisposalTabState"
        provider: appProvider
        assetId: tab.assetId
    }

    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: disposal.loading
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: disposal.loading }
        Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
    }

    Column {
        objectName: "notDisposedView"
        anchors.centerIn: parent
        spacing: 12
        visible: !disposal.loading && disposal.found && !disposal.disposed
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2714"; font.pixelSize: 40; color: "#90A4AE" }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.notDisposed; font.family: Theme.fontFamily; color: Theme.secondaryText }
        Button {
            objectName: "disposeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: disposal.canDispose
            text: S.disposeAsset
            font.family: Theme.fontFamily
            onClicked: tab.openDisposal()
        }
    }

    Flickable {
        id: disposedFlick
        objectName: "disposedView"
        anchors.fill: parent
        anchors.margins: 12
        visible: !disposal.loading && disposal.disposed
        contentHeight: disposedColumn.height
        clip: true
        Column {
            id: disposedColumn
            width: disposedFlick.width
            spacing: 12
            Flow {
                width: parent.width
                spacing: 12
                Tile { visible: disposal.disposalDate !== ""; label: S.disposalDate; value: disposal.disposalDate }
                Tile { objectName: "proceedsTile"; visible: disposal.proceeds !== ""; label: S.proceeds; value: disposal.proceeds; tint: "#2E7D32" }
                Tile { objectName: "entryNoTile"; visible: disposal.hasEntry; label: S.journalEntryNo; value: disposal.entryNo }
            }
            Text {
                width: parent.width
                visible: disposal.notes !== ""
                text: disposal.notes
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
            }
            Text {
                visible: disposal.lines.length > 0
                text: S.disposalJournalEntry
                font.family: Theme.fontFamily
                font.bold: true
            }
            Column {
                width: parent.width
                visible: disposal.lines.length > 0
                AssetTableLine { width: parent.width; header: true; cells: [S.accountLabel, S.debit, S.credit]; weights: [2, 1, 1] }
                Repeater {
                    model: disposal.lines
                    delegate: AssetTableLine {
                        objectName: "disposalLine_" + index
                        width: parent.width
                        shaded: index % 2 === 1
                        cells: [modelData.account, modelData.debit, modelData.credit]
                        weights: [2, 1, 1]
                        tints: ["", "#2E7D32", "#C62828"]
                        boldCells: [1, 2]
                    }
                }
            }
        }
    }

    FixedAssetDisposalDialog {
        id: dialog
        assetId: tab.assetId
        onDisposed: {
            disposal.load()
            tab.disposed()
        }
    }

    component Tile: Rectangle {
        id: tile
        property string label
        property string value
        property color tint: "#263238"
        width: Math.max(140, tileColumn.implicitWidth + 24)
        height: 64
        radius: 10
        color: "#F7F8FA"
        border.color: Theme.outline
        Column {
            id: tileColumn
            anchors { verticalCenter: parent.verticalCenter; left: parent.left; leftMargin: 12 }
            spacing: 4
            Text { text: tile.label; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
            Text { text: tile.value; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; color: tile.tint }
        }
    }
}
