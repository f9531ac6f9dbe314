import QtQuick
import QtQuick.Controls
import Korvi.Shared

// Asked once a price quotation is saved, and by Escape on a basket with lines (under the title
// the opener gives): yes clears the tab, no, Escape and a tap outside keep it.
SellDialogShell {
    id: dialog
    objectName: "resetAfterPreviewDialog"
    answer: false

    title: S.pricePreview
    icon: "?"
    maxWidth: 420

    primaryAction: SellDialogAction { label: S.yes; onTriggered: dialog.accept(true) }
    secondaryAction: SellDialogAction { label: S.no; onTriggered: dialog.accept(false) }

    Text {
        objectName: "resetAfterPreview.question"
        width: parent.width
        text: S.reset + " " + S.currentTab + "?"
        wrapMode: Text.Wrap
        font.pixelSize: 16
        color: "#1F2937"
        horizontalAlignment: Text.AlignLeft
    }
}
