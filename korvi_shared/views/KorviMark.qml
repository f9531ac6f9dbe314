import QtQuick

// The brand mark for dark backgrounds, scaled to fit its height without cropping.
Image {
    id: mark
    property string tone: "onDark"
    property string semanticLabel: "Korvi"
    height: 96
    width: implicitWidth > 0 && implicitHeight > 0 ? height * implicitWidth / implicitHeight : height
    source: "qrc:/assets/brand/mark-reverse.png"
    fillMode: Image.PreserveAspectFit
    sourceSize.height: Math.max(1, Math.ceil(height * 2))
    smooth: true
    mipmap: true
    Accessible.role: Accessible.Graphic
    Accessible.name: semanticLabel
}
