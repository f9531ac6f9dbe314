// Remote commands of the cloud, the pull of the e-invoice credentials and the forwarding of each
// e-invoice outcome.
#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_shared/sync/sync_answers.h"
#include "korvi_shared/utils/app_log.h"

#include <QtDebug>

namespace korvi {

namespace {

// A missing, null, non-text or empty value counts as "no link time"; other text goes to
// DateTime::parse.
std::optional<DateTime> linkTime(const Json& value) {
    if (!value.is_string() || value.get<std::string>().empty()) return std::nullopt;
    return DateTime::parse(value.get<std::string>());
}

// Wraps the stored text as JSON so the device's own time follows the same rule as the cloud's: an
// empty string is no link time either.
std::optional<DateTime> linkTime(const std::optional<QString>& value) {
    return value ? linkTime(Json(value->toStdString())) : std::nullopt;
}

}  // namespace

// Runs one command synchronously. Nothing is caught here: an exception leaves to runCommands,
// which then does not report the command executed.
void SyncService::runCommand(const QString& type, const Json& payload) {
    if (type == QLatin1String("update_info")) {
        _service.updateDeviceInfo(payload);
    } else if (type == QLatin1String("link_zatca")) {
        _service.deviceHelper->updateZatcaCredentials(payload);
    } else if (type == QLatin1String("unlink_zatca")) {
        _service.deviceHelper->clearZatcaCredentials();
    } else if (type == QLatin1String("reset_data")) {
        // The value returned is kept in the log, so the backup can be found after the reset.
        const QString backup = _service.resetBusinessData();
        appLogError(QStringLiteral("sync.command"), QStringLiteral("reset_data backup=%1").arg(backup));
    }
    // Any other type: nothing to do here; it is still reported executed.
}

// One pass: fetches the list, then runs and reports the commands one at a time in the cloud's
// order. A failed fetch ends the pass before anything runs.
QCoro::Task<void> SyncService::runCommands() {
    const CloudReply reply = co_await request("GET", QStringLiteral("/commands"));
    const std::optional<Json> body = answerJson(reply);
    if (!reply.ok() || !body || !body->is_object()) {
        qWarning().noquote() << "Failed to fetch commands: " + answerError(reply);
        co_return;
    }
    // A missing "commands" key, or one that is no array, reads as an empty list and ends the pass
    // without a warning.
    const Json commands = body->contains("commands") && (*body)["commands"].is_array() ? (*body)["commands"] : Json::array();
    for (const Json& command : commands) {
        const QString id = command.is_object() && command.contains("_id") && command["_id"].is_string() ? qstr(command["_id"]) : QString();
        // A missing type becomes an empty string, which matches no branch of runCommand and is
        // reported executed like an unknown type.
        const QString type = command.is_object() && command.contains("type") && command["type"].is_string() ? qstr(command["type"]) : QString();
        // The payload may carry credentials: it is never printed or logged.
        const Json payload = command.is_object() && command.contains("payload") && command["payload"].is_object()
                                 ? command["payload"]
                                 : Json::object();
        if (id.isEmpty()) {
            // It could never be reported executed, so it would run again at every fetch.
            qWarning().noquote() << "Failed to execute command " + type + ": it has no id";
            appLogError(QStringLiteral("sync.command.failed"), QStringLiteral("type=%1 id=(none)").arg(type));
            continue;
        }
        qInfo().noquote() << "Executing command: " + type + " (" + id + ")";
        // The try is per command, so one that fails is logged and the loop goes on to the next.
        try {
            runCommand(type, payload);
            // Reported only after runCommand has returned. The id is percent-encoded to stay one
            // path segment: "a/b" is sent as "a%2Fb".
            const CloudReply ack = co_await request("POST", QStringLiteral("/commands/") + QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral("/executed"));
            // Thrown to reach the catch below, so a refused report is logged the same way as a
            // command that failed.
            if (!ack.ok()) throw std::runtime_error("not reported executed: " + answerError(ack).toStdString());
            qInfo().noquote() << "Command executed: " + type;
            appLogError(QStringLiteral("sync.command"), QStringLiteral("executed type=%1 id=%2").arg(type, id));
        } catch (const std::exception& e) {
            const QString what = QString::fromUtf8(e.what());
            qWarning().noquote() << "Failed to execute command " + type + ": " + what;
            appLogError(QStringLiteral("sync.command.failed"), QStringLiteral("type=%1 id=%2 error=%3").arg(type, id, what));
        }
    }
    // Past this point the list held at least one command, and the listener fires even if each of
    // them failed.
    if (commands.empty()) co_return;
    DatabaseListener::fire(_service.databaseListener().onRemoteCommandsApplied, Json::object());
    // A command is the cloud's word that something changed: the credentials are asked for again.
    co_await pullAndApplyZatca();
}

// Lets one fetch run at a time. Calls made during a pass only leave a mark and return before their
// commands have run; three such calls lead to one more pass, not three.
QCoro::Task<void> SyncService::fetchAndExecuteCommands() {
    if (_isFetchingCommands) {
        _fetchAgain = true;
        co_return;
    }
    // Lives in the coroutine's frame, so the flag stays set across the awaits and is cleared
    // however the coroutine ends.
    const FlagScope fetching(_isFetchingCommands);
    do {
        // Cleared before the pass, not after it: a request arriving while the pass waits for the
        // cloud must still be seen by the loop's condition.
        _fetchAgain = false;
        // Caught inside the loop, so a pass that throws does not swallow a repeat asked for
        // meanwhile.
        try {
            co_await runCommands();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Failed to fetch commands: " + QString::fromUtf8(e.what());
        }
    } while (_fetchAgain);
}

// Brings the device's credentials in step with the cloud's by comparing link times. With 10:00
// here, 10:05 from the cloud is applied and 10:00 is not; with no time here, a linked answer is
// applied even if it carries no time.
QCoro::Task<void> SyncService::pullAndApplyZatca() {
    // Storing the credentials reloads the device, which asks for this pull again: that one is ours.
    if (!_baseUrl || _applyingZatca) co_return;
    // A count rather than a flag, because a second pull may start while the first awaits its
    // answer; with a flag, the first to finish would clear it for both.
    ++_zatcaPulls;
    struct Count {
        int& n;
        // The destructor takes the count back on each way out, including an exception.
        ~Count() { --n; }
    } count{_zatcaPulls};
    try {
        const CloudReply reply = co_await request("GET", QStringLiteral("/zatca"));
        if (!reply.ok()) throw std::runtime_error(answerError(reply).toStdString());
        std::optional<Json> answer = answerJson(reply);
        // An unreadable body becomes an empty object, which is neither linked nor unlinked below,
        // so the stored credentials stay untouched.
        if (!answer || !answer->is_object()) answer = Json::object();
        // Read after the request has returned, so the comparison uses the link time held now and
        // not one from before the wait.
        const auto device = _service.deviceHelper->getDevice();
        const std::optional<DateTime> local = device ? linkTime(device->zatcaLinkedAt) : std::nullopt;
        const Json serverText = answer->contains("linkedAt") ? (*answer)["linkedAt"] : Json();
        const std::optional<DateTime> server = linkTime(serverText);
        const QString shown = serverText.is_string() ? qstr(serverText) : QString::fromStdString(serverText.dump());
        const Json linked = answer->contains("linked") ? (*answer)["linked"] : Json();
        // Only a real boolean decides. A missing "linked" or the text "true" selects neither
        // branch: nothing is applied and nothing is cleared.
        const bool isLinked = linked.is_boolean() && linked.get<bool>();
        if (isLinked && answer->contains("zatca") && (*answer)["zatca"].is_object()) {
            if (!local || (server && *server > *local)) {
                Json credentials = (*answer)["zatca"];
                // The link time kept is the cloud's, so the next pull finds the two in step.
                if ((!credentials.contains("linkedAt") || credentials["linkedAt"].is_null()) && server) credentials["linkedAt"] = serverText;
                // Covers the store call only: a pull started from inside it sees the flag and
                // returns at once instead of recursing.
                const FlagScope applying(_applyingZatca);
                _service.deviceHelper->updateZatcaCredentials(credentials);
                qInfo().noquote() << "[zatca] pulled + applied (server linkedAt=" + shown + ")";
            } else {
                qInfo().noquote() << "[zatca] in sync (linkedAt=" + shown + ")";
            }
        } else if (linked.is_boolean() && !isLinked && local) {
            // Reached only on an explicit false while a local link time exists, so a device that
            // was never linked is not cleared again at each pull.
            const FlagScope applying(_applyingZatca);
            _service.deviceHelper->clearZatcaCredentials();
            qInfo().noquote() << "[zatca] cleared — server unlinked";
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "[zatca] pullAndApplyZatca failed: " + QString::fromUtf8(e.what());
    }
}

// Returns true only when the cloud accepted the report; failures are logged and become false
// instead of an exception. The parameters are taken by value because the coroutine may outlive the
// caller's own strings while it waits.
QCoro::Task<bool> SyncService::reportZatca(QString invoiceNo, QString status, QString hash, QString uuid,
                                           QStringList errors, QStringList warnings) {
    if (!_baseUrl) co_return false;  // no cloud configured: nothing to tell
    try {
        // Started as arrays so that a report without errors or warnings sends [] and not null.
        Json errorList = Json::array(), warningList = Json::array();
        for (const QString& e : errors) errorList.push_back(e.toStdString());
        for (const QString& w : warnings) warningList.push_back(w.toStdString());
        const Json body{{"invoiceNo", invoiceNo.toStdString()}, {"status", status.toStdString()},
                        {"hash", hash.toStdString()},           {"uuid", uuid.toStdString()},
                        {"errors", errorList},                  {"warnings", warningList}};
        const CloudReply reply = co_await request("POST", QStringLiteral("/zatca/report"), body);
        if (!reply.ok()) throw std::runtime_error(answerError(reply).toStdString());
        co_return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[ZATCA] Server report update failed: " + QString::fromUtf8(e.what());
        co_return false;
    }
}

}  // namespace korvi
