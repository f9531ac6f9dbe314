#include "korvi_pos/ui_kit/qml_modules.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/utils/app_log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

namespace korvi {

const QStringList& QmlModules::required() {
    static const QStringList modules = [] {
        QStringList m{QStringLiteral("QtQml"),           QStringLiteral("QtQml.Models"),       QStringLiteral("QtQml.WorkerScript"),
                      QStringLiteral("QtQuick"),         QStringLiteral("QtQuick.Window"),     QStringLiteral("QtQuick.Templates"),
                      QStringLiteral("QtQuick.Controls"), QStringLiteral("QtQuick.Controls.Basic"),
                      QStringLiteral("QtQuick.Layouts"), QStringLiteral("QtQuick.Shapes"),     QStringLiteral("QtQuick.Pdf"),
                      QStringLiteral("QtQuick.Dialogs")};
        m << pickerModules();
        return m;
    }();
    return modules;
}

const QStringList& QmlModules::pickerModules() {
    static const QStringList modules{QStringLiteral("QtQuick.Dialogs"), QStringLiteral("QtQuick.Controls.Fusion"),
                                     QStringLiteral("Qt.labs.folderlistmodel")};
    return modules;
}

QStringList QmlModules::missing(QQmlEngine& engine, const QStringList& modules) {
    QStringList absent;
    for (const QString& module : modules) {
        if (absent.contains(module)) continue;
        QQmlComponent probe(&engine);
        probe.setData(QStringLiteral("import QtQml\nimport %1\nQtObject {}\n").arg(module).toUtf8(), QUrl(QStringLiteral("qrc:/qml_module_probe.qml")));
        if (probe.isError()) absent << module;
    }
    return absent;
}

QString QmlModules::missingText(const QStringList& modules) {
    const QString names = modules.join(QStringLiteral(", "));
    return logicText("qmlModuleMissing",
                     QStringLiteral("A part of the program's display is not installed: %1. Windows that need it cannot open until the "
                                    "program is installed again in full.")
                         .arg(names),
                     {names});
}

bool QmlModules::openPicker(QObject* picker) {
    QQmlEngine* engine = picker ? qmlEngine(picker) : nullptr;
    if (!engine) return false;
    const QStringList absent = missing(*engine, pickerModules());
    if (!absent.isEmpty()) {
        appLogError(QStringLiteral("qmlModules"), QStringLiteral("picker not opened, missing: ") + absent.join(QStringLiteral(", ")));
        AlertStack::instance().showAlert({picker->property("title").toString(), missingText(absent)}, true);
        return false;
    }
    return QMetaObject::invokeMethod(picker, "open");
}

}  // namespace korvi
