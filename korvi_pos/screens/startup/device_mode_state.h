#pragma once
// Route "/device-mode": the first question of a fresh installation. A pick stores the mode under
// "deviceMode" and replaces the screen with the next route; nothing else is written.
#include "korvi_pos/screens/startup/startup_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

namespace korvi {

class AppProvider;
class Router;

class DeviceModeState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(QVariantList options READ options CONSTANT)
public:
    explicit DeviceModeState(QObject* parent = nullptr);

    // The two options in order: mode, next route, title and description keys, usual choice.
    QVariantList options() const;

    // Stores the mode and opens its route, unless the screen is gone. Unknown modes do nothing.
    Q_INVOKABLE void pick(const QString& mode);
    // The view is gone.
    Q_INVOKABLE void stop() { _shown = false; }

    // Tests: where the mode goes and which route opens.
    void setActions(std::function<void(const QString&)> storeMode, std::function<void(const QString&)> replaceWith) {
        _storeMode = std::move(storeMode);
        _replaceWith = std::move(replaceWith);
    }

    static QString routeFor(const QString& mode);

Q_SIGNALS:
    void changed();

private:
    std::function<void(const QString&)> _storeMode;
    std::function<void(const QString&)> _replaceWith;
    bool _shown = true;
};

}  // namespace korvi
