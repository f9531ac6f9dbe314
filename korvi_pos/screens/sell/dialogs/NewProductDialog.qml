import QtQuick
import "../../catalog"

// The item form opened from the register: answers the id of the item it saved, or an empty text
// when it was closed without saving.
ItemFormDialog {
    id: dialog
    objectName: "newProductDialog"
    signal finished(var answer)
    property string answer: ""

    onAboutToShow: load("")
    onSaved: (itemId) => answer = itemId
    onClosed: finished(answer)
}
