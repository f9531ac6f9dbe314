import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Korvi.Shared
import Korvi.UiKit

// Previews a rendered PDF. Save writes a copy where the user chooses; Print hands over to the
// caller's `printAction` without waiting for it and closes the viewer. The document is opened
// and drawn off the window's thread, only the pages in view, and let go of once closed.
Popup {
    id: viewer
    property string file: ""
    // A file made for this preview alone (a report): it goes once the preview closes, unless it
    // was saved under its own name.
    property bool ownsFile: false
    property string savedFile: ""
    // Printing takes the file over: the print action removes it once printed.
    property bool handedOver: false
    onFileChanged: { savedFile = ""; handedOver = false }
    onClosed: if (ownsFile && !handedOver) InvoiceViewer.discardFile(file, savedFile)
    Component.onDestruction: if (ownsFile && visible && !handedOver) InvoiceViewer.discardFile(file, savedFile)
    property var printAction: null
    property string printLabel: S.print
    // A document still being made shows what it has so far: no saving or printing until complete.
    property bool complete: true
    property string progressText: ""
    signal saved(string path)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: InvoiceViewer.viewerWidth(parent ? parent.width : 600)
    height: InvoiceViewer.viewerHeight(parent ? parent.height : 800)
    padding: 0

    function printAndClose() {
        const action = printAction;
        handedOver = !!action;
        close();
        if (action) action();  // not awaited
    }
    function save() {
        saveDialog.selectedFile = InvoiceViewer.fileUrl(InvoiceViewer.proposedFileName());
        saveDialog.currentFile = saveDialog.selectedFile;
        saveDialog.open();
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.OutQuad }
        NumberAnimation { property: "scale"; from: 0.8; to: 1; duration: 400; easing.type: Easing.OutElastic }
    }
    background: Rectangle { radius: 16; color: "white" }

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: S.save
        acceptLabel: S.save
        rejectLabel: S.cancel
        fileMode: FileDialog.SaveFile
        nameFilters: ["PDF (*.pdf)"]
        defaultSuffix: "pdf"
        onAccepted: if (InvoiceViewer.saveCopy(viewer.file, selectedFile)) {
            viewer.savedFile = selectedFile.toString();
            viewer.saved(selectedFile.toString());
        }
    }

    PdfPreviewDocument {
        id: preview
        objectName: "viewerDocument"
        source: viewer.visible ? viewer.file : ""
        onUnreadable: (path) => { InvoiceViewer.reportUnreadable(path); viewer.close() }
    }

    contentItem: Item {
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            id: header
            width: parent.width; height: 60
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Theme.primary }
                GradientStop { position: 1; color: Theme.primaryLight }
            }
            Row {
                anchors.left: parent.left; anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    width: 34; height: 34; radius: 8; color: Qt.rgba(1, 1, 1, 0.18)
                    Text { anchors.centerIn: parent; text: "\u2630"; color: "white" }
                }
                Text { anchors.verticalCenter: parent.verticalCenter; text: S.file; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true }
            }
            ToolButton {
                objectName: "viewerClose"
                anchors.right: parent.right; anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "\u2715"
                palette.buttonText: "white"
                onClicked: viewer.close()
            }
        }

        Item {
            id: captionRow
            anchors { top: header.bottom; left: parent.left; right: parent.right; margins: 12 }
            height: 28
            Text { anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter; text: S.pdfPreview; font.family: Theme.fontFamily; font.pixelSize: 13; font.bold: true; color: Theme.bodyText }
            Text { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; visible: viewer.complete; text: "\u2315 " + S.doubleTapToZoom; font.pixelSize: 11; color: Theme.secondaryText }
            Row {
                anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                visible: !viewer.complete
                spacing: 6
                BusyIndicator { width: 22; height: 22; running: parent.visible }
                Text { objectName: "viewerProgress"; anchors.verticalCenter: parent.verticalCenter; text: viewer.progressText; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText }
            }
        }

        ListView {
            id: pages
            objectName: "pdfView"
            property real zoom: 1
            anchors { top: captionRow.bottom; bottom: actions.top; left: parent.left; right: parent.right; margins: 12 }
            // The pages scroll inside their own area: unclipped, a wide page is drawn under the buttons.
            clip: true
            spacing: 8
            model: preview.status === PdfPreviewDocument.Ready ? preview.pageCount : 0
            contentWidth: width * zoom
            flickableDirection: zoom > 1 ? Flickable.HorizontalAndVerticalFlick : Flickable.VerticalFlick
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            delegate: PdfPreviewPage {
                required property int index
                objectName: "viewerPage_" + index
                document: preview
                page: index
                width: pages.width * pages.zoom
                height: preview.pageWidth > 0 ? width * preview.pageHeight / preview.pageWidth : width * 1.414
            }
            ScrollBar.vertical: ScrollBar {}
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onDoubleTapped: pages.zoom = Math.min(pages.zoom * 1.5, 4)
            }
        }

        Row {
            id: actions
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: 12 }
            height: 50
            spacing: 12
            readonly property real share: (width - 2 * spacing) / 4
            Button { objectName: "viewerCancel"; width: actions.share; height: 50; text: "\u2715 " + S.cancel; flat: true; onClicked: viewer.close() }
            Button { objectName: "viewerSave"; width: actions.share; height: 50; enabled: viewer.complete; text: "\u2193 " + S.save; onClicked: viewer.save() }
            Button {
                objectName: "viewerPrint"
                width: actions.share * 2; height: 50
                text: "\u2399 " + viewer.printLabel
                palette.button: enabled ? Theme.primary : "#E5E7EB"
                palette.buttonText: "white"
                enabled: viewer.complete
                onClicked: viewer.printAndClose()
            }
        }
    }
}
