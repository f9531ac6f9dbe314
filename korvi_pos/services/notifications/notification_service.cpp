/*
 * Turns a tapped notification's JSON payload into a route call in two stages, parsing and then
 * navigating, each catching std::exception so that a failure is printed to stderr and goes no
 * further.
 */
#include "korvi_pos/services/notifications/notification_service.h"
#include "korvi_shared/utils/json_input.h"

#include "korvi_shared/utils/json.h"

#include <cstdio>
#include <stdexcept>

namespace korvi {

namespace {
void printLine(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
}  // namespace

NotificationService& NotificationService::instance() {
    static NotificationService service;
    return service;
}

void NotificationService::initialize() { _initialized = true; }

void NotificationService::handleTap(const std::optional<QString>& payload) {
    if (!payload) return;
    QString type;
    try {
        // Text that gives no value becomes a null Json, which the object check below rejects just
        // as it does an array like [1].
        const Json data = parseJsonInput(payload->toStdString()).value_or(Json());
        if (!data.is_object()) throw std::invalid_argument("the payload is not a JSON object");
        if (data.contains("type") && data["type"].is_string()) type = qstr(data["type"]);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("Error handling notification tap: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (type != QLatin1String("low_stock") && type != QLatin1String("expiry")) return;
    // Without a navigator the tap is dropped, not queued; calling an empty std::function would
    // throw std::bad_function_call.
    if (!_navigator) return;
    try {
        _navigator(QStringLiteral("/products"));
    } catch (const std::exception& e) {
        printLine(QStringLiteral("Error navigating to screen: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace korvi
