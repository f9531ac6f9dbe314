import QtQuick

// Route "/suppliers".
PartnerAccountsScreen {
    objectName: "suppliersScreen"
    kind: "suppliers"
}
