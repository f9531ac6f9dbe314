/*
 * Links a catalog screen to the central state and turns the store's refusals into the user's
 * words. Store calls made through storeCapturingRefusal pass through refusalOfLastCall, which
 * picks up the last reported error and sends it through catalogRefusalText.
 */
#include "korvi_pos/screens/catalog/catalog_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"

namespace korvi {

CatalogState::CatalogState(QObject* parent) : QObject(parent) {}

CatalogState::CatalogState(AppProvider& app, QObject* parent) : QObject(parent), _app(&app) {}

QObject* CatalogState::appProviderObject() const { return _app.data(); }

AppProvider* CatalogState::app() const { return _app.data(); }

void CatalogState::setAppProviderObject(QObject* provider) {
    // An object of another type casts to null and so clears the link; changed is emitted either
    // way.
    _app = qobject_cast<AppProvider*>(provider);
    Q_EMIT changed();
}

DatabaseService* CatalogState::database() const {
    return _app && _app->isInitialized() ? &_app->databaseService() : nullptr;
}

QString CatalogState::refusalOfLastCall(const std::function<bool()>& call) const {
    DatabaseService* db = database();
    if (!db) return {};
    // The capture must exist before the call runs, or an error reported during it would be missed.
    // Without a database the call is not run and the refusal stays empty.
    ListenerErrorCapture capture(db->databaseListener());
    if (call()) return {};
    return catalogRefusalText(capture.last());
}

QString catalogRefusalText(const QString& serviceText) {
    struct Known {
        const char* serviceText;
        const char* key;
        const char* english;
    };
    static const Known known[] = {
        {"Unit name already exists", "unitNameTaken", "A unit with this name already exists"},
        {"Unit English name already exists", "unitNameEnTaken", "A unit with this English name already exists"},
        {"Category name already exists", "categoryNameTaken", "A category with this name already exists"},
        {"Item name already exists", "itemNameTaken", "An item with this name already exists"},
    };
    for (const Known& k : known)
        if (serviceText == QLatin1String(k.serviceText)) return logicText(k.key, QString::fromLatin1(k.english));
    return serviceText;
}

}  // namespace korvi
