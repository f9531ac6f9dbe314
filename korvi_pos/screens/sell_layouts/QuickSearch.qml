import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import "../../ui_kit"

// The one-line search above the cart: barcode, scale number or part of a name; name matches drop
// down under the field (arrows and Enter pick). "Find Item" opens the full search dialog.
RowLayout {
    id: quick
    objectName: "quickSearch"
    property QtObject sell
    property bool autofocus: false
    readonly property QtObject rules: sell ? sell.quickSearch : null
    spacing: 8

    Component.onCompleted: if (autofocus) field.forceActiveFocus()

    // Whatever dialog or question closed, the next scan and the next key land here.
    Connections {
        target: quick.sell
        function onKeysReturned() { if (field.visible) field.forceActiveFocus() }
    }

    Connections {
        target: quick.rules
        function onCleared() {
            field.text = "";
            field.forceActiveFocus();
        }
    }

    TextField {
        id: field
        objectName: "quickSearchField"
        Layout.fillWidth: true
        Layout.preferredWidth: 3
        implicitHeight: 44
        placeholderText: "\u2315  " + S.search
        font.family: Theme.fontFamily
        font.pixelSize: 14
        // Room for the clear mark and the busy sign on the side they stand, mirrored in Arabic.
        leftPadding: LayoutMirroring.enabled ? 36 : 12
        rightPadding: LayoutMirroring.enabled ? 12 : 36
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextChanged: if (quick.rules) quick.rules.textChanged(text)
        Keys.onPressed: (event) => {
            if (quick.rules && event.key !== Qt.Key_Enter && quick.rules.handleKey(event.key, event.isAutoRepeat))
                event.accepted = true;
        }
        // A scan typed here is looked up by the field: its keys do not reach the register's wedge.
        Keys.onReleased: (event) => { event.accepted = true }
        BusyIndicator {
            objectName: "quickSearchBusy"
            visible: quick.rules && quick.rules.searching
            running: visible
            width: 22; height: 22
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right; anchors.rightMargin: 8
        }
        ToolButton {
            objectName: "quickSearchClear"
            visible: !(quick.rules && quick.rules.searching) && field.text.length > 0
            text: "\u2715"
            focusPolicy: Qt.NoFocus
            width: 28; height: 28
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right; anchors.rightMargin: 4
            onClicked: quick.rules.clearAndRefocus()
        }

        Popup {
            id: overlay
            objectName: "quickSearchResults"
            y: field.height + 4
            width: field.width
            padding: 4
            visible: quick.rules !== null && quick.rules.overlayOpen && field.visible
            closePolicy: Popup.CloseOnPressOutsideParent
            onClosed: if (quick.rules) quick.rules.closeOverlay()
            background: Rectangle { radius: 10; color: "white"; border.color: "#E5E7EB" }
            contentItem: Column {
                LayoutMirroring.enabled: Lang.rightToLeft
                LayoutMirroring.childrenInherit: true
                Repeater {
                    model: quick.rules ? quick.rules.results : []
                    delegate: ItemDelegate {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "quickResult" + index
                        width: overlay.width - 8
                        highlighted: quick.rules.highlighted === index
                        focusPolicy: Qt.NoFocus
                        onClicked: quick.rules.pick(index)
                        contentItem: RowLayout {
                            Text { Layout.fillWidth: true; text: row.modelData.name; elide: Text.ElideRight; font.family: Theme.fontFamily; horizontalAlignment: Text.AlignLeft }
                            Text { text: row.modelData.price; color: "#374151" }
                            RiyalGlyph { size: 10; color: "#374151" }
                        }
                    }
                }
            }
        }
    }
    FindItemButton { Layout.fillWidth: true; Layout.preferredWidth: 1; sell: quick.sell }
}
