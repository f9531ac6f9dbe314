import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.UiKit
import "../../import_export"

// The catalog exchange's entry in the settings: export to a .kpos file, or pick one and hand it
// to the import gate. The page reads and writes no file itself.
Item {
    id: page
    objectName: "dataManagementPage"
    property var hub: null
    property string lastExport: ""

    DataExportDialog {
        id: exportDialog
        provider: appProvider
        onExported: (path) => {
            page.lastExport = path
            if (typeof messageBar !== "undefined") messageBar.showWithAction(S.exportSuccessful + "\n" + path, "success", S.exportOpenFolder,
                                                                        function() { exportDialog.openFolder(path) })
        }
    }

    FileDialog {
        id: picker
        objectName: "kposFilePicker"
        // The page is made before it joins the window; the picker draws itself in that window.
        parentWindow: page.Window.window
        title: S.selectKposFile
        nameFilters: ["Catalog (*.kpos)"]
        fileMode: FileDialog.OpenFile
        acceptLabel: S.openFileAction
        rejectLabel: S.cancel
        onAccepted: page.importFile(selectedFile.toString().replace(/^file:\/\//, ""))
    }

    function importFile(path) {
        appProvider.setPendingImportFile(path)
        router.push("/import")
    }

    component ActionCard: Rectangle {
        id: actionCard
        property string title
        property string description
        property string buttonText
        property color tint
        property string icon
        signal activated()
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 12; color: "white"; border.color: "#E2DED5"
        ColumnLayout {
            id: cardColumn
            anchors { fill: parent; margins: 16 }
            spacing: 8
            RowLayout {
                Rectangle {
                    width: 44; height: 44; radius: 10; color: Qt.lighter(actionCard.tint, 1.8)
                    Label { anchors.centerIn: parent; text: actionCard.icon; color: actionCard.tint; font.pixelSize: 20 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: actionCard.title; font { family: Theme.fontFamily; bold: true; pixelSize: 16 } }
                    Label { Layout.fillWidth: true; text: actionCard.description; wrapMode: Text.Wrap; color: "#5F5B53"; font.family: Theme.fontFamily }
                }
            }
            Button {
                objectName: actionCard.objectName + "Button"
                Layout.fillWidth: true
                text: actionCard.icon + "  " + actionCard.buttonText
                font.family: Theme.fontFamily
                palette.button: actionCard.tint
                palette.buttonText: "white"
                onClicked: actionCard.activated()
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(800, page.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 16
            ActionCard {
                objectName: "exportCard"
                title: S.exportProductCatalog
                description: S.exportCatalogDescription
                buttonText: S.exportData
                tint: "#2E7D32"
                icon: "\u2B06"
                onActivated: exportDialog.open()
            }
            ActionCard {
                objectName: "importCard"
                title: S.importProductCatalog
                description: S.importCatalogDescription
                buttonText: S.importData
                tint: "#1565C0"
                icon: "\u2B07"
                onActivated: QmlModules.openPicker(picker)
            }
            RowLayout {
                Layout.fillWidth: true
                visible: page.lastExport !== ""
                Label { objectName: "lastExportPath"; Layout.fillWidth: true; text: page.lastExport; elide: Text.ElideMiddle; font.family: Theme.fontFamily }
                Button { objectName: "openFolder"; text: S.exportOpenFolder; onClicked: exportDialog.openFolder(page.lastExport) }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: "#E2DED5" }
        }
    }
}
