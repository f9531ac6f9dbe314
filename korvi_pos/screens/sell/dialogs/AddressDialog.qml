import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared

// The buyer's national address for a tax invoice: five required fields, checked on Save.
SellDialogShell {
    id: dialog
    objectName: "addressDialog"
    property var model

    function save() {
        if (model.save()) accept(true);
    }

    title: S.addressDetails
    subtitle: S.customerAddressIncompleteForZatca
    icon: "\u2316"
    maxWidth: 480
    maxHeight: 640
    primaryAction: SellDialogAction { label: S.save; icon: "\u2713"; onTriggered: dialog.save() }
    secondaryAction: SellDialogAction { label: S.cancel; icon: "\u2715"; onTriggered: dialog.close() }

    ColumnLayout {
        id: fields
        width: parent.width
        spacing: 4
        Repeater {
            model: [
                { name: "buildingNo", label: S.buildingNo, digits: 4 },
                { name: "streetName", label: S.streetName, digits: 0 },
                { name: "district", label: S.district, digits: 0 },
                { name: "city", label: S.city, digits: 0 },
                { name: "postalCode", label: S.postalCode, digits: 5 }
            ]
            delegate: ColumnLayout {
                id: row
                required property var modelData
                required property int index
                Component.onCompleted: if (index === 0) dialog.initialFocus = input
                Layout.fillWidth: true
                spacing: 2
                Text { text: row.modelData.label + " *"; color: "#6B7280"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                TextField {
                    id: input
                    objectName: "address." + row.modelData.name
                    Layout.fillWidth: true
                    text: dialog.model[row.modelData.name]
                    inputMethodHints: row.modelData.digits > 0 ? Qt.ImhDigitsOnly : Qt.ImhNone
                    maximumLength: row.modelData.digits > 0 ? row.modelData.digits : 32767
                    onTextEdited: {
                        dialog.model.type(row.modelData.name, text);
                        if (text !== dialog.model[row.modelData.name]) text = dialog.model[row.modelData.name];
                    }
                    Keys.onReturnPressed: row.index === 4 ? dialog.save() : nextItemInFocusChain().forceActiveFocus()
                    Keys.onEnterPressed: row.index === 4 ? dialog.save() : nextItemInFocusChain().forceActiveFocus()
                }
                Text {
                    objectName: "address." + row.modelData.name + ".error"
                    readonly property string key: dialog.model.errors[row.modelData.name] || ""
                    visible: key !== ""
                    text: key !== "" ? S[key] : ""
                    color: "#B3261E"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
    }
}
