import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Korvi.Shared

// A picture box: the chosen picture, or "Add Image". A tap picks an image file and crops it;
// cancelling either step keeps the picture as it was.
Rectangle {
    id: tile
    property string path: ""
    signal picked(string path)
    implicitWidth: 140
    implicitHeight: 140
    radius: 14
    color: "#F3F5F8"
    border.color: Theme.outline
    clip: true

    Image {
        anchors.fill: parent
        visible: tile.path !== ""
        source: tile.path !== "" ? "file://" + tile.path : ""
        fillMode: Image.PreserveAspectCrop
        cache: false
    }
    Column {
        anchors.centerIn: parent
        visible: tile.path === ""
        spacing: 4
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u25A3+"; color: Theme.secondaryText; font.pixelSize: 24 }
        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.addImage; color: Theme.secondaryText; font.family: Theme.fontFamily }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: picker.active = true
    }

    Loader {
        id: picker
        active: false
        sourceComponent: FileDialog {
            nameFilters: ["Images (*.jpg *.jpeg *.png)"]
            fileMode: FileDialog.OpenFile
            acceptLabel: S.openFileAction
            rejectLabel: S.cancel
            Component.onCompleted: open()
            onAccepted: { cropper.openFor(selectedFile.toString().replace(/^file:\/\//, "")); picker.active = false; }
            onRejected: picker.active = false
        }
    }

    ImageCropperDialog {
        id: cropper
        onCropped: (p) => tile.picked(p)
    }
}
