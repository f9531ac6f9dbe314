import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.ImportExport
import "../ui_kit"

// Route "/import-preview": the waiting file's counts, the conflict mode, the import with its
// progress and its result. Rules are the ImportPreviewState's.
FocusScope {
    id: page
    objectName: "importPreviewScreen"
    readonly property QtObject provider: appProvider
    opacity: 0
    NumberAnimation on opacity { to: 1; duration: 600; easing.type: Easing.InQuad }

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    ImportPreviewState {
        id: preview
        objectName: "importPreviewState"
        appProvider: page.provider
        onNavigate: (route) => router.replace(route)
    }

    Component.onCompleted: { preview.load(); page.forceActiveFocus() }
    Keys.onEscapePressed: if (!preview.importing) preview.cancel()

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.importPreview
        showInfoStrip: true
    }

    component Line: Label { font.family: Theme.fontFamily; Layout.fillWidth: true; wrapMode: Text.Wrap }
    component Card: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 32
        radius: 12; color: "white"; border.color: "#E2DED5"
        ColumnLayout { id: column; anchors { fill: parent; margins: 16 } spacing: 8 }
    }

    BusyIndicator { anchors.centerIn: parent; visible: preview.loading; running: visible }

    Flickable {
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        visible: !preview.loading
        contentHeight: body.implicitHeight + 48
        clip: true
        ColumnLayout {
            id: body
            width: Math.min(preview.hasResult ? 600 : (preview.errorText !== "" ? 500 : 800), page.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 24
            spacing: 16

            // The error view.
            Card {
                objectName: "importErrorView"
                visible: preview.errorText !== "" && !preview.hasResult
                Line { text: "\u2716  " + S.importFailed; color: "#B3261E"; font.pixelSize: 20; font.bold: true }
                Line { objectName: "importErrorText"; text: preview.errorText }
                Button { objectName: "importErrorClose"; text: S.close; font.family: Theme.fontFamily; onClicked: preview.cancel() }
            }

            // The preview view.
            ColumnLayout {
                Layout.fillWidth: true
                visible: preview.errorText === "" && !preview.hasResult
                spacing: 16
                Card {
                    Line { text: "\u2B07  " + S.importPreview; font.pixelSize: 20; font.bold: true }
                    Line { text: S.exportedFrom + ": " + preview.shopName }
                    Rectangle { Layout.fillWidth: true; height: 1; color: "#E2DED5" }
                    Line { text: S.exportedOn + ": " + preview.exportedOn }
                }
                Card {
                    Line { text: S.importDataToImport; font.bold: true }
                    // Four equal columns, each a count over its name.
                    Row {
                        id: counts
                        objectName: "importCounts"
                        Layout.fillWidth: true
                        Repeater {
                            // Counts as text here: a number passed on in a list reads 100000 as "1e+05".
                            model: [[S.categoriesCount, String(preview.categoriesCount)], [S.itemsCount, String(preview.itemsCount)],
                                    [S.itemUnitsCount, String(preview.itemUnitsCount)], [S.unitsCount, String(preview.unitsCount)]]
                            Column {
                                required property var modelData
                                width: counts.width / 4
                                Label { anchors.horizontalCenter: parent.horizontalCenter; text: modelData[1]; font { family: Theme.fontFamily; pixelSize: 22; bold: true } }
                                Label {
                                    width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap
                                    text: modelData[0]; font.family: Theme.fontFamily
                                }
                            }
                        }
                    }
                }
                Card {
                    Line { text: S.conflictResolution; font.bold: true }
                    Repeater {
                        model: [[S.skipDuplicates, S.importSkipDescription], [S.replaceDuplicates, S.importReplaceDescription],
                                [S.keepBoth, S.importKeepBothDescription]]
                        Rectangle {
                            required property var modelData
                            required property int index
                            objectName: "importMode" + index
                            Layout.fillWidth: true
                            implicitHeight: modeText.implicitHeight + 20
                            radius: 8
                            color: preview.mode === index ? "#E8F1EC" : "white"
                            border.color: preview.mode === index ? "#2E7D5B" : "#E2DED5"
                            RowLayout {
                                id: modeText
                                anchors { fill: parent; margins: 10 }
                                Label { text: preview.mode === index ? "\u25C9" : "\u25CB"; font.pixelSize: 18 }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    Line { text: modelData[0]; font.bold: true }
                                    Line { text: modelData[1]; color: "#5F5B53" }
                                }
                            }
                            MouseArea { anchors.fill: parent; enabled: !preview.importing; onClicked: preview.mode = index }
                        }
                    }
                }
                Card {
                    visible: preview.importing
                    objectName: "importProgressCard"
                    ProgressBar { Layout.fillWidth: true; value: preview.progress }
                    Line { objectName: "importStatus"; text: preview.status }
                    Line { objectName: "importPercent"; text: preview.percent + "%" }
                }
                RowLayout {
                    Layout.fillWidth: true
                    visible: !preview.importing
                    Button { objectName: "importCancel"; Layout.fillWidth: true; text: S.cancel; font.family: Theme.fontFamily; onClicked: preview.cancel() }
                    Button { objectName: "importStart"; Layout.fillWidth: true; text: S.startImport; font.family: Theme.fontFamily; highlighted: true; onClicked: preview.startImport() }
                }
            }

            // The result view.
            Card {
                objectName: "importResultView"
                visible: preview.hasResult
                Line {
                    objectName: "importResultTitle"
                    text: preview.succeeded ? "\u2714  " + S.importSuccessful : "\u2716  " + S.importFailed
                    color: preview.succeeded ? "#2E7D5B" : "#B3261E"; font.pixelSize: 20; font.bold: true
                }
                ColumnLayout {
                    visible: preview.succeeded
                    Layout.fillWidth: true
                    GridLayout {
                        objectName: "importSummary"
                        Layout.fillWidth: true
                        columns: 5
                        Repeater {
                            model: ["", S.importAdded, S.importReplaced, S.importKeptBoth, S.importSkipped]
                            Label { required property var modelData; text: modelData; font { family: Theme.fontFamily; bold: true } }
                        }
                        Repeater {
                            model: preview.summary.length === 4 ? [S.categoriesCount, S.itemsCount, S.itemUnitsCount, S.unitsCount] : []
                            Repeater {
                                id: summaryRow
                                required property var modelData
                                required property int index
                                model: [modelData].concat(preview.summary[index].map(n => String(n)))
                                Label { required property var modelData; text: modelData; font.family: Theme.fontFamily }
                            }
                        }
                    }
                    Line { objectName: "importUnitsWithoutBarcode"; visible: preview.unitsWithoutBarcode.length > 0; text: preview.unitsWithoutBarcode }
                    Line { visible: preview.duplicatesSkipped > 0; text: S.duplicatesSkipped + ": " + preview.duplicatesSkipped }
                    Line { visible: preview.errorCount > 0; color: "#E65100"; text: S.errorsEncountered + ": " + preview.errorCount }
                    Line { visible: preview.leftOut.length > 0; text: S.importLeftOut + ":"; font.bold: true }
                    Repeater {
                        model: preview.leftOut
                        Line { required property var modelData; objectName: "importLeftOutLine"; text: modelData; color: "#5F5B53" }
                    }
                }
                Line { visible: !preview.succeeded; objectName: "importResultError"; text: preview.resultError; color: "#B3261E" }
                Button { objectName: "importDone"; text: S.done; font.family: Theme.fontFamily; onClicked: preview.done() }
            }
        }
    }
}
