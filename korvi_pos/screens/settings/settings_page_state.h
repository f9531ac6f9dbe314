#pragma once
// What every settings page's state shares: the central state it works through, and its own
// outcome messages (shown on the root message bar and kept for the view and the tests).
#include "korvi_pos/providers/app_provider.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvi {

class DatabaseService;

class SettingsPageState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* provider READ providerObject WRITE setProviderObject NOTIFY providerChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString messageKind READ messageKind NOTIFY messageChanged)
public:
    using QObject::QObject;

    QObject* providerObject() const;
    void setProviderObject(QObject* provider);
    void setProvider(AppProvider* provider);
    AppProvider* provider() const { return _provider; }

    QString message() const { return _message; }
    // "success", "error" or "warning"; empty before any message.
    QString messageKind() const { return _messageKind; }

Q_SIGNALS:
    void providerChanged();
    void messageChanged();

protected:
    // Called once a provider is set (and again when another one is set).
    virtual void providerReady() {}
    DatabaseService* database() const;
    void report(const QString& text, const QString& kind, int durationMs = 0, const QColor& background = QColor());
    // A slow action: `work` runs on the next turn of the event loop, so the view has drawn the
    // busy state first; it runs even when the page is left meanwhile. `done` follows only while
    // this page still exists.
    void runSlow(std::function<void()> work, std::function<void()> done);

private:
    QPointer<AppProvider> _provider;
    QString _message;
    QString _messageKind;
};

}  // namespace korvi
