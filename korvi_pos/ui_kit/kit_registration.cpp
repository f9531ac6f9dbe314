#include "korvi_pos/ui_kit/kit_registration.h"

#include "korvi_pos/ui_kit/alert_bell_model.h"
#include "korvi_pos/ui_kit/delete_alert_state.h"
#include "korvi_pos/ui_kit/dropdown_state.h"
#include "korvi_pos/ui_kit/invoice_viewer_state.h"
#include "korvi_pos/ui_kit/paginator_logic.h"
#include "korvi_pos/ui_kit/pdf_preview_document.h"
#include "korvi_pos/ui_kit/pdf_preview_page.h"
#include "korvi_pos/ui_kit/qml_modules.h"
#include "korvi_pos/ui_kit/riyal_glyph_provider.h"
#include "korvi_pos/ui_kit/sidebar_logic.h"
#include "korvi_pos/ui_kit/sync_status_chip.h"
#include "korvi_pos/ui_kit/table_state.h"
#include "korvi_pos/ui_kit/title_bar_logic.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_pos/ui_kit/window_controls.h"

#include <QQmlEngine>

namespace korvi {

namespace {
template <typename T>
void registerRules(const char* name) {
    qmlRegisterSingletonType<T>("Korvi.UiKit", 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* { return new T(); });
}
}  // namespace

void installUiKit(QQmlEngine* engine) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        qmlRegisterType<KorviTableState>("Korvi.UiKit", 1, 0, "KorviTableState");
        qmlRegisterType<SearchableDropdownState>("Korvi.UiKit", 1, 0, "SearchableDropdownState");
        qmlRegisterType<DeleteAlertState>("Korvi.UiKit", 1, 0, "DeleteAlertState");
        qmlRegisterType<SyncStatusChipState>("Korvi.UiKit", 1, 0, "SyncStatusChipState");
        qmlRegisterType<AlertBellModel>("Korvi.UiKit", 1, 0, "AlertBellModel");
        qmlRegisterType<PdfPreviewDocument>("Korvi.UiKit", 1, 0, "PdfPreviewDocument");
        qmlRegisterType<PdfPreviewPage>("Korvi.UiKit", 1, 0, "PdfPreviewPage");
        registerRules<PaginatorLogic>("PaginatorLogic");
        registerRules<TitleBarLogic>("TitleBarLogic");
        registerRules<SidebarLogic>("SidebarLogic");
        registerRules<InvoiceViewerState>("InvoiceViewer");
        registerRules<QmlModules>("QmlModules");
        // One window per process: the engines share the controls and never own them.
        qmlRegisterSingletonType<WindowControls>("Korvi.UiKit", 1, 0, "WindowControls", [](QQmlEngine*, QJSEngine*) -> QObject* {
            QJSEngine::setObjectOwnership(&WindowControls::instance(), QJSEngine::CppOwnership);
            return &WindowControls::instance();
        });
        qmlRegisterSingletonType<TitleBarSession>("Korvi.UiKit", 1, 0, "TitleBarSession", [](QQmlEngine*, QJSEngine*) -> QObject* {
            QJSEngine::setObjectOwnership(&TitleBarSession::instance(), QJSEngine::CppOwnership);
            return &TitleBarSession::instance();
        });
    }
    if (engine && !engine->imageProvider(QStringLiteral("riyal")))
        engine->addImageProvider(QStringLiteral("riyal"), new RiyalGlyphProvider());
}

}  // namespace korvi
