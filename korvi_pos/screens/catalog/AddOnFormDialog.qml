import QtQuick
import Korvi.Catalog

// Adds or edits an add-on: names, picture and price.
CategoryItemFormDialog {
    id: dialog
    services: false
    form: AddOnFormState { objectName: "addOnFormState"; appProvider: dialog.provider }
}
