import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Catalog

// Cuts a square out of a picked picture: drag the square to move it, drag its corner or scroll
// to resize it. Save writes a new PNG and answers its path.
Popup {
    id: dialog
    signal cropped(string path)

    function openFor(path) { cropper.source = path; open(); }

    modal: true
    focus: true
    padding: 0
    parent: Overlay.overlay
    anchors.centerIn: Overlay.overlay
    width: Math.min(640, (parent ? parent.width : 680) - 40)
    height: Math.min(640, (parent ? parent.height : 680) - 40)
    closePolicy: cropper.saving ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    background: Rectangle { radius: 16; color: "white" }

    ImageCropperState { id: cropper; objectName: "imageCropperState" }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 12
            Text { Layout.fillWidth: true; text: "\u2702 " + S.cropImage; font.family: Theme.fontFamily; font.pixelSize: 17; font.bold: true; color: Theme.bodyText }
            ToolButton { objectName: "cropper.close"; text: "\u2715"; enabled: !cropper.saving; onClicked: dialog.close() }
        }
        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property real scaleFactor: cropper.loaded ? Math.min(width / cropper.imageWidth, height / cropper.imageHeight) : 1
            readonly property real offsetX: (width - cropper.imageWidth * scaleFactor) / 2
            readonly property real offsetY: (height - cropper.imageHeight * scaleFactor) / 2
            Image {
                x: area.offsetX; y: area.offsetY
                width: cropper.imageWidth * area.scaleFactor
                height: cropper.imageHeight * area.scaleFactor
                source: cropper.sourceUrl
                cache: false
            }
            BusyIndicator { anchors.centerIn: parent; running: !cropper.loaded && cropper.source !== "" }
            Rectangle {
                id: frame
                objectName: "cropper.selection"
                visible: cropper.loaded
                x: area.offsetX + cropper.selection.x * area.scaleFactor
                y: area.offsetY + cropper.selection.y * area.scaleFactor
                width: cropper.selection.width * area.scaleFactor
                height: width
                color: "transparent"
                border.color: Theme.primary; border.width: 2
                MouseArea {
                    anchors.fill: parent
                    property point last
                    onPressed: (m) => last = Qt.point(m.x, m.y)
                    onPositionChanged: (m) => cropper.moveSelection((m.x - last.x) / area.scaleFactor, (m.y - last.y) / area.scaleFactor)
                    onWheel: (w) => cropper.resizeSelection(cropper.selection.width + (w.angleDelta.y > 0 ? 20 : -20))
                }
                Rectangle {
                    anchors { right: parent.right; bottom: parent.bottom }
                    width: 18; height: 18; color: Theme.primary
                    MouseArea {
                        anchors.fill: parent
                        onPositionChanged: (m) => cropper.resizeSelection(cropper.selection.width + m.x / area.scaleFactor)
                    }
                }
            }
        }
        Text { Layout.fillWidth: true; Layout.leftMargin: 12; text: "\u2139 " + S.cropHint; font.family: Theme.fontFamily; font.pixelSize: 11; color: Theme.secondaryText; wrapMode: Text.Wrap }
        Text { Layout.leftMargin: 12; visible: cropper.error !== ""; text: cropper.error; color: "#C62828"; font.family: Theme.fontFamily }
        RowLayout {
            Layout.fillWidth: true; Layout.margins: 12
            spacing: 12
            Button { objectName: "cropper.cancel"; Layout.fillWidth: true; Layout.preferredWidth: 10; text: S.cancel; enabled: !cropper.saving; onClicked: dialog.close() }
            Button {
                objectName: "cropper.save"
                Layout.fillWidth: true; Layout.preferredWidth: 20
                highlighted: true
                enabled: !cropper.saving && cropper.loaded
                text: cropper.saving ? S.saving : S.save
                onClicked: { const p = cropper.save(); if (p !== "") { dialog.cropped(p); dialog.close(); } }
            }
        }
    }
}
