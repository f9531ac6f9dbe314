#include "korvi_pos/screens/settings/settings_page_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/ui_kit/message_bar.h"

namespace korvi {

QObject* SettingsPageState::providerObject() const { return _provider.data(); }

void SettingsPageState::setProviderObject(QObject* provider) { setProvider(qobject_cast<AppProvider*>(provider)); }

void SettingsPageState::setProvider(AppProvider* provider) {
    if (_provider == provider) return;
    _provider = provider;
    Q_EMIT providerChanged();
    if (_provider && _provider->isInitialized()) providerReady();
}

DatabaseService* SettingsPageState::database() const {
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

void SettingsPageState::report(const QString& text, const QString& kind) {
    _message = text;
    _messageKind = kind;
    Q_EMIT messageChanged();
    if (MessageBarModel* bar = rootMessageBar()) bar->show(text, kind);
}

}  // namespace korvi
