import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// Adds or edits a fee definition; Save stores it through the page and closes, or shows the
// field messages and stays open.
Popup {
    id: dialog
    objectName: "feeForm"
    property var form
    property var fees
    signal finished()

    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(640, (Overlay.overlay ? Overlay.overlay.width : 688) - 48)
    onOpened: nameField.forceActiveFocus()
    onClosed: finished()
    background: Rectangle { radius: 16; color: "white" }

    function save() { if (fees.saveForm(form)) close() }

    component ErrorLine: Text {
        visible: text !== ""
        color: "#B3261E"; font.pixelSize: 11
        Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft
    }
    component FieldLabel: Text {
        Layout.fillWidth: true
        color: Theme.secondaryText; font.pixelSize: 12
        horizontalAlignment: Text.AlignLeft
    }
    component SwitchLine: RowLayout {
        property alias title: label.text
        property alias checked: toggle.checked
        property alias toggleName: toggle.objectName
        signal toggled(bool on)
        Layout.fillWidth: true
        Text { id: label; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; font.family: Theme.fontFamily }
        Switch { id: toggle; onToggled: parent.toggled(checked) }
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Lang.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 10
        Text { Layout.fillWidth: true; text: dialog.form.editing ? S.editFee : S.addFee; font.pixelSize: 18; font.bold: true; horizontalAlignment: Text.AlignLeft }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                FieldLabel { text: S.name }
                TextField { id: nameField; objectName: "feeName"; Layout.fillWidth: true; text: dialog.form.name; onTextEdited: dialog.form.name = text; onAccepted: dialog.save() }
                ErrorLine { objectName: "feeNameError"; text: dialog.form.nameError }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                FieldLabel { text: S.nameEn }
                TextField { objectName: "feeNameEn"; Layout.fillWidth: true; text: dialog.form.nameEn; onTextEdited: dialog.form.nameEn = text; onAccepted: dialog.save() }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                FieldLabel { text: S.calcMode }
            ComboBox {
                objectName: "feeCalcMode"
                Layout.fillWidth: true
                model: [S.calcModeFixed, S.calcModePercentOfNet, S.calcModePercentOfGross]
                readonly property var modes: ["fixed", "percentOfNet", "percentOfGross"]
                currentIndex: Math.max(0, modes.indexOf(dialog.form.calcMode))
                onActivated: (index) => dialog.form.calcMode = modes[index]
            }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                FieldLabel { text: dialog.form.percentMode ? S.percent : S.amountLabel }
                TextField {
                    objectName: "feeValue"
                    Layout.fillWidth: true
                    text: dialog.form.percentMode ? dialog.form.percent : dialog.form.fixed
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: { if (dialog.form.percentMode) dialog.form.percent = text; else dialog.form.fixed = text }
                    onAccepted: dialog.save()
                }
                ErrorLine { objectName: "feeValueError"; text: dialog.form.valueError }
            }
        }
        FieldLabel { text: S.feeAccount }
        ComboBox {
            objectName: "feeAccount"
            Layout.fillWidth: true
            model: dialog.form.accountLabels
            currentIndex: dialog.form.accountIndex
            displayText: currentIndex < 0 ? S.feeAccount : currentText
            onActivated: (index) => dialog.form.accountIndex = index
        }
        ErrorLine { objectName: "feeAccountError"; text: dialog.form.accountError }
        SwitchLine { title: S.taxable; toggleName: "feeTaxable"; checked: dialog.form.taxable; onToggled: (on) => dialog.form.taxable = on }
        SwitchLine { title: S.refundable; toggleName: "feeRefundable"; checked: dialog.form.refundable; onToggled: (on) => dialog.form.refundable = on }
        SwitchLine { title: S.actsAsDiscount; toggleName: "feeDiscount"; checked: dialog.form.isDiscount; onToggled: (on) => dialog.form.isDiscount = on }
        SwitchLine { title: S.autoApply; toggleName: "feeAutoApply"; checked: dialog.form.autoApply; onToggled: (on) => dialog.form.autoApply = on }
        SwitchLine { title: S.active; toggleName: "feeActive"; checked: dialog.form.isActive; onToggled: (on) => dialog.form.isActive = on }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            Button { objectName: "feeCancel"; text: S.cancel; onClicked: dialog.close() }
            Button { objectName: "feeSave"; text: S.save; highlighted: true; onClicked: dialog.save() }
        }
    }
}
