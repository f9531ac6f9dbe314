import QtQuick
import QtQuick.Controls
import Korvi.Shared
import Korvi.UiKit
import Korvi.Startup

// The language choice of the start-up frame: a white box with the five languages.
Rectangle {
    width: 200; height: 38; radius: 10; color: "white"
    Row {
        anchors.fill: parent; anchors.leftMargin: 10
        spacing: 4
        Text { text: "\u25CE"; color: "#0B1B33"; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 15 }
        ComboBox {
            id: box
            objectName: "ceremonyLanguage"
            width: parent.width - 30; height: parent.height
            flat: true
            model: CeremonyFrame.languages
            textRole: "label"
            valueRole: "code"
            font.family: Theme.fontFamily
            currentIndex: CeremonyFrame.languages.findIndex(l => l.code === Lang.locale)
            onActivated: function(i) {
                const code = valueAt(i)
                if (code && code.length > 0) TitleBarSession.chooseLanguage(Lang.locale, code)
            }
        }
    }
}
