import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvi.Shared
import Korvi.Settings

// Support's page: which start-up repairs ran, and clearing one's marker so it runs again at the
// next start. Nothing here runs a repair.
Item {
    id: page
    objectName: "advancedSettingsPage"

    AdvancedSettingsState {
        id: advanced
        objectName: "advancedSettingsState"
        provider: appProvider
    }

    opacity: 0
    NumberAnimation on opacity { from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad; running: true }

    property var pendingHeal: null

    ConfirmDeleteDialog {
        id: clearDialog
        objectName: "clearMarkerDialog"
        title: page.pendingHeal ? S.rerunMigrationDialogTitle(S[page.pendingHeal.titleKey]) : ""
        text: S.rerunMigrationDialogBody
        confirmLabel: S.clearMarker
        confirmColor: "#EF6C00"
        onConfirmed: if (page.pendingHeal) advanced.forget(page.pendingHeal.name, S[page.pendingHeal.titleKey])
    }

    component MetaChip: Rectangle {
        id: chip
        property string label
        property string value
        property color ink: "#546E7A"
        implicitWidth: chipText.implicitWidth + 16
        implicitHeight: 24
        radius: 12
        color: Qt.rgba(ink.r, ink.g, ink.b, 0.12)
        Text { id: chipText; anchors.centerIn: parent; text: chip.label + ": " + Lang.ltr(chip.value); color: chip.ink; font.family: Theme.fontFamily; font.pixelSize: 12 }
    }

    Flickable {
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: Math.min(800, page.width)
        contentHeight: column.implicitHeight + 20
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 14
            LayoutMirroring.enabled: Lang.rightToLeft
            LayoutMirroring.childrenInherit: true

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Text { text: "\u27F2"; color: "#EF6C00"; font.pixelSize: 26 }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text { Layout.fillWidth: true; text: S.rerunMigrations; font.family: Theme.fontFamily; font.pixelSize: 18; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                    Text { Layout.fillWidth: true; text: S.rerunMigrationsSubtitle; wrapMode: Text.Wrap; font.family: Theme.fontFamily; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                }
            }

            Repeater {
                model: advanced.heals
                delegate: Rectangle {
                    id: card
                    required property var modelData
                    required property int index
                    objectName: "healCard_" + index
                    Layout.fillWidth: true
                    implicitHeight: cardBody.implicitHeight + 32
                    radius: 14
                    color: "white"
                    border.color: Theme.outline
                    RowLayout {
                        id: cardBody
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Text { Layout.alignment: Qt.AlignTop; text: card.modelData.applied ? "\u2714" : "\u23F3"; color: card.modelData.applied ? "#2E7D32" : "#EF6C00"; font.pixelSize: 20 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Text { Layout.fillWidth: true; text: S[card.modelData.titleKey]; font.family: Theme.fontFamily; font.bold: true; color: Theme.bodyText; horizontalAlignment: Text.AlignLeft }
                            Text { Layout.fillWidth: true; text: S[card.modelData.descriptionKey]; wrapMode: Text.Wrap; font.family: Theme.fontFamily; font.pixelSize: 12; color: Theme.secondaryText; horizontalAlignment: Text.AlignLeft }
                            Flow {
                                Layout.fillWidth: true
                                spacing: 8
                                MetaChip {
                                    objectName: "healStatus_" + card.index
                                    label: S.metaLabelStatus
                                    value: card.modelData.applied ? S.metaValueApplied : S.metaValueNotApplied
                                    ink: card.modelData.applied ? "#2E7D32" : "#EF6C00"
                                }
                                MetaChip { objectName: "healVersion_" + card.index; visible: card.modelData.version !== ""; label: S.metaLabelVersion; value: card.modelData.version }
                                MetaChip { objectName: "healDate_" + card.index; visible: card.modelData.date !== ""; label: S.metaLabelDate; value: card.modelData.date }
                            }
                        }
                        Button {
                            objectName: "rerun_" + card.index
                            Layout.alignment: Qt.AlignTop
                            flat: true
                            enabled: card.modelData.applied
                            text: "\u21BA " + S.rerun
                            palette.buttonText: enabled ? "#EF6C00" : "#BDBDBD"
                            onClicked: { page.pendingHeal = card.modelData; clearDialog.open() }
                        }
                    }
                }
            }
        }
    }
}
