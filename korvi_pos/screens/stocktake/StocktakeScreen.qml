import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Stocktake
import "../../ui_kit"

// Route "/stocktake": the count sheet of the open draft. Lines come a window at a time from the
// StocktakeSheetState's model; every count is stored as it is typed.
FocusScope {
    id: page
    objectName: "stocktakeScreen"
    readonly property QtObject provider: appProvider
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    StocktakeSheetState {
        id: sheet
        objectName: "stocktakeState"
        appProvider: page.provider
        onNotice: (text, kind) => messageBar.show(text, kind)
    }

    Component.onCompleted: { sheet.load(); searchField.forceActiveFocus(); }

    TitleBar {
        id: titleBar
        objectName: "stocktakeTitleBar"
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.stocktake
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    RowLayout {
        id: toolbar
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; margins: 16 }
        spacing: 12
        TextField {
            id: searchField
            objectName: "stocktakeSearch"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            placeholderText: "\u2315 " + S.search
            font.family: Theme.fontFamily
            onTextEdited: sheet.search = text
        }
        Button {
            objectName: "stocktakeNotCounted"
            Layout.preferredHeight: 44
            checkable: true
            checked: sheet.notCountedOnly
            text: (checked ? "\u2713 " : "") + S.notCounted
            font.family: Theme.fontFamily
            onToggled: sheet.notCountedOnly = checked
        }
        Text {
            objectName: "stocktakeProgress"
            text: sheet.progressText
            font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText
            LayoutMirroring.enabled: false
        }
        Button {
            objectName: "stocktakePost"
            Layout.preferredHeight: 44
            highlighted: true
            enabled: sheet.canPost
            text: "\u2714\u2714 " + S.postAdjustments
            font.family: Theme.fontFamily
            onClicked: sheet.post()
        }
    }

    Rectangle {
        id: panel
        anchors { top: toolbar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        radius: 12; color: "white"; border.color: Theme.outline
        clip: true
        readonly property var flexes: [4, 2, 2, 2]

        BusyIndicator { objectName: "stocktakeLoading"; anchors.centerIn: parent; running: sheet.loading; visible: sheet.loading }

        Column {
            objectName: "stocktakeError"
            anchors.centerIn: parent
            visible: !sheet.loading && sheet.loadError !== ""
            spacing: 8
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: sheet.loadError; font.family: Theme.fontFamily; color: "#C62828" }
            Button { objectName: "stocktakeRetry"; anchors.horizontalCenter: parent.horizontalCenter; text: S.retry; onClicked: sheet.load() }
        }

        Text {
            objectName: "stocktakeNoData"
            anchors.centerIn: parent
            visible: !sheet.loading && sheet.loadError === "" && sheet.lines.count === 0
            text: S.noData; font.family: Theme.fontFamily; color: Theme.secondaryText
        }

        Row {
            id: header
            visible: !sheet.loading && sheet.lines.count > 0
            width: parent.width
            height: 42
            Repeater {
                model: [S.item, S.systemQty, S.countedQty, S.variance]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    width: panel.width * panel.flexes[index] / 10
                    height: 42
                    color: "#1F2A44"
                    Text { anchors { fill: parent; leftMargin: 12; rightMargin: 12 } verticalAlignment: Text.AlignVCenter; horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignHCenter; text: modelData; color: "white"; font.family: Theme.fontFamily; font.bold: true }
                }
            }
        }

        ListView {
            id: list
            objectName: "stocktakeList"
            anchors { top: header.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: header.visible
            clip: true
            model: sheet.lines
            reuseItems: false
            delegate: Rectangle {
                id: row
                required property int index
                required property string lineId
                required property string itemName
                required property string systemText
                required property bool counted
                required property string fieldText
                required property string varianceText
                required property string varianceTone
                required property bool saveFailed
                objectName: "stocktakeRow_" + index
                width: list.width
                height: 48
                color: "white"
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.outline }
                Row {
                    anchors.fill: parent
                    Text {
                        width: panel.width * panel.flexes[0] / 10; height: row.height
                        leftPadding: 12; rightPadding: 12
                        verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight; text: row.itemName; font.family: Theme.fontFamily; color: Theme.bodyText
                    }
                    Text {
                        width: panel.width * panel.flexes[1] / 10; height: row.height
                        verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                        text: row.systemText; font.family: Theme.fontFamily; color: Theme.bodyText
                    }
                    Item {
                        width: panel.width * panel.flexes[2] / 10; height: row.height
                        TextField {
                            objectName: "stocktakeCount_" + row.index
                            anchors.centerIn: parent
                            width: parent.width - 24; height: 38
                            horizontalAlignment: TextInput.AlignHCenter
                            LayoutMirroring.enabled: false
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            validator: RegularExpressionValidator { regularExpression: /[0-9.]*/ }
                            text: row.fieldText
                            font.family: Theme.fontFamily
                            background: Rectangle { radius: 6; color: row.counted ? "white" : "#EEF0F3"; border.color: row.saveFailed ? "#C62828" : Theme.outline; border.width: row.saveFailed ? 2 : 1 }
                            onTextEdited: sheet.setCount(row.lineId, text)
                        }
                    }
                    Text {
                        objectName: "stocktakeVariance_" + row.index
                        width: panel.width * panel.flexes[3] / 10; height: row.height
                        verticalAlignment: Text.AlignVCenter; horizontalAlignment: Text.AlignHCenter
                        LayoutMirroring.enabled: false
                        text: row.varianceText; font.family: Theme.fontFamily; font.bold: row.counted
                        color: row.varianceTone === "green" ? "#2E7D32" : row.varianceTone === "red" ? "#C62828" : "#9E9E9E"
                    }
                }
            }
        }
    }

    PostStocktakeDialog { plan: sheet.dialog }
}
