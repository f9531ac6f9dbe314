import QtQuick

// The riyal sign at size × size in the colour of the figure beside it.
Image {
    property real size: 14
    property color color: "black"
    width: size; height: size
    sourceSize: Qt.size(Math.ceil(size), Math.ceil(size))
    source: "image://riyal/" + Math.ceil(size) + "/" + color
    cache: true
    smooth: true
    Accessible.ignored: true
}
