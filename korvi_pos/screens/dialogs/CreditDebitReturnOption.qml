import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// What to issue against a sale: a credit note, a debit note or a return. `chosen` answers
// "credit", "debit" or "return"; Cancel, Escape and a tap outside answer nothing.
Popup {
    id: chooser
    signal chosen(string choice)

    function choose(choice) {
        close();
        chosen(choice);
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: Math.min(600, (Overlay.overlay ? Overlay.overlay.width : 640) - 40)
    padding: 16
    background: Rectangle { radius: 16; color: "white" }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
        NumberAnimation { property: "scale"; from: 0.7; to: 1; duration: 300; easing.type: Easing.OutElastic }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                model: [
                    { key: "credit", title: S.creditNote, text: S.creditDesc, icon: "\u2261", from: "#3B5BDB", to: "#7048E8" },
                    { key: "debit", title: S.debitNote, text: S.debitDesc, icon: "\u2295", from: "#0CA678", to: "#94D82D" },
                    { key: "return", title: S.returnType, text: S.returnDesc, icon: "\u21B6", from: "#E64980", to: "#4C6EF5" }
                ]
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    objectName: "choice_" + modelData.key
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 130
                    radius: 14
                    scale: hover.containsMouse ? 1.05 : 1.0
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: card.modelData.from }
                        GradientStop { position: 1; color: card.modelData.to }
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.title
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 6
                        RowLayout {
                            spacing: 8
                            Rectangle {
                                width: 30; height: 30; radius: 8
                                color: Qt.rgba(1, 1, 1, 0.22)
                                Text { anchors.centerIn: parent; text: card.modelData.icon; color: "white"; font.pixelSize: 16 }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                elide: Text.ElideRight
                                color: "white"
                                font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            text: card.modelData.text
                            wrapMode: Text.WordWrap
                            color: "white"
                            font.family: Theme.fontFamily; font.pixelSize: 12
                        }
                        Item { Layout.fillHeight: true }
                        Text {
                            text: Lang.rightToLeft ? "\u2190" : "\u2192"
                            color: "white"
                            font.pixelSize: 16
                            Layout.leftMargin: hover.containsMouse ? 4 : 0
                            Behavior on Layout.leftMargin { NumberAnimation { duration: 200 } }
                        }
                    }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: chooser.choose(card.modelData.key)
                    }
                }
            }
        }
        Button {
            objectName: "chooserCancel"
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            text: S.cancel
            onClicked: chooser.close()
        }
    }
}
