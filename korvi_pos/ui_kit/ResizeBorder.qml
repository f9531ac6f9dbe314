import QtQuick
import Korvi.UiKit

// A thin frame around the page that resizes the frameless window from its edges and corners.
Item {
    id: border
    anchors.fill: parent
    property int thickness: 5
    z: 10000
    visible: !WindowControls.maximized

    component Grip: MouseArea {
        property int edges
        onPressed: WindowControls.startResize(edges)
    }
    // Qt::Edges: top 1, left 2, right 4, bottom 8.
    Grip { objectName: "resizeTop"; edges: 1; cursorShape: Qt.SizeVerCursor; x: border.thickness; width: parent.width - 2 * border.thickness; height: border.thickness }
    Grip { objectName: "resizeBottom"; edges: 8; cursorShape: Qt.SizeVerCursor; x: border.thickness; y: parent.height - border.thickness; width: parent.width - 2 * border.thickness; height: border.thickness }
    Grip { objectName: "resizeLeft"; edges: 2; cursorShape: Qt.SizeHorCursor; y: border.thickness; width: border.thickness; height: parent.height - 2 * border.thickness }
    Grip { objectName: "resizeRight"; edges: 4; cursorShape: Qt.SizeHorCursor; x: parent.width - border.thickness; y: border.thickness; width: border.thickness; height: parent.height - 2 * border.thickness }
    Grip { objectName: "resizeTopLeft"; edges: 3; cursorShape: Qt.SizeFDiagCursor; width: border.thickness * 2; height: border.thickness * 2 }
    Grip { objectName: "resizeTopRight"; edges: 5; cursorShape: Qt.SizeBDiagCursor; x: parent.width - width; width: border.thickness * 2; height: border.thickness * 2 }
    Grip { objectName: "resizeBottomLeft"; edges: 10; cursorShape: Qt.SizeBDiagCursor; y: parent.height - height; width: border.thickness * 2; height: border.thickness * 2 }
    Grip { objectName: "resizeBottomRight"; edges: 12; cursorShape: Qt.SizeFDiagCursor; x: parent.width - width; y: parent.height - height; width: border.thickness * 2; height: border.thickness * 2 }
}
