import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings
import "../sell/dialogs"

// The shop data invoices print: logo, addresses, VAT rate, contact lines and a note. Nothing is
// written until Save.
Item {
    id: page
    objectName: "invoiceSettingsPage"

    InvoiceSettingsState {
        id: invoice
        objectName: "invoiceState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    FileDialog {
        id: logoPicker
        objectName: "logoPicker"
        title: S.logo
        fileMode: FileDialog.OpenFile
        acceptLabel: S.openFileAction
        rejectLabel: S.cancel
        nameFilters: ["PNG / JPEG (*.png *.jpg *.jpeg)"]
        onAccepted: invoice.pickLogo(selectedFile)
    }

    Component {
        id: contactDialog
        ContactForm {
            onFinished: (answer) => {
                if (answer === true) invoice.addContactFrom(model)
                destroy()
            }
        }
    }

    component Card: Rectangle {
        id: card
        property string glyph
        property color ink
        property string title
        default property alias body: inner.data
        property alias headerExtra: extra.data
        Layout.fillWidth: true
        implicitHeight: inner.implicitHeight + 72
        radius: 14
        color: "white"
        border.color: Theme.outline
        RowLayout {
            id: head
            x: 16; y: 14
            width: parent.width - 32
            Text { text: card.glyph; color: card.ink; font.pixelSize: 20 }
            Text { Layout.fillWidth: true; text: card.title; color: card.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true; horizontalAlignment: Text.AlignLeft }
            Row { id: extra }
        }
        ColumnLayout {
            id: inner
            x: 16; y: 56
            width: parent.width - 32
            spacing: 10
        }
    }

    component FieldLabel: Text {
        Layout.fillWidth: true
        font.family: Theme.fontFamily; font.pixelSize: 12
        color: Theme.secondaryText
        horizontalAlignment: Text.AlignLeft
    }

    // Greyed with a lock mark: filled by the cloud, never edited or validated here.
    component LockedField: ColumnLayout {
        property string label
        property alias text: field.text
        Layout.fillWidth: true
        spacing: 2
        FieldLabel { text: parent.label }
        TextField {
            id: field
            Layout.fillWidth: true
            readOnly: true
            enabled: false
            leftPadding: 30
            rightPadding: 30
            Text { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "\uD83D\uDD12"; font.pixelSize: 12; opacity: 0.6 }
        }
    }

    Flickable {
        objectName: "invoiceFlick"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 20
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            Card {
                glyph: "\uD83D\uDDBC"; ink: "#1976D2"; title: S.logo
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 120
                    radius: 10
                    color: "#FAFAFA"
                    border.color: Theme.outline
                    Image {
                        objectName: "logoPreview"
                        visible: invoice.logoPreview.toString() !== ""
                        anchors.centerIn: parent
                        height: 100; width: parent.width - 20
                        fillMode: Image.PreserveAspectFit
                        source: invoice.logoPreview
                        cache: false
                    }
                    Column {
                        visible: invoice.logoPreview.toString() === ""
                        anchors.centerIn: parent
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\uD83D\uDDBC"; font.pixelSize: 30; color: "#9E9E9E" }
                        Text { anchors.horizontalCenter: parent.horizontalCenter; text: S.noLogoSelected; color: "#9E9E9E" }
                    }
                }
                Button { objectName: "logoPick"; text: "\u21E7 " + S.image; onClicked: logoPicker.open() }
            }

            Card {
                glyph: "\u2302"; ink: "#1976D2"; title: S.businessDetails
                LockedField { text: invoice.companyName; label: S.companyName }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    LockedField { text: invoice.shopName; label: S.shopName }
                    LockedField { text: invoice.shopNameEn; label: S.shopNameEn }
                }
                FieldLabel { text: S.address + " <font color='#B3261E'>*</font>"; textFormat: Text.StyledText }
                TextArea {
                    objectName: "invoiceAddress"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    text: invoice.address
                    onTextChanged: if (text !== invoice.address) invoice.address = text
                    background: Rectangle { border.color: invoice.addressError !== "" ? "#B3261E" : Theme.outline; radius: 6 }
                }
                Text { visible: text !== ""; objectName: "invoiceAddressError"; text: invoice.addressError; color: "#B3261E"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                FieldLabel { text: S.addressEn }
                TextArea {
                    objectName: "invoiceAddressEn"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 60
                    text: invoice.addressEn
                    onTextChanged: if (text !== invoice.addressEn) invoice.addressEn = text
                    background: Rectangle { border.color: Theme.outline; radius: 6 }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    LockedField { text: invoice.regNo; label: S.regNo }
                    LockedField { text: invoice.taxNo; label: S.taxNo }
                }
                FieldLabel { text: S.tax }
                TextField {
                    objectName: "invoiceTax"
                    Layout.fillWidth: true
                    text: invoice.tax
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: { const kept = invoice.typeTax(text); if (kept !== text) text = kept }
                }
                Text { visible: text !== ""; objectName: "invoiceTaxError"; text: invoice.taxError; color: "#B3261E"; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
            }

            Card {
                glyph: "\u260E"; ink: "#00897B"; title: S.contacts
                headerExtra: [
                    Button {
                        objectName: "contactAdd"
                        flat: true
                        text: "+ " + S.addContact
                        onClicked: contactDialog.createObject(page, { model: invoice.newContactForm() }).open()
                    }
                ]
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    visible: invoice.contacts.length > 0
                    Repeater {
                        model: invoice.contacts
                        delegate: Rectangle {
                            required property string modelData
                            required property int index
                            objectName: "contactChip_" + index
                            width: chipRow.implicitWidth + 20; height: 30; radius: 15
                            color: "#E0F2F1"
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Text { text: "\u260E"; color: "#00897B" }
                                Text { text: modelData }
                                Text {
                                    objectName: "contactRemove_" + index
                                    text: "\u2716"; color: "#D32F2F"
                                    MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: invoice.removeContact(modelData) }
                                }
                            }
                        }
                    }
                }
                Column {
                    visible: invoice.contacts.length === 0
                    Layout.alignment: Qt.AlignHCenter
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "\u260E\u0338"; font.pixelSize: 26; color: "#9E9E9E" }
                    Text { objectName: "noContacts"; text: S.noContactsAdded; color: "#9E9E9E" }
                }
            }

            Card {
                glyph: "\u270E"; ink: "#EF6C00"; title: S.additionalInformation
                FieldLabel { text: S.note }
                TextArea {
                    objectName: "invoiceNote"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 80
                    text: invoice.note
                    onTextChanged: if (text !== invoice.note) invoice.note = text
                    background: Rectangle { border.color: Theme.outline; radius: 6 }
                }
            }

            Button {
                objectName: "invoiceSave"
                Layout.fillWidth: true
                Layout.topMargin: 4
                implicitHeight: 56
                enabled: !invoice.saving
                highlighted: true
                text: invoice.saving ? S.saving : "\uD83D\uDCBE " + S.save
                onClicked: invoice.save()
            }
        }
    }
}
