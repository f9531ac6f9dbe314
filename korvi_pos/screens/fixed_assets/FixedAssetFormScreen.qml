import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../catalog"
import "../../../korvi_shared/views"

// A page of the register: a new asset (no id) or an asset to edit, registered for depreciation.
// `finished` reports whether it was stored; the register closes the page. Rules are the
// FixedAssetFormState's.
FocusScope {
    id: formScreen
    objectName: "fixedAssetFormScreen"
    property string assetId: ""
    signal finished(bool saved)
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    Rectangle { anchors.fill: parent; color: "#F6F4EF" }

    FixedAssetFormState {
        id: form
        objectName: "fixedAssetFormState"
        provider: appProvider
        assetId: formScreen.assetId
        onSaved: formScreen.finished(true)
    }
    Component.onCompleted: { form.load(); nameField.focusInput() }

    Keys.onEscapePressed: formScreen.finished(false)
    Shortcut { sequence: "Ctrl+S"; enabled: form.canSave; onActivated: formScreen.save() }

    // A refusal scrolls to the red box at the end of the form.
    function save() {
        if (!form.save() && form.error !== "") {
            scroller.followEnd = true
            scroller.toEnd()
        }
    }

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: form.editing ? S.editFixedAsset : S.addFixedAsset
        isPushedPage: true
        popsRoute: false
        onBackRequested: formScreen.finished(false)
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: form.loading
        running: form.loading
    }

    Flickable {
        id: scroller
        objectName: "formScroller"
        anchors { top: titleBar.bottom; left: parent.left; right: parent.right; bottom: bottomBar.top }
        visible: !form.loading
        contentHeight: fields.implicitHeight + 32
        clip: true
        // Kept at the end while the messages of a refusal lay out, until the user scrolls.
        property bool followEnd: false
        function toEnd() { contentY = Math.max(0, contentHeight - height) }
        onContentHeightChanged: if (followEnd) toEnd()
        onMovementStarted: followEnd = false
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: fields
            width: Math.min(scroller.width - 48, 900)
            x: (scroller.width - width) / 2; y: 16
            spacing: 10

            Notice {
                objectName: "acquisitionNote"
                visible: !form.editing
                icon: "\u2139"
                text: S.acquisitionNoJeNote
                fill: "#E3F2FD"; edge: "#90CAF9"; ink: "#0D47A1"
            }

            SectionHeader { text: S.name }
            LabeledField {
                id: nameField
                objectName: "assetNameField"
                label: S.name + " *"
                text: form.name
                error: form.nameError
                onEdited: (text) => form.name = text
                onAccepted: formScreen.save()
            }
            LabeledField {
                objectName: "assetNameEnField"
                label: S.nameEn
                text: form.nameEn
                onEdited: (text) => form.nameEn = text
                onAccepted: formScreen.save()
            }
            LabeledField {
                objectName: "assetCategoryField"
                label: S.category + " *"
                text: form.category
                error: form.categoryError
                onEdited: (text) => form.category = text
                onAccepted: formScreen.save()
            }

            SectionHeader { text: S.acquisitionCost }
            Notice {
                objectName: "lockedNotice"
                visible: form.locked
                icon: "\u26A0"
                text: S.assetFinancialFieldsLocked
                fill: "#FFF3E0"; edge: "#FFB74D"; ink: "#E65100"
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    FieldLabel { text: S.acquisitionDate }
                    Button {
                        objectName: "acquisitionDateButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        enabled: !form.locked && !form.saving
                        text: form.acquisitionDay + "  \u25BE"
                        font.family: Theme.fontFamily
                        onClicked: datePicker.openAt(form.acquisitionDay)
                    }
                }
                LabeledField {
                    objectName: "assetCostField"
                    Layout.preferredWidth: 1
                    label: S.acquisitionCost + " *"
                    text: form.cost
                    error: form.costError
                    numeric: true
                    enabled: !form.locked
                    onEdited: (text) => form.cost = text
                    onAccepted: formScreen.save()
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                LabeledField {
                    objectName: "assetSalvageField"
                    Layout.preferredWidth: 1
                    label: S.salvageValue
                    text: form.salvage
                    error: form.salvageError
                    numeric: true
                    enabled: !form.locked
                    onEdited: (text) => form.salvage = text
                    onAccepted: formScreen.save()
                }
                LabeledField {
                    objectName: "assetLifeField"
                    Layout.preferredWidth: 1
                    label: S.usefulLifeMonths + " *"
                    text: form.life
                    error: form.lifeError
                    numeric: true
                    enabled: !form.locked
                    onEdited: (text) => form.life = text
                    onAccepted: formScreen.save()
                }
            }

            SectionHeader { text: S.assetAccount }
            AccountChoice {
                objectName: "assetAccountPicker"
                label: S.assetAccount + " *"
                accounts: form.accounts
                value: form.assetAccount
                enabled: !form.locked && !form.saving
                onChanged: (account) => form.chooseAccount("asset", account)
            }
            AccountChoice {
                objectName: "accumAccountPicker"
                label: S.accumulatedDepreciationAccount + " *"
                accounts: form.accounts
                value: form.accumAccount
                enabled: !form.locked && !form.saving
                onChanged: (account) => form.chooseAccount("accumulated", account)
            }
            AccountChoice {
                objectName: "expenseAccountPicker"
                label: S.depreciationExpenseAccount + " *"
                accounts: form.accounts
                value: form.expenseAccount
                enabled: !form.locked && !form.saving
                onChanged: (account) => form.chooseAccount("expense", account)
            }

            SectionHeader { text: S.notesLabel }
            FieldLabel { text: S.notesLabel }
            TextArea {
                objectName: "assetNotesField"
                Layout.fillWidth: true
                Layout.preferredHeight: 90
                text: form.notes
                wrapMode: TextEdit.Wrap
                enabled: !form.saving
                font.family: Theme.fontFamily
                horizontalAlignment: Text.AlignLeft
                background: Rectangle { radius: 8; color: "white"; border.color: Theme.outline }
                onTextChanged: if (text !== form.notes) form.notes = text
            }

            Notice {
                objectName: "formError"
                visible: form.error !== ""
                icon: "\u26A0"
                text: form.error
                fill: "#FFEBEE"; edge: "#E57373"; ink: "#C62828"
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 68
        color: "white"
        Rectangle { width: parent.width; height: 1; color: Theme.outline }
        RowLayout {
            anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 12; bottomMargin: 12 }
            spacing: 12
            Item { Layout.fillWidth: true }
            Button {
                objectName: "formCancel"
                Layout.preferredWidth: 150
                enabled: !form.saving
                text: S.cancel
                font.family: Theme.fontFamily
                onClicked: formScreen.finished(false)
            }
            Button {
                objectName: "formSave"
                Layout.preferredWidth: 300
                highlighted: true
                enabled: form.canSave
                text: form.saving ? "" : "\u2714 " + S.save
                font.family: Theme.fontFamily
                onClicked: formScreen.save()
                BusyIndicator { anchors.centerIn: parent; height: 28; width: 28; visible: form.saving; running: form.saving }
            }
        }
    }

    LabelDatePicker {
        id: datePicker
        objectName: "acquisitionDatePicker"
        onPicked: (iso) => form.pickDay(iso)
    }

    // A coloured box: an icon beside a message, each laid out in its own direction.
    component Notice: Rectangle {
        id: notice
        property string icon
        property string text
        property color fill
        property color edge
        property color ink
        Layout.fillWidth: true
        implicitHeight: noticeText.implicitHeight + 24
        radius: 8; color: fill; border.color: edge
        RowLayout {
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
            spacing: 10
            Text { text: notice.icon; color: notice.ink; font.pixelSize: 16; Layout.alignment: Qt.AlignTop }
            Text {
                id: noticeText
                objectName: notice.objectName + "Text"
                Layout.fillWidth: true
                text: notice.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
                color: notice.ink
            }
        }
    }

    component SectionHeader: Text {
        Layout.fillWidth: true
        Layout.topMargin: 10
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true
        color: Theme.primary
    }

    component FieldLabel: Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
    }

    // A text field under its label with its message beneath; the state keeps the text, the field
    // shows what the state kept of each keystroke.
    component LabeledField: ColumnLayout {
        id: labeled
        property string label
        property string text
        property string error
        property bool numeric: false
        signal edited(string text)
        signal accepted()
        function focusInput() { input.forceActiveFocus() }
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 4
        FieldLabel { text: labeled.label }
        TextField {
            id: input
            objectName: labeled.objectName + "Input"
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            enabled: labeled.enabled
            text: labeled.text
            font.family: Theme.fontFamily
            horizontalAlignment: Text.AlignLeft
            inputMethodHints: labeled.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            onTextEdited: {
                labeled.edited(text)
                text = Qt.binding(function() { return labeled.text })
            }
            onAccepted: labeled.accepted()
        }
        Text {
            objectName: labeled.objectName + "Error"
            visible: labeled.error !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: labeled.error
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily; font.pixelSize: 12
            color: "#C62828"
        }
    }

    component AccountChoice: ColumnLayout {
        id: choice
        property string label
        property alias accounts: picker.accounts
        property alias value: picker.value
        signal changed(var account)
        Layout.fillWidth: true
        spacing: 4
        FieldLabel { text: choice.label }
        AccountAutocompletePicker {
            id: picker
            objectName: choice.objectName + "Field"
            Layout.fillWidth: true
            enabled: choice.enabled
            onChanged: (account) => choice.changed(account)
        }
    }
}
