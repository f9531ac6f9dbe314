import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Finance

// The asset detail's Postings tab: the depreciation charged to the asset, month by month, newest
// first. Every rule is the FixedAssetPostingsState's.
Item {
    id: tab
    objectName: "fixedAssetPostingsTab"
    property string assetId: ""
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    FixedAssetPostingsState {
        id: postings
        objectName: "fixedAssetPostingsState"
        provider: appProvider
        assetId: tab.assetId
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0
        visible: !postings.loading
        AssetTableLine {
            Layout.fillWidth: true
            header: true
            cells: [S.date, S.accountLabel, S.amount]
            weights: [1, 2, 1]
        }
        ListView {
            id: list
            objectName: "postingsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: postings.rows
            delegate: AssetTableLine {
                width: list.width
                shaded: index % 2 === 1
                cells: [modelData.date, modelData.account, modelData.amount]
                weights: [1, 2, 1]
                boldCells: [2]
            }
            Text {
                objectName: "noPostings"
                anchors.centerIn: parent
                visible: list.count === 0
                text: S.noFound(S.depreciationPostings)
                font.family: Theme.fontFamily
                color: Theme.secondaryText
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 8
        visible: postings.loading
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: postings.loading }
        Text { text: S.loadingData; font.family: Theme.fontFamily; color: Theme.secondaryText }
    }
}
