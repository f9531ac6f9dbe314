#pragma once
// Small helpers the cloud calls share for reading an answer.
#include "korvi_shared/sync/sync_service.h"

#include <optional>

namespace korvi {

// The answer's body as JSON; nullopt when it is empty or not JSON.
inline std::optional<Json> answerJson(const CloudReply& reply) {
    if (reply.body.isEmpty()) return std::nullopt;
    try {
        return Json::parse(reply.body.toStdString());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What went wrong with a call, for the console: the status and the cloud's code when it gave one.
inline QString answerError(const CloudReply& reply) {
    if (reply.status == 0) return QStringLiteral("no answer from the cloud");
    QString text = QStringLiteral("HTTP %1").arg(reply.status);
    const auto body = answerJson(reply);
    if (body && body->is_object()) {
        for (const char* key : {"code", "message"}) {
            if (body->contains(key) && (*body)[key].is_string()) text += QStringLiteral(" ") + qstr((*body)[key]);
        }
    }
    return text;
}

// Sets a flag for the life of a scope, however the scope is left.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& _flag;
};

}  // namespace korvi
