import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// One line's discount per unit with VAT, as an amount or a percentage, bounded by the unit's
// minimum price. Apply answers it while no error stands.
SellDialogShell {
    id: dialog
    objectName: "itemDiscountDialog"
    property var model

    function apply() {
        if (model.apply()) accept(true);
    }

    title: S.itemDiscount
    icon: "%"
    maxWidth: 450
    maxHeight: 720
    initialFocus: model.noDiscountAllowed ? null : field
    primaryAction: SellDialogAction { label: S.apply; icon: "\u2713"; available: !dialog.model.noDiscountAllowed; onTriggered: dialog.apply() }
    secondaryAction: SellDialogAction { label: S.cancel; onTriggered: dialog.close() }

    ColumnLayout {
        width: parent.width
        spacing: 12

        Rectangle {
            objectName: "itemDiscount.notice"
            visible: dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            implicitHeight: 56
            radius: 10
            color: "#FFF7ED"
            border.color: "#FDBA74"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                Text { text: "\u24D8"; color: "#C2410C"; font.pixelSize: 18 }
                Text { Layout.fillWidth: true; text: S.noDiscountAllowedForItem; color: "#C2410C"; font.bold: true; horizontalAlignment: Text.AlignLeft }
            }
        }

        RowLayout {
            id: modes
            visible: !dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [{ percent: false, label: S.amount, icon: "\u00A4" }, { percent: true, label: S.percentage, icon: "%" }]
                delegate: AbstractButton {
                    id: mode
                    required property var modelData
                    readonly property bool chosen: dialog.model.percentageMode === modelData.percent
                    objectName: modelData.percent ? "itemDiscount.percentMode" : "itemDiscount.amountMode"
                    Layout.fillWidth: true; Layout.preferredWidth: 10
                    implicitHeight: 40
                    focusPolicy: Qt.NoFocus
                    onClicked: { dialog.model.setPercentageMode(modelData.percent); field.forceActiveFocus() }
                    background: Rectangle {
                        radius: 8
                        color: mode.chosen ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.14) : "#F3F4F6"
                        border.color: mode.chosen ? Theme.primary : "#E5E7EB"
                    }
                    contentItem: Text {
                        text: mode.modelData.icon + "  " + mode.modelData.label
                        font.bold: mode.chosen
                        color: mode.chosen ? Theme.primary : "#374151"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Text {
            visible: !dialog.model.noDiscountAllowed
            text: dialog.model.percentageMode ? S.discountPercent : S.discountAmount
            color: "#6B7280"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
        }
        TextField {
            id: field
            objectName: "itemDiscount.field"
            visible: !dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            text: dialog.model.percentageMode ? dialog.model.percentText : dialog.model.amountText
            font.pixelSize: 20
            font.bold: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            // Figures centred: they read left to right in both directions, clear of the suffix.
            horizontalAlignment: TextInput.AlignHCenter
            leftPadding: suffix.implicitWidth + 16
            rightPadding: suffix.implicitWidth + 16
            onTextEdited: {
                if (dialog.model.percentageMode) dialog.model.typePercent(text);
                else dialog.model.typeAmount(text);
            }
            Keys.onReturnPressed: dialog.apply()
            Keys.onEnterPressed: dialog.apply()
            Text {
                id: suffix
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: dialog.model.percentageMode ? "%" : S.currency
                color: "#6B7280"
            }
            Connections {
                target: dialog.model
                function onChanged() {
                    const wanted = dialog.model.percentageMode ? dialog.model.percentText : dialog.model.amountText;
                    if (field.text !== wanted) field.text = wanted;
                }
            }
        }

        RowLayout {
            id: quicks
            visible: !dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: [5, 10, 15, 20, 0]
                delegate: AbstractButton {
                    id: quick
                    required property int modelData
                    objectName: modelData > 0 ? "itemDiscount.quick" + modelData : "itemDiscount.max"
                    Layout.fillWidth: true; Layout.preferredWidth: 10
                    implicitHeight: 36
                    focusPolicy: Qt.NoFocus
                    onClicked: {
                        if (modelData > 0) dialog.model.applyPercentage(modelData);
                        else dialog.model.applyMaxDiscount();
                    }
                    background: Rectangle { radius: 8; color: quick.down ? "#DBEAFE" : "#EFF6FF"; border.color: "#BFDBFE" }
                    contentItem: Text {
                        text: quick.modelData > 0 ? quick.modelData + "%" : S.max
                        color: Theme.primary
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }

        Rectangle {
            visible: dialog.model.errorKey !== "" && !dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            implicitHeight: 44
            radius: 8
            color: "#FEF2F2"
            border.color: "#FCA5A5"
            RowLayout {
                anchors.fill: parent
                anchors.margins: 10
                Text { text: "\u2716"; color: "#B91C1C" }
                Text {
                    objectName: "itemDiscount.error"
                    Layout.fillWidth: true
                    text: dialog.model.errorKey !== "" ? S[dialog.model.errorKey] : ""
                    color: "#B91C1C"
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }

        Rectangle {
            visible: !dialog.model.noDiscountAllowed
            Layout.fillWidth: true
            implicitHeight: preview.implicitHeight + 24
            radius: 10
            color: "#F9FAFB"
            border.color: "#E5E7EB"
            ColumnLayout {
                id: preview
                x: 12; y: 12
                width: parent.width - 24
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    Text { text: S.totalDiscount; color: "#0E7C5A" }
                    Item { Layout.fillWidth: true }
                    Text { objectName: "itemDiscount.total"; text: dialog.model.totalDiscountText + " " + S.currency; color: "#0E7C5A"; font.bold: true }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#E5E7EB" }
                RowLayout {
                    Layout.fillWidth: true
                    Text { text: S.finalTotal; font.bold: true }
                    Item { Layout.fillWidth: true }
                    Text { objectName: "itemDiscount.final"; text: dialog.model.finalTotalText + " " + S.currency; font.bold: true }
                }
            }
        }
    }
}
