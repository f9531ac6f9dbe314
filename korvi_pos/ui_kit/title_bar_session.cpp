#include "korvi_pos/ui_kit/title_bar_session.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/ui_kit/title_bar_logic.h"
#include "korvi_shared/utils/app_version.h"

namespace korvi {

TitleBarSession& TitleBarSession::instance() {
    static auto* session = new TitleBarSession();
    return *session;
}

void TitleBarSession::attach(AppProvider* provider, Router* router) {
    if (_provider) disconnect(_provider, nullptr, this, nullptr);
    _provider = provider;
    _router = router;
    if (provider) connect(provider, &AppProvider::changed, this, &TitleBarSession::changed);
    Q_EMIT changed();
}

void TitleBarSession::attachTabs(SellTabsProvider* tabs) { _tabs = tabs; }

int TitleBarSession::unpaidTabCount() const {
    if (!_tabs) return 0;
    int count = 0;
    for (const SellTab& tab : _tabs->tabs()) count += tab.sellItems().empty() ? 0 : 1;
    return count;
}

QString TitleBarSession::userName() const {
    if (!_provider || !_provider->isInitialized() || !_provider->user()) return {};
    return _provider->user()->name;
}

QString TitleBarSession::version() const { return AppVersion::ensureInitialized(); }

void TitleBarSession::logout() {
    if (!_provider) return;
    _provider->setUser(std::nullopt);
    if (_router) _router->push(QStringLiteral("/"));
}

void TitleBarSession::chooseLanguage(const QString& current, const QString& code) {
    if (_provider && TitleBarLogic::changesLanguage(current, code)) _provider->setLocale(code);
}

void TitleBarSession::back() {
    if (_router) _router->pop();
}

}  // namespace korvi
