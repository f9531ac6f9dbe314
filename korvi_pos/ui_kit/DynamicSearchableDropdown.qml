import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit

// A text field with a floating list of the caller's matches for what was typed.
// `filter(text, items)` returns the matches in order; `itemAsString(record)` is a record's text.
Item {
    id: dropdown
    property var items: []
    property var value: null
    property var filter: null
    property var itemAsString: (record) => String(record)
    property Component itemDelegate: null   // replaces the default entry; its item gets `record`
    property string hintText: ""
    property string labelText: ""
    property string prefixIcon: ""
    signal changed(var record)
    signal cleared()
    readonly property alias rules: dropdownRules
    readonly property alias field: input

    implicitWidth: 320
    implicitHeight: 56

    SearchableDropdownState {
        id: dropdownRules
        items: dropdown.items
        filter: dropdown.filter ? dropdown.filter : null
        onPicked: (record) => dropdown.changed(record)
        onCleared: dropdown.cleared()
        onFocusRequested: input.forceActiveFocus()
        onFocusReleaseRequested: input.focus = false
        onOpenChanged: if (open) { dropdown.place(); list.open(); } else list.close()
        onTextChanged: if (input.text !== text) { input.syncing = true; input.text = text; input.syncing = false; }
    }

    function textOf(record) { return record === null || record === undefined ? "" : dropdown.itemAsString(record); }
    onValueChanged: dropdownRules.showText(textOf(value))
    Component.onCompleted: Qt.callLater(() => dropdownRules.showText(textOf(value)))

    function place() {
        const win = dropdown.Window.window;
        const top = dropdown.mapToItem(null, 0, 0).y;
        const estimate = dropdownRules.estimatedHeight(dropdownRules.matches.length);
        list.upward = win ? dropdownRules.opensUpward(estimate, win.height, top, top + dropdown.height, 0, 0) : false;
    }

    TextField {
        id: input
        objectName: "dropdownField"
        property bool syncing: false
        anchors.fill: parent
        placeholderText: dropdown.hintText.length > 0 ? dropdown.hintText : dropdown.labelText
        leftPadding: dropdown.prefixIcon.length > 0 ? 36 : 12
        rightPadding: clearButton.visible ? 36 : 12
        font.family: Theme.fontFamily
        onTextEdited: dropdownRules.textEdited(text)
        onActiveFocusChanged: activeFocus ? dropdownRules.focusGained() : dropdownRules.focusLost()
        onPressed: dropdownRules.fieldTapped()
        background: Rectangle {
            radius: 8
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? Theme.primary : Theme.outline
        }
        Text {
            visible: dropdown.prefixIcon.length > 0
            x: 12; anchors.verticalCenter: parent.verticalCenter
            text: dropdown.prefixIcon
            color: Theme.secondaryText
        }
        ToolButton {
            id: clearButton
            objectName: "dropdownClear"
            visible: input.text.length > 0 || dropdown.value !== null
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2715"
            onClicked: dropdownRules.clear()
        }
    }

    Popup {
        id: list
        objectName: "dropdownList"
        property bool upward: false
        readonly property int more: dropdownRules.moreCount
        parent: dropdown
        x: 0
        y: upward ? -height - 8 : dropdown.height + 8
        width: dropdown.width > 0 ? dropdown.width : 200
        height: Math.min(contentColumn.implicitHeight + 16, 240)
        padding: 8
        focus: false
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onClosed: {
            if (dropdownRules.open) { dropdownRules.closeList(); input.focus = false; }
        }
        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
        }
        background: Rectangle { radius: 10; color: "white"; border.color: Theme.outline }

        contentItem: Flickable {
            clip: true
            contentHeight: contentColumn.implicitHeight
            // Popups live in the overlay, outside the window's mirroring.
            LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true
            Column {
                id: contentColumn
                width: parent.width
                MoreLine { objectName: "dropdownMoreAbove"; visible: list.upward && list.more > 0 }
                Repeater {
                    model: dropdownRules.shownMatches
                    delegate: Rectangle {
                        id: entry
                        required property var modelData
                        required property int index
                        readonly property string shown: dropdown.textOf(modelData)
                        readonly property var span: dropdownRules.emphasis(shown, dropdownRules.text)
                        objectName: "dropdownEntry_" + index
                        width: contentColumn.width
                        height: 48
                        color: entryMouse.containsMouse ? "#F2F4F8" : "white"
                        Loader {
                            anchors.fill: parent
                            active: dropdown.itemDelegate !== null
                            sourceComponent: dropdown.itemDelegate
                            onLoaded: item.record = entry.modelData
                        }
                        Text {
                            objectName: "entryText"
                            visible: dropdown.itemDelegate === null
                            anchors.fill: parent
                            anchors.leftMargin: 12; anchors.rightMargin: 32
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            textFormat: Text.StyledText
                            text: entry.span[0] < 0 ? dropdown.htmlEscape(entry.shown)
                                : dropdown.htmlEscape(entry.shown.substring(0, entry.span[0]))
                                  + "<span style='background-color:#FFF3D6'><b>"
                                  + dropdown.htmlEscape(entry.shown.substr(entry.span[0], entry.span[1])) + "</b></span>"
                                  + dropdown.htmlEscape(entry.shown.substring(entry.span[0] + entry.span[1]))
                            font.family: Theme.fontFamily; font.pixelSize: 14
                            color: Theme.bodyText
                        }
                        Text {
                            visible: dropdown.value !== null && entry.shown === dropdown.textOf(dropdown.value)
                            anchors.right: parent.right; anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\u2713"; color: Theme.primary
                        }
                        Rectangle { visible: entry.index > 0; width: parent.width; height: 1; color: Theme.outline }
                        MouseArea {
                            id: entryMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: dropdownRules.pick(entry.index, entry.shown)
                        }
                    }
                }
                MoreLine { objectName: "dropdownMoreBelow"; visible: !list.upward && list.more > 0 }
                Column {
                    objectName: "dropdownNoResults"
                    visible: dropdownRules.matches.length === 0
                    width: contentColumn.width
                    topPadding: 12; bottomPadding: 12
                    spacing: 4
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u2315"; font.pixelSize: 22; color: Theme.secondaryText }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "No results found"
                        font.family: Theme.fontFamily; font.pixelSize: 13
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }

    function htmlEscape(text) { return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;"); }

    component MoreLine: Text {
        width: parent ? parent.width : 0
        height: 32
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: "+" + list.more + " more"
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
    }
}
