import QtQuick
import QtQuick.Shapes

// The pictures of the order-type dialog, drawn in a 24 × 24 grid and scaled to `size`.
Item {
    id: icon
    property string kind: "menu"  // "menu", "dineIn", "parcel", "delivery"
    property color color: "#011539"
    property real size: 24
    width: size
    height: size

    readonly property var paths: ({
        // three bars
        "menu": ["M4 6h16v2H4z M4 11h16v2H4z M4 16h16v2H4z"],
        // a plate between a fork and a knife
        "dineIn": ["M12 6a6 6 0 1 0 0.01 0z M12 8a4 4 0 1 1 -0.01 0z",
                   "M2 3h1v4h0.8V3h1v4h0.8V3h1v5a1.8 1.8 0 0 1 -1.3 1.7V21h-1.6V9.7A1.8 1.8 0 0 1 2 8z",
                   "M19.5 3c1.6 0.6 2.5 2.6 2.5 5.5v4h-1.5V21H19V3z"],
        // a takeaway box with its handle
        "parcel": ["M5 9h14l-1.6 11.2a1 1 0 0 1 -1 0.8H7.6a1 1 0 0 1 -1 -0.8z",
                   "M4 7h16v1.5H4z",
                   "M8.5 7V5.5a3.5 3.5 0 0 1 7 0V7h-1.6V5.5a1.9 1.9 0 0 0 -3.8 0V7z"],
        // a rider on a scooter
        "delivery": ["M5 14a3 3 0 1 0 0.01 0z M5 15.6a1.4 1.4 0 1 1 -0.01 0z",
                     "M19 14a3 3 0 1 0 0.01 0z M19 15.6a1.4 1.4 0 1 1 -0.01 0z",
                     "M7 13.5h6.5l2-5.5h2.5l1.5 5.5h-1.6l-1-3.6-1.8 5.1H7z",
                     "M11 5.5a1.8 1.8 0 1 0 0.01 0z M9 8h3.5l1.5 4H9.5L8 10z",
                     "M2 7h5v4H2z"]
    })

    Repeater {
        model: icon.paths[icon.kind] || []
        delegate: Shape {
            required property string modelData
            width: 24
            height: 24
            layer.enabled: true
            layer.samples: 4
            transform: Scale { xScale: icon.size / 24; yScale: icon.size / 24 }
            ShapePath {
                fillColor: icon.color
                strokeColor: "transparent"
                fillRule: ShapePath.OddEvenFill
                PathSvg { path: modelData }
            }
        }
    }
}
