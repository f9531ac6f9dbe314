#pragma once
// Desktop notifications: the program's tap router. A tapped stock notification ("low_stock" or
// "expiry") opens the products screen. The Linux desktop needs no registration before a
// notification can be posted, so initialising only installs the router; nothing in the program
// posts notifications yet.
#include <QString>

#include <functional>
#include <optional>

namespace korvi {

class NotificationService {
public:
    static constexpr const char* kAppName = "Korvi";
    static constexpr const char* kAppId = "sa.korvi.pos";

    static NotificationService& instance();

    // Opens a named route; none until the root view exists.
    using Navigator = std::function<void(const QString& route)>;
    void initialize();
    bool isInitialized() const { return _initialized; }
    void setNavigator(Navigator navigator) { _navigator = std::move(navigator); }

    // A tap on one of the program's notifications, with its payload text if it has one. Never
    // throws: errors are printed.
    void handleTap(const std::optional<QString>& payload);

private:
    bool _initialized = false;
    Navigator _navigator;
};

}  // namespace korvi
