/*
 * Registers the three exchange screens' states with the QML engine so that a page can create them.
 * A static flag makes repeated calls do nothing, and the first call must come before such a page
 * is loaded.
 */
#include "korvi_pos/import_export/import_export_registration.h"

#include "korvi_pos/import_export/export_dialog_state.h"
#include "korvi_pos/import_export/import_gate_state.h"
#include "korvi_pos/import_export/import_preview_state.h"

#include <QQmlEngine>

namespace korvi {

void registerImportExportTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    const char* uri = "Korvi.ImportExport";
    qmlRegisterType<ImportGateState>(uri, 1, 0, "ImportGateState");
    qmlRegisterType<ImportPreviewState>(uri, 1, 0, "ImportPreviewState");
    qmlRegisterType<ExportDialogState>(uri, 1, 0, "ExportDialogState");
}

}  // namespace korvi
