/*
 * Ties a settings page to the central provider, shows its outcome messages and runs its slow
 * actions. Setting an initialized provider calls providerReady, where subclasses start their work.
 * The provider is held weakly, so it may turn null while the page lives.
 */
#include "korvi_pos/screens/settings/settings_page_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/ui_kit/message_bar.h"

#include <QTimer>

namespace korvi {

QObject* SettingsPageState::providerObject() const { return _provider.data(); }

void SettingsPageState::setProviderObject(QObject* provider) { setProvider(qobject_cast<AppProvider*>(provider)); }

void SettingsPageState::setProvider(AppProvider* provider) {
    if (_provider == provider) return;
    _provider = provider;
    Q_EMIT providerChanged();
    // The same condition as in database(), so inside providerReady a subclass gets a non-null
    // database.
    if (_provider && _provider->isInitialized()) providerReady();
}

DatabaseService* SettingsPageState::database() const {
    return _provider && _provider->isInitialized() ? &_provider->databaseService() : nullptr;
}

void SettingsPageState::report(const QString& text, const QString& kind, int durationMs, const QColor& background) {
    _message = text;
    _messageKind = kind;
    Q_EMIT messageChanged();
    if (MessageBarModel* bar = rootMessageBar()) bar->show(text, kind, durationMs, background);
}

void SettingsPageState::runSlow(std::function<void()> work, std::function<void()> done) {
    QPointer<SettingsPageState> self(this);
    // The provider outlives the page, so leaving the page does not cancel the action itself.
    QObject* context = _provider ? static_cast<QObject*>(_provider.data()) : this;
    QTimer::singleShot(0, context, [self, work = std::move(work), done = std::move(done)] {
        work();
        // Tested after work, which may outlast the page; done can therefore capture the page's raw
        // pointer.
        if (self) done();
    });
}

}  // namespace korvi
