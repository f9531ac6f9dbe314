import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.UiKit
import Korvi.Finance
import "../../ui_kit"
import "../../../korvi_shared/views"

// Route "/fixed-assets-defaults": the two accounts an asset's disposal posts its gain and its
// loss to. Every rule is the FixedAssetsDefaultsState's.
Rectangle {
    id: screen
    objectName: "fixedAssetsDefaultsScreen"
    color: "#F6F4EF"
    LayoutMirroring.enabled: Lang.rightToLeft
    LayoutMirroring.childrenInherit: true

    FixedAssetsDefaultsState {
        id: defaults
        objectName: "fixedAssetsDefaultsState"
        provider: appProvider
    }

    TitleBar {
        id: titleBar
        anchors { top: parent.top; left: parent.left; right: parent.right }
        name: S.fixedAssetsDefaults
        showInfoStrip: true
        showLogout: false
        isPushedPage: true
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: defaults.loading
        running: defaults.loading
    }

    Rectangle {
        visible: !defaults.loading
        anchors { top: titleBar.bottom; topMargin: 24; horizontalCenter: parent.horizontalCenter }
        width: Math.min(720, parent.width - 48)
        height: form.implicitHeight + 48
        radius: 12; color: "white"; border.color: Theme.outline

        ColumnLayout {
            id: form
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
            spacing: 28

            Rectangle {
                objectName: "defaultsNote"
                visible: !defaults.stored
                Layout.fillWidth: true
                implicitHeight: noteText.implicitHeight + 20
                radius: 8; color: "#FFF8E1"; border.color: "#F9A825"
                Text {
                    id: noteText
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
                    text: "\u26A0  " + S.fixedAssetsDefaultsNotSet
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.family: Theme.fontFamily
                    color: "#8D6E00"
                }
            }
            AccountAutocompletePicker {
                objectName: "gainPicker"
                Layout.fillWidth: true
                label: S.gainOnDisposalAccount
                accounts: defaults.accounts
                value: defaults.gainAccount
                onChanged: (account) => defaults.chooseGain(account && account.id ? account.id : "")
            }
            AccountAutocompletePicker {
                objectName: "lossPicker"
                Layout.fillWidth: true
                label: S.lossOnDisposalAccount
                accounts: defaults.accounts
                value: defaults.lossAccount
                onChanged: (account) => defaults.chooseLoss(account && account.id ? account.id : "")
            }
            Text {
                objectName: "defaultsError"
                visible: defaults.error !== ""
                Layout.fillWidth: true
                text: defaults.error
                color: "#C62828"
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFamily
            }
            RowLayout {
                spacing: 16
                Button {
                    objectName: "defaultsSave"
                    text: defaults.saving ? "..." : S.save
                    enabled: defaults.canSave
                    highlighted: true
                    font.family: Theme.fontFamily
                    onClicked: defaults.save()
                }
                Text {
                    objectName: "defaultsSavedAt"
                    visible: defaults.savedAt !== ""
                    text: "\u2713 " + defaults.savedAt
                    color: "#2E7D32"
                    font.family: Theme.fontFamily
                    font.bold: true
                }
            }
        }
    }
}
