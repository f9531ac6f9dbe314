import QtQuick

// Route "/customers".
PartnerAccountsScreen {
    objectName: "customersScreen"
    kind: "customers"
}
