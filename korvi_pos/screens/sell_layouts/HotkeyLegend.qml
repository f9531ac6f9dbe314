import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../sell/dialogs"

// The keyboard-shortcut legend that F1 and the strip's keyboard button open. Its texts are the
// shop's fixed Arabic card, the same in every language.
SellDialogShell {
    id: legend
    objectName: "hotkeyLegend"
    title: "اختصارات لوحة المفاتيح"
    subtitle: "Keyboard shortcuts"
    icon: "\u2328"
    maxWidth: 480
    maxHeight: 720

    component Group: Column {
        id: group
        property string heading
        property color accent
        property color ink: accent
        property color capInk: "white"
        property var keys: []
        width: parent ? parent.width : 400
        spacing: 8
        Row {
            spacing: 8
            Rectangle { width: 28; height: 28; radius: 6; color: Qt.rgba(group.accent.r, group.accent.g, group.accent.b, 0.12) }
            Text { text: group.heading; color: group.ink; font.bold: true; font.pixelSize: 15; anchors.verticalCenter: parent.verticalCenter }
        }
        Flow {
            width: parent.width
            spacing: 10
            Repeater {
                model: group.keys
                Row {
                    required property var modelData
                    spacing: 6
                    HotkeyLabel { label: modelData[0]; textColor: group.capInk; background: group.accent }
                    Text { text: modelData[1]; font.pixelSize: 13; color: "#374151" }
                }
            }
        }
    }

    ColumnLayout {
        width: parent ? parent.width : 440
        spacing: 16
        Group {
            Layout.fillWidth: true
            heading: "المعاملات"; accent: "#0E7C5A"
            keys: [["F7", "نقدي"], ["F8", "دفع إلكتروني"], ["F9", "مزدوج"], ["F10", "آجل"]]
        }
        Group {
            Layout.fillWidth: true
            heading: "الأدوات"; accent: "#011539"
            keys: [["F6", "معاينة الأسعار"], ["S", "البحث عن خدمة"], ["R", "إعادة تعيين السلة"], ["Esc", "إعادة تعيين السلة"]]
        }
        Group {
            Layout.fillWidth: true
            heading: "البحث"; accent: "#E3A229"; ink: "#8A4E05"; capInk: "#010821"
            keys: [["?", "عرض هذه القائمة"], ["Enter", "إضافة المنتج المطابق"]]
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "\u24D8  اضغط Esc أو خارج الإطار للإغلاق"
            color: "#6B7280"
            font.pixelSize: 12
        }
    }
}
