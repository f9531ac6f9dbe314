import QtQuick
import QtQuick.Controls

// The on-screen digit pad: 1–9, then the point, 0 and clear. It edits nothing itself; the keys
// take no focus, so typing goes on in the dialog's field.
Grid {
    id: pad
    signal digit(int value)
    signal point()
    signal clear()
    columns: 3
    // A pad reads the same in both directions, like a calculator.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 8
    readonly property real keyWidth: (width - 2 * spacing) / 3

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "clear"]
        delegate: AbstractButton {
            id: key
            required property string modelData
            objectName: "keypad." + (modelData === "." ? "point" : modelData)
            width: pad.keyWidth
            height: 40
            focusPolicy: Qt.NoFocus
            onClicked: {
                if (modelData === "clear") pad.clear();
                else if (modelData === ".") pad.point();
                else pad.digit(Number(modelData));
            }
            background: Rectangle {
                radius: 8
                color: key.modelData === "clear" ? "#FEE2E2" : "#F3F4F6"
                border.color: "#E5E7EB"
                opacity: key.down ? 0.8 : 1
            }
            contentItem: Text {
                text: key.modelData === "clear" ? "\u232B" : (key.modelData === "." ? "\u2022" : key.modelData)
                color: key.modelData === "clear" ? "#DC2626" : "#111827"
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
