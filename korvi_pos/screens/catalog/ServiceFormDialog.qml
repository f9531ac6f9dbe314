import QtQuick
import Korvi.Catalog

// Adds or edits a service: names (or the optional service), picture and VAT rate.
CategoryItemFormDialog {
    id: dialog
    services: true
    form: ServiceFormState { objectName: "serviceFormState"; appProvider: dialog.provider }
}
