import QtQuick
import QtQuick.Controls
import Korvi.Finance

// A statement's document, its pages one under another.
ListView {
    id: pages
    property var statement: null
    clip: true
    spacing: 12
    model: statement ? statement.pageCount : 0
    delegate: StatementPdfPage {
        width: Math.min(pages.width, 900)
        x: (pages.width - width) / 2
        height: implicitHeight
        statement: pages.statement
        page: index
    }
    ScrollBar.vertical: ScrollBar {}
}
