import QtQuick
import QtQuick.Controls
import Korvi.Shared

// A card payment refused for want of the e-payment account. It stays until dismissed; a user who
// may edit the accounts can make the account from here (answers true).
SellDialogShell {
    id: dialog
    objectName: "ePaymentAccountDialog"
    property bool canCreate: false
    answer: false

    title: S.ePayment
    icon: "!"
    accent: "#B3261E"
    maxWidth: 480

    primaryAction: dialog.canCreate ? createAction : null
    secondaryAction: SellDialogAction { label: S.close; onTriggered: dialog.accept(false) }
    SellDialogAction { id: createAction; label: S.createEPaymentAccount; onTriggered: dialog.accept(true) }

    Text {
        objectName: "ePaymentAccount.message"
        width: parent.width
        text: S.ePaymentAccountMissing("12102")
        wrapMode: Text.Wrap
        font.pixelSize: 15
        color: "#1F2937"
        horizontalAlignment: Text.AlignLeft
    }
}
