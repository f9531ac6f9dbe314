import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// One asset, a page of the register: the header card with its figures, then the planned schedule,
// the postings and the disposal as tabs. The postings and disposal tabs and the disposal dialog
// are pages of their own, hosted here with the asset's id; a disposal they report reloads the
// asset. Rules are the FixedAssetDetailState's.
FocusScope {
    id: detailScreen
    objectName: "fixedAssetDetailScreen"
    property string assetId: ""
    signal closeRequested()
    signal editRequested(string assetId)
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    FixedAssetDetailState {
        id: detail
        objectName: "fixedAssetDetailState"
        provider: appProvider
        assetId: detailScreen.assetId
    }

    Keys.onEscapePressed: closeRequested()
    Component.onCompleted: forceActiveFocus()

    // After an edit or a disposal: the asset is read again and the hosted tabs load afresh.
    function reload() {
        detail.reload()
        postingsTab.renew()
        disposalTab.renew()
    }
    function openDisposal() {
        if (!disposalDialog.item) disposalDialog.setSource("FixedAssetDisposalDialog.qml", {assetId: detailScreen.assetId})
        if (disposalDialog.item) disposalDialog.item.open()
    }
    function toneColor(tone) {
        return tone === "good" ? "#2E7D32" : tone === "low" ? "#EF6C00" : "#C62828"
    }

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.fixedAssets
        isPushedPage: true
        popsRoute: false
        onBackRequested: detailScreen.closeRequested()
    }

    Rectangle {
        id: headerCard
        objectName: "assetHeaderCard"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        height: headerColumn.implicitHeight + 32
        radius: 12; color: "white"; border.color: Theme.outline

        ColumnLayout {
            id: headerColumn
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "assetName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: detail.name
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true
                    color: Theme.primaryDark
                }
                Tag { objectName: "categoryTag"; text: detail.category; tint: Theme.primary; fill: Theme.primaryContainer }
                Tag {
                    objectName: "statusTag"
                    text: detail.active ? S.active : S.disposed
                    tint: detail.active ? "#2E7D32" : "#757575"
                }
                Button {
                    objectName: "editAssetButton"
                    visible: detail.canEdit
                    text: "\u270E " + S.editFixedAsset
                    font.family: Theme.fontFamily
                    onClicked: detailScreen.editRequested(detailScreen.assetId)
                }
                Button {
                    objectName: "disposeAssetButton"
                    visible: detail.canDispose
                    text: "\u2716 " + S.disposeAsset
                    font.family: Theme.fontFamily
                    palette.buttonText: "#C62828"
                    onClicked: detailScreen.openDisposal()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                MetricTile { objectName: "tileBookValue"; label: detail.active ? S.netBookValue : S.bookValueAtDisposal; value: detail.bookValue; large: true; tint: detailScreen.toneColor(detail.bookTone) }
                MetricTile { label: S.acquisitionCost; value: detail.cost }
                MetricTile { label: S.accumDepreciation; value: detail.accumulated; tint: "#757575" }
                MetricTile { label: S.acquisitionDate; value: detail.acquired }
                MetricTile { label: S.salvageValue; value: detail.salvage }
                MetricTile { objectName: "tileUsefulLife"; label: S.usefulLife; value: detail.usefulLifeMonths + " " + S.monthsAbbrev }
            }
        }
    }

    TabBar {
        id: tabs
        objectName: "assetTabs"
        anchors { top: headerCard.bottom; topMargin: 12; left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
        TabButton { objectName: "scheduleTabButton"; text: S.depreciationSchedule; font.family: Theme.fontFamily }
        TabButton { objectName: "postingsTabButton"; text: S.depreciationPostings; font.family: Theme.fontFamily }
        TabButton { objectName: "disposalTabButton"; text: S.disposal; font.family: Theme.fontFamily }
        onCurrentIndexChanged: {
            if (currentIndex === 1) postingsTab.show()
            if (currentIndex === 2) disposalTab.show()
        }
    }

    Rectangle {
        anchors { top: tabs.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 16; rightMargin: 16; bottomMargin: 16 }
        color: "white"; border.color: Theme.outline
        clip: true
        StackLayout {
            anchors.fill: parent
            anchors.margins: 1
            currentIndex: tabs.currentIndex

            Item {
                objectName: "scheduleTab"
                Row {
                    id: scheduleHeader
                    width: parent.width
                    height: 40
                    Repeater {
                        model: [S.date, S.scheduleCharge, S.scheduleAccumulated, S.netBookValue]
                        delegate: Text {
                            required property var modelData
                            width: scheduleHeader.width / 4; height: 40
                            leftPadding: 12; rightPadding: 12
                            verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft
                            text: modelData
                            font.family: Theme.fontFamily; font.bold: true
                            color: Theme.primary
                        }
                    }
                }
                Rectangle { anchors.top: scheduleHeader.bottom; width: parent.width; height: 2; color: Theme.secondary }
                ListView {
                    id: scheduleList
                    objectName: "scheduleList"
                    anchors { top: scheduleHeader.bottom; topMargin: 2; left: parent.left; right: parent.right; bottom: parent.bottom }
                    clip: true
                    model: detail.schedule
                    ScrollBar.vertical: ScrollBar {}
                    delegate: Rectangle {
                        id: scheduleRow
                        required property var modelData
                        required property int index
                        objectName: "scheduleRow_" + index
                        width: ListView.view.width
                        height: 36
                        color: index % 2 ? "#F7F8FA" : "white"
                        Row {
                            anchors.fill: parent
                            ScheduleCell { width: scheduleRow.width / 4; text: scheduleRow.modelData.ym; font.bold: false }
                            ScheduleCell { width: scheduleRow.width / 4; text: scheduleRow.modelData.charge }
                            ScheduleCell { width: scheduleRow.width / 4; text: scheduleRow.modelData.accumulated; color: "#757575" }
                            ScheduleCell {
                                objectName: "scheduleBookValue_" + scheduleRow.index
                                width: scheduleRow.width / 4
                                text: scheduleRow.modelData.bookValue
                                color: scheduleRow.modelData.positive ? "#2E7D32" : "#C62828"
                            }
                        }
                    }
                }
                Text {
                    objectName: "noSchedule"
                    anchors.centerIn: parent
                    visible: scheduleList.count === 0
                    text: S.noFound(S.depreciationSchedule)
                    font.family: Theme.fontFamily
                    color: Theme.secondaryText
                }
            }

            HostedTab { id: postingsTab; objectName: "postingsTab"; page: "FixedAssetPostingsTab.qml"; assetId: detailScreen.assetId }
            HostedTab { id: disposalTab; objectName: "disposalTab"; page: "FixedAssetDisposalTab.qml"; assetId: detailScreen.assetId }
        }
    }

    // The disposal dialog, made when the header's button asks for it.
    Loader { id: disposalDialog; objectName: "disposalDialogLoader" }
    Connections {
        target: disposalDialog.item
        ignoreUnknownSignals: true
        function onDisposed() { Qt.callLater(detailScreen.reload) }
    }
    Connections {
        target: disposalTab.item
        ignoreUnknownSignals: true
        function onDisposed() { Qt.callLater(detailScreen.reload) }
    }

    // A tab page of this folder, made the first time its tab is shown and made again after a
    // reload; it takes the asset's id.
    component HostedTab: Loader {
        property string page
        property string assetId
        property bool wanted: false
        function show() {
            wanted = true
            if (status === Loader.Null) setSource(page, {assetId: assetId})
        }
        function renew() {
            if (!wanted) return
            setSource("")
            show()
        }
    }

    component MetricTile: ColumnLayout {
        property string label
        property string value
        property bool large: false
        property color tint: Theme.bodyText
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: parent.label
            elide: Text.ElideRight
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: Theme.secondaryText
        }
        Text {
            objectName: parent.objectName === "" ? "" : parent.objectName + "Value"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: parent.value
            elide: Text.ElideRight
            font.family: Theme.fontFamily; font.bold: true; font.pixelSize: parent.large ? 20 : 14
            color: parent.tint
        }
    }

    component Tag: Rectangle {
        property alias text: tagText.text
        property color tint
        property color fill: Qt.rgba(tint.r, tint.g, tint.b, 0.12)
        visible: tagText.text !== ""
        implicitWidth: Math.min(tagText.implicitWidth + 20, 220); implicitHeight: 26; radius: 13
        color: fill
        border.color: tint
        Text {
            id: tagText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 20)
            elide: Text.ElideRight
            font.family: Theme.fontFamily; font.pixelSize: 12; font.bold: true
            color: parent.tint
        }
    }

    component ScheduleCell: Text {
        height: parent.height
        leftPadding: 12; rightPadding: 12
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Theme.fontFamily; font.bold: true
        color: Theme.bodyText
    }
}
