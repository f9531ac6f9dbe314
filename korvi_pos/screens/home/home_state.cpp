/*
 * Gives the home screen its module deck, user, shift band and actions, worked out mostly from the
 * provider at the time of asking. The provider, router and alert centre come through the
 * constructor or the setters, and start then builds the two panels once the provider is
 * initialized. Actions check the permission before they push a route. Closing a shift runs over
 * several calls: closeShift builds the report, confirmClose books it and reportClosed ends the
 * flow, with _closing and _report carrying the state between them.
 */
#include "korvi_pos/screens/home/home_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/home/attention_panel_state.h"
#include "korvi_pos/screens/home/shift_band_logic.h"
#include "korvi_pos/screens/home/today_strip_state.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/sync/installation_fence.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/device/permissions.h"

#include <QVariantMap>

#include <utility>

namespace korvi {

HomeState::HomeState(QObject* parent) : QObject(parent) {}

HomeState::HomeState(AppProvider* provider, Router* router, AlertCenter* alerts, QObject* parent)
    : QObject(parent), _provider(provider), _router(router) {
    connectProvider();
    setAlertCenterObject(alerts);
}

// Defined where the panel states are complete types, which unique_ptr needs in order to delete
// them.
HomeState::~HomeState() = default;

void HomeState::connectProvider() {
    if (!_provider) return;
    // The session is read from the provider too, so any change there may also have changed the
    // shift.
    connect(_provider, &AppProvider::changed, this, [this] {
        Q_EMIT changed();
        Q_EMIT shiftChanged();
    });
}

void HomeState::start() {
    // May be called again: it does nothing until the provider is initialized, and nothing more
    // once _today exists.
    if (!_provider || !_provider->isInitialized() || _today) return;
    DatabaseService& database = _provider->databaseService();
    _today = std::make_unique<TodayStripState>(database);
    // The panel takes the alert centre held at this moment, so that has to be set before start for
    // its alerts to count.
    _attention = std::make_unique<AttentionPanelState>(database, _alerts);
    Q_EMIT attached();
}

QObject* HomeState::providerObject() const { return _provider; }
void HomeState::setProviderObject(QObject* provider) {
    // Without this the former provider would go on triggering this object's signals.
    if (_provider) disconnect(_provider, nullptr, this, nullptr);
    _provider = qobject_cast<AppProvider*>(provider);
    connectProvider();
    Q_EMIT attached();
    Q_EMIT changed();
    Q_EMIT shiftChanged();
}
QObject* HomeState::routerObject() const { return _router; }
void HomeState::setRouterObject(QObject* router) {
    _router = qobject_cast<Router*>(router);
    Q_EMIT attached();
}
QObject* HomeState::alertCenterObject() const { return _alerts; }
void HomeState::setAlertCenterObject(QObject* alerts) {
    if (_alerts) disconnect(_alerts, &AlertCenter::changed, this, &HomeState::fenceChanged);
    _alerts = qobject_cast<AlertCenter*>(alerts);
    // The fence is announced on the bell: the band follows it.
    if (_alerts) connect(_alerts, &AlertCenter::changed, this, &HomeState::fenceChanged);
    Q_EMIT attached();
    Q_EMIT fenceChanged();
}

bool HomeState::replaced() const {
    return _provider && _provider->isInitialized() && _provider->databaseService().syncService().installationReplaced();
}

QString HomeState::replacedTitle() const { return replaced() ? InstallationFence::title() : QString(); }

QString HomeState::replacedMessage() const {
    // Comes first because it also proves that the provider is set and initialized, which the next
    // line relies on.
    if (!replaced()) return {};
    return InstallationFence::message(InstallationFence::heldBack(_provider->databaseService().database()));
}
QObject* HomeState::todayObject() const { return _today.get(); }
QObject* HomeState::attentionObject() const { return _attention.get(); }

void HomeState::setLanguage(const QString& code) {
    if (code == _language) return;
    _language = code;
    Q_EMIT changed();
}

bool HomeState::hasRole(const QString& key) const {
    if (!_provider || !_provider->isInitialized()) return false;
    const auto& user = _provider->user();
    return user && userHas(*user, key);
}

bool HomeState::isVisible(const ModuleDefinition& module) const {
    // Every other module is on the deck whatever the settings; the tables need a primary device,
    // the POS server and order numbers all at once.
    if (module.id != QLatin1String("restaurantTables")) return true;
    if (!_provider || !_provider->isInitialized()) return false;
    return _provider->isPrimary() && _provider->posServerEnabled() && _provider->invoiceOptions().orderNoEnabled;
}

std::vector<ModuleDefinition> HomeState::visibleModules() const {
    std::vector<ModuleDefinition> shown;
    for (const ModuleDefinition& m : moduleTable())
        if (isVisible(m)) shown.push_back(m);
    // Ordered after the filter, so the order is worked out from the shown modules alone.
    return deckOrder(shown);
}

QVariantList HomeState::modules() const {
    // An unsupported or still unset language falls back to Arabic titles.
    const S texts = SDelegate::isSupported(_language) ? lookupS(_language) : S(SLanguage::Arabic);
    QVariantList list;
    // A module the user may not open stays in the list with enabled false; only isVisible takes
    // one out.
    for (const ModuleDefinition& m : visibleModules()) {
        list << QVariantMap{{QStringLiteral("id"), m.id},
                            {QStringLiteral("title"), resolveTitle(texts, m.id)},
                            {QStringLiteral("icon"), m.icon},
                            {QStringLiteral("route"), m.route},
                            {QStringLiteral("enabled"), hasRole(m.permission)},
                            {QStringLiteral("category"), categoryName(m.category)},
                            {QStringLiteral("ink"), categoryInkColor(m.category)},
                            {QStringLiteral("tint"), categoryTintColor(m.category)}};
    }
    return list;
}

// Stock has no permission of its own here: it follows that of the products module, and is closed
// if the table has no such module.
bool HomeState::canOpenStock() const {
    const ModuleDefinition* products = findModule(QStringLiteral("products"));
    return products && hasRole(products->permission);
}

QString HomeState::userName() const {
    if (!_provider || !_provider->isInitialized() || !_provider->user()) return {};
    return _provider->user()->name;
}

QString HomeState::roleLabel() const {
    if (!_provider || !_provider->isInitialized() || !_provider->user()) return {};
    return isAdministrator(*_provider->user()) ? logicText("roleAdministrator", QStringLiteral("Administrator"))
                                               : logicText("roleUser", QStringLiteral("User"));
}

QString HomeState::localeCode() const {
    if (!_provider || !_provider->isInitialized()) return QStringLiteral("ar");
    const auto code = _provider->locale();
    // No provider, no locale and an empty locale all read as "ar".
    return code && !code->isEmpty() ? *code : QStringLiteral("ar");
}

namespace {
// The one place where the shift getters fetch the session, so none of them touches a provider that
// is gone or not ready.
std::optional<Session> currentShift(const QPointer<AppProvider>& provider) {
    if (!provider || !provider->isInitialized()) return std::nullopt;
    return provider->session();
}
}  // namespace

bool HomeState::shiftOpen() const { return ShiftBandLogic::isOpen(currentShift(_provider)); }

QString HomeState::shiftUserName() const {
    const auto shift = currentShift(_provider);
    // The session is dereferenced only after isOpen has said yes, since it may be missing.
    return ShiftBandLogic::isOpen(shift) ? shift->userName : QString();
}

QString HomeState::shiftStart() const {
    const auto shift = currentShift(_provider);
    return ShiftBandLogic::isOpen(shift) ? ShiftBandLogic::startClock(shift->started) : QString();
}

QString HomeState::shiftElapsed() const {
    return ShiftBandLogic::elapsedText(ShiftBandLogic::elapsedSeconds(currentShift(_provider), _clock()));
}

bool HomeState::shiftLeftOpen() const { return ShiftBandLogic::isLeftOpen(currentShift(_provider), _clock()); }

// False during a running close flow, so the button cannot start a second one.
bool HomeState::canCloseShift() const { return shiftOpen() && hasRole(QStringLiteral("closeSession")) && !_closing; }

bool HomeState::push(const QString& route, bool allowed) {
    if (!allowed || !_router) return false;
    _router->push(route);
    return true;
}

// An unknown or hidden module returns false without a word; one that is shown but not permitted
// also raises an alert naming it.
bool HomeState::openModule(const QString& id) {
    const ModuleDefinition* module = findModule(id);
    if (!module || !isVisible(*module)) return false;
    if (!hasRole(module->permission)) {
        const S texts = SDelegate::isSupported(_language) ? lookupS(_language) : S(SLanguage::Arabic);
        const QString title = resolveTitle(texts, module->id);
        // The title is given twice: once filled into the fallback text and once as the argument
        // for the looked-up text.
        AlertStack::instance().showAlert({title, logicText("moduleNotPermitted", QStringLiteral("You do not hold the permission to open %1.").arg(title), {title})}, true);
        return false;
    }
    return push(module->route, true);
}

bool HomeState::newSale() { return push(QStringLiteral("/sell"), canSell()); }
bool HomeState::newPurchase() { return push(QStringLiteral("/buy"), canBuy()); }
bool HomeState::newVoucher() { return push(QStringLiteral("/bond"), canVoucher()); }
// Goes through openModule, so a missing permission raises the alert, while the three shortcuts
// above just return false.
bool HomeState::openStock() { return openModule(QStringLiteral("products")); }

void HomeState::logout() {
    if (!_provider || !_provider->isInitialized()) return;
    // The user is cleared before the route changes, so the start screen opens with nobody signed
    // in.
    _provider->setUser(std::nullopt);
    if (_router) _router->push(QStringLiteral("/"));
}

void HomeState::chooseLanguage(const QString& code) {
    // Compared with localeCode, so choosing "ar" while no locale is set changes nothing.
    if (!_provider || code == localeCode()) return;
    _provider->setLocale(code);
}

bool HomeState::closeShift() {
    if (_closing || !_provider || !_provider->isInitialized()) return false;
    // Set and announced before the report is built, so canCloseShift is already false during that
    // work. After success it stays set until reportClosed.
    _closing = true;
    _report.reset();
    Q_EMIT shiftChanged();
    try {
        // Kept as a member because confirmClose must use the service that built the report.
        _closer = std::make_unique<SessionCloseService>(*_provider, _totals);
        _report = _closer->buildReport();
    } catch (const std::exception& e) {
        // Takes back the whole start, so that the shift can be closed with a new attempt.
        _closer.reset();
        _report.reset();
        _closing = false;
        Q_EMIT shiftChanged();
        // Nobody handles it here: it goes where every unhandled error goes.
        appLogUncaughtError(QStringLiteral("Close shift failed: ") + QString::fromUtf8(e.what()), std::nullopt);
        return false;
    }
    Q_EMIT reportReady(_report->file);
    return true;
}

void HomeState::confirmClose() {
    // Does not look at _closing, because the viewer's closing is reported before its button's
    // action arrives here.
    if (!_closer || !_report) return;
    // Emptied before the confirmation, so a second call stops at the check above and one report is
    // confirmed at most once, even when confirm throws.
    const SessionCloseService::Report report = *std::exchange(_report, std::nullopt);
    try {
        _closer->confirm(report);
    } catch (const std::exception& e) {
        appLogUncaughtError(QStringLiteral("Close shift failed: ") + QString::fromUtf8(e.what()), std::nullopt);
    }
}

// The viewer reports its closing before it runs its main button's action, so the report stays
// for that action; the next flow replaces it.
void HomeState::reportClosed() {
    // A closing reported outside a flow, or a second time, emits nothing.
    if (!_closing) return;
    _closing = false;
    Q_EMIT shiftChanged();
}

}  // namespace korvi
