import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.ImportExport
import Korvi.UiKit

// The catalog export dialog: counts, file name, folder, Export. Rules are the ExportDialogState's.
Popup {
    id: dialog
    objectName: "dataExportDialog"
    property QtObject provider: null
    signal exported(string filePath)
    modal: true
    anchors.centerIn: Overlay.overlay
    width: parent && parent.width > 600 ? 550 : (parent ? parent.width * 0.9 : 550)
    height: Math.min(body.implicitHeight + 48, parent ? parent.height * 0.8 : 600)
    enter: Transition { NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: 300; easing.type: Easing.OutCubic } }
    onOpened: { exporter.open(); nameField.forceActiveFocus() }

    function openFolder(path) { exporter.openFolder(path) }

    ExportDialogState {
        id: exporter
        objectName: "exportDialogState"
        appProvider: dialog.provider
        onExported: (path) => { dialog.close(); dialog.exported(path) }
        onNotice: (text, kind) => { if (typeof messageBar !== "undefined") messageBar.show(text, kind) }
    }

    FolderDialog {
        id: folderPicker
        objectName: "exportFolderPicker"
        parentWindow: dialog.parent ? dialog.parent.Window.window : null
        title: S.exportSelectLocation
        acceptLabel: S.chooseFolderAction
        rejectLabel: S.cancel
        onAccepted: exporter.folder = selectedFolder.toString().replace(/^file:\/\//, "")
    }

    Flickable {
        anchors.fill: parent
        contentHeight: body.implicitHeight
        clip: true
        ColumnLayout {
            id: body
            width: parent.width
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                Label { text: "\u2B06"; font.pixelSize: 22 }
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: S.exportProductCatalog; font { family: Theme.fontFamily; pixelSize: 18; bold: true } }
                    Label { text: S.exportSubtitle; font.family: Theme.fontFamily; color: "#5F5B53" }
                }
                Button { objectName: "exportClose"; text: "\u2715"; flat: true; onClicked: dialog.close() }
            }
            Rectangle {
                Layout.fillWidth: true
                visible: exporter.errorText !== ""
                color: "#FDECEA"; radius: 8
                implicitHeight: errorText.implicitHeight + 16
                Label { id: errorText; objectName: "exportErrorText"; anchors { fill: parent; margins: 8 } text: exporter.errorText; color: "#B3261E"; wrapMode: Text.Wrap }
            }
            BusyIndicator { Layout.alignment: Qt.AlignHCenter; visible: exporter.loading; running: visible }
            ColumnLayout {
                Layout.fillWidth: true
                visible: exporter.hasPreview
                Label { text: S.exportPreviewTitle; font { family: Theme.fontFamily; bold: true } }
                GridLayout {
                    Layout.fillWidth: true
                    columns: 4
                    Repeater {
                        // Counts as text here: a number passed on in a list reads 100000 as "1e+05".
                        model: [[S.categoriesCount, String(exporter.categoriesCount)], [S.itemsCount, String(exporter.itemsCount)],
                                [S.itemUnitsCount, String(exporter.itemUnitsCount)], [S.unitsCount, String(exporter.unitsCount)]]
                        ColumnLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            Label { Layout.alignment: Qt.AlignHCenter; text: modelData[1]; font { family: Theme.fontFamily; pixelSize: 20; bold: true } }
                            Label { Layout.alignment: Qt.AlignHCenter; text: modelData[0]; font.family: Theme.fontFamily }
                        }
                    }
                }
                Label { text: S.exportFileName; font.family: Theme.fontFamily }
                RowLayout {
                    Layout.fillWidth: true
                    TextField {
                        id: nameField
                        objectName: "exportFileName"
                        Layout.fillWidth: true
                        text: exporter.fileName
                        font.family: Theme.fontFamily
                        onTextEdited: exporter.fileName = text
                        Keys.onReturnPressed: exporter.exportCatalog()
                    }
                    Label { text: ".kpos"; font.family: Theme.fontFamily }
                }
                Label { text: S.exportLocation; font.family: Theme.fontFamily }
                Button {
                    objectName: "exportLocation"
                    Layout.fillWidth: true
                    flat: true
                    text: exporter.folder !== "" ? exporter.folder : S.exportDocumentsFolder
                    onClicked: QmlModules.openPicker(folderPicker)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Button { objectName: "exportCancel"; Layout.fillWidth: true; text: S.cancel; enabled: !exporter.exporting; onClicked: dialog.close() }
                Button {
                    objectName: "exportStart"
                    Layout.fillWidth: true
                    highlighted: true
                    enabled: exporter.canExport
                    text: exporter.exporting ? "…" : S.exportButton
                    onClicked: exporter.exportCatalog()
                }
            }
        }
    }
}
