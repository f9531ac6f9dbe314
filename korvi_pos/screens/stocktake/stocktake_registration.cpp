/*
 * Makes the stocktake and production classes known to QML under two module names, both at version
 * 1.0. It has to run before QML that imports either module is loaded. Types a view may create
 * itself are registered as ordinary types, while those owned by another object are registered as
 * uncreatable.
 */
#include "korvi_pos/screens/stocktake/stocktake_registration.h"

#include "korvi_pos/screens/production/material_picker_state.h"
#include "korvi_pos/screens/production/produce_dialog_state.h"
#include "korvi_pos/screens/production/production_line_editor_state.h"
#include "korvi_pos/screens/production/production_lines_state.h"
#include "korvi_pos/screens/production/work_orders_state.h"
#include "korvi_pos/screens/stocktake/post_stocktake_dialog_state.h"
#include "korvi_pos/screens/stocktake/stocktake_line_model.h"
#include "korvi_pos/screens/stocktake/stocktake_sheet_state.h"

#include <QQmlEngine>

namespace korvi {

void registerStocktakeProductionTypes() {
    // The flag lives as long as the program, so a second call returns without registering the
    // types again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    const char* stocktake = "Korvi.Stocktake";
    qmlRegisterType<StocktakeSheetState>(stocktake, 1, 0, "StocktakeSheetState");
    // QML can name this type and use an instance it is given, but creating one fails with the text
    // passed here.
    qmlRegisterUncreatableType<StocktakeLineModel>(stocktake, 1, 0, "StocktakeLineModel", QStringLiteral("made by the sheet"));
    qmlRegisterUncreatableType<PostStocktakeDialogState>(stocktake, 1, 0, "PostStocktakeDialogState",
                                                         QStringLiteral("made by the sheet"));
    const char* production = "Korvi.Production";
    qmlRegisterType<ProductionLinesState>(production, 1, 0, "ProductionLinesState");
    qmlRegisterType<ProductionLineEditorState>(production, 1, 0, "ProductionLineEditorState");
    qmlRegisterType<MaterialPickerState>(production, 1, 0, "MaterialPickerState");
    qmlRegisterType<ProduceDialogState>(production, 1, 0, "ProduceDialogState");
    qmlRegisterType<WorkOrdersState>(production, 1, 0, "WorkOrdersState");
    qmlRegisterUncreatableType<WorkOrderListModel>(production, 1, 0, "WorkOrderListModel", QStringLiteral("made by the view"));
}

}  // namespace korvi
