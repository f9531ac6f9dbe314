import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"

// Route "/depreciation-run": one month of straight-line depreciation for every active asset,
// previewed, then posted on Confirm; the page closes after a run. Every rule is the
// DepreciationRunState's.
Rectangle {
    id: screen
    objectName: "depreciationRunScreen"
    color: "#F6F4EF"
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    DepreciationRunState {
        id: run
        objectName: "depreciationRunState"
        provider: appProvider
        onDone: TitleBarSession.back()
    }
    Component.onCompleted: run.loadPreview()

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.runDepreciation
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    ColumnLayout {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        spacing: 12

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 64; radius: 12; color: "white"; border.color: Theme.outline
            RowLayout {
                anchors.fill: parent; anchors.margins: 12
                spacing: 12
                Text { text: S.yearLabel + ":"; font.family: Theme.fontFamily }
                ComboBox {
                    objectName: "yearPicker"
                    model: run.years
                    currentIndex: run.years.indexOf(run.year)
                    onActivated: (index) => run.choose(run.years[index], run.month)
                }
                Text { text: S.monthLabel + ":"; font.family: Theme.fontFamily }
                ComboBox {
                    objectName: "monthPicker"
                    implicitWidth: 180
                    model: run.monthNames
                    currentIndex: run.month - 1
                    onActivated: (index) => run.choose(run.year, index + 1)
                }
                Item { Layout.fillWidth: true }
            }
        }

        Notice { objectName: "alreadyPosted"; visible: run.alreadyPosted !== ""; text: "\u26A0 " + run.alreadyPosted; tint: "#B7791F" }
        Notice { objectName: "runError"; visible: run.error !== ""; text: "\u2716 " + run.error; tint: "#C62828" }
        Notice { objectName: "monthNotEnded"; visible: run.monthNotEnded && run.alreadyPosted === ""; text: "\u2139 " + S.depreciationMonthNotEnded; tint: "#1565C0" }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 12; color: "white"; border.color: Theme.outline
            ColumnLayout {
                anchors.fill: parent; anchors.margins: 12
                TableLine {
                    objectName: "previewHeader"
                    Layout.fillWidth: true
                    bold: true
                    cells: [S.name, S.monthsDepreciated, S.monthsDue, S.scheduledThisMonth, S.nbvBefore, S.netBookValue]
                }
                ListView {
                    id: previewList
                    objectName: "previewList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: run.rows
                    delegate: TableLine {
                        width: previewList.width
                        shaded: index % 2 === 1
                        cells: [modelData.name, String(modelData.months), modelData.due, modelData.amount, modelData.before, modelData.after]
                        lastTint: modelData.afterPositive ? "#2E7D32" : "#C62828"
                    }
                    Text {
                        objectName: "noAssets"
                        anchors.centerIn: parent
                        visible: previewList.count === 0
                        text: S.noFound(S.fixedAssets)
                        font.family: Theme.fontFamily
                        color: Theme.secondaryText
                    }
                }
                TableLine {
                    objectName: "totalsLine"
                    visible: previewList.count > 0
                    Layout.fillWidth: true
                    bold: true
                    cells: [S.total, "", "", run.total, "", ""]
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { objectName: "runCancel"; text: S.cancel; font.family: Theme.fontFamily; onClicked: TitleBarSession.back() }
            Button {
                objectName: "runConfirm"
                text: run.running ? "\u231B" : S.confirm
                enabled: run.canConfirm
                font.family: Theme.fontFamily
                onClicked: run.confirm()
            }
        }
    }

    component Notice: Rectangle {
        property alias text: noticeText.text
        property color tint
        Layout.fillWidth: true
        implicitHeight: 44; radius: 10; color: Qt.lighter(tint, 1.9); border.color: tint
        Text { id: noticeText; anchors.verticalCenter: parent.verticalCenter; x: 12; color: parent.tint; font.family: Theme.fontFamily }
    }

    // A plain Row of weighted cells: a layout whose Repeater rebuilds its items on every preview
    // change reached freed items while the page was being laid out.
    component TableLine: Rectangle {
        id: line
        property var cells: []
        property bool bold: false
        property bool shaded: false
        property color lastTint: "#263238"
        readonly property var weights: [3, 2, 3, 2, 2, 2]
        implicitHeight: 40
        color: shaded ? "#F7F8FA" : "transparent"
        Row {
            id: cellRow
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 8
            Repeater {
                model: line.cells
                delegate: Text {
                    required property var modelData
                    required property int index
                    width: (cellRow.width - cellRow.spacing * (line.weights.length - 1)) * line.weights[index] / 14
                    height: cellRow.height
                    verticalAlignment: Text.AlignVCenter
                    // Every cell starts at its column's leading edge, figures included: a number
                    // would otherwise sit at the left of its cell under a right-aligned heading.
                    horizontalAlignment: Text.AlignLeft
                    text: modelData
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    font.family: Theme.fontFamily
                    font.bold: line.bold || index === 0 || index === 3 || index === 5
                    color: index === 5 ? line.lastTint : index === 3 ? Theme.primary : "#263238"
                }
            }
        }
    }
}
