import QtQuick
import QtQuick.Controls

// The add-service keypad: digits, the point, clear, backspace and enter. The keys take no focus;
// what they do to the price is the dialog's model's.
Grid {
    id: pad
    signal digit(string value)
    signal point()
    signal clear()
    signal backspace()
    signal enter()
    columns: 3
    // A pad reads the same in both directions, like a calculator.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 8
    readonly property real keyWidth: (width - 2 * spacing) / 3

    Repeater {
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "clear", "0", ".", "back", "", "enter"]
        delegate: AbstractButton {
            id: key
            required property string modelData
            objectName: "serviceKeypad." + (modelData === "." ? "point" : modelData)
            // The blank slot keeps its place in the grid.
            opacity: modelData === "" ? 0 : 1
            enabled: modelData !== ""
            width: pad.keyWidth
            height: 40
            focusPolicy: Qt.NoFocus
            onClicked: {
                if (modelData === "clear") pad.clear();
                else if (modelData === ".") pad.point();
                else if (modelData === "back") pad.backspace();
                else if (modelData === "enter") pad.enter();
                else pad.digit(modelData);
            }
            readonly property color tone: modelData === "clear" ? "#DC2626" : modelData === "back" ? "#EA580C" : modelData === "enter" ? "#16A34A" : "#111827"
            background: Rectangle {
                radius: 8
                color: key.modelData === "clear" ? "#FEE2E2" : key.modelData === "back" ? "#FFEDD5" : key.modelData === "enter" ? "#DCFCE7" : "#F3F4F6"
                border.color: "#E5E7EB"
                opacity: key.down ? 0.8 : 1
            }
            contentItem: Text {
                text: key.modelData === "clear" ? "\u2715" : key.modelData === "back" ? "\u232B" : key.modelData === "enter" ? "\u2713" : key.modelData
                color: key.tone
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
