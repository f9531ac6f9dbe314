#pragma once
// The toolkit's QML modules the program's views load, directly or through the toolkit's own
// dialogs (the file and folder pickers list folders through Qt.labs.folderlistmodel). A module
// that is not installed makes a clear message instead of a window that falls over when it opens.
#include <QObject>
#include <QString>
#include <QStringList>

class QQmlEngine;

namespace korvi {

class QmlModules : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every module the views and the pickers need, in the order they are checked.
    static const QStringList& required();
    // The modules the file and folder pickers need besides the views' own.
    static const QStringList& pickerModules();
    // Those of `modules` that `engine` cannot import.
    static QStringList missing(QQmlEngine& engine, const QStringList& modules);
    // "A part of the program's display is not installed: …" in the language in force.
    static QString missingText(const QStringList& modules);

    // Opens a file or folder picker when the modules behind it are installed; otherwise says so
    // in an alert and the log, and opens nothing. True when the picker was opened.
    Q_INVOKABLE bool openPicker(QObject* picker);
};

}  // namespace korvi
