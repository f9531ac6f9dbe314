/*
 * Turns this device into a terminal of the chosen primary. submit() checks the form, makes a
 * device row if there is none and starts pair(), which requests the link, hands the token to the
 * client and writes the link into the device row. _busy blocks a second submit() while a pairing
 * runs, and fail() releases it. After a success _busy stays set and _linked lets
 * closeApplication() end the process. Both fail() and a successful pairing emit finished().
 */
#include "korvi_pos/screens/terminal/pos_link_confirm_state.h"

#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/screens/startup/pos_discovery_state.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/device_helper.h"

#include "korvi_shared/utils/bson_id.h"

#include <QHostInfo>
#include <QUuid>

namespace korvi {

namespace {

// The result is a text key, not a message. A failure kind without its own case is reported as an
// unreachable primary.
QString failureKey(PosLinkOutcome::Failure failure) {
    switch (failure) {
    case PosLinkOutcome::Failure::Refused: return QStringLiteral("posLinkRefused");
    case PosLinkOutcome::Failure::TooManyAttempts: return QStringLiteral("posLinkTooManyAttempts");
    default: return QStringLiteral("posLinkUnreachable");
    }
}

}  // namespace

PosLinkConfirmState::PosLinkConfirmState(QObject* parent)
    : TerminalScreenState(parent), _primary(PosDiscoveryState::chosenPrimary()), _initialName(deviceNameFrom(QHostInfo::localHostName())) {}

void PosLinkConfirmState::setPrimary(std::optional<DiscoveredPrimary> primary) {
    _primary = std::move(primary);
    Q_EMIT changed();
}

QString PosLinkConfirmState::title() const {
    if (!_primary) return {};
    const QString company = _primary->companyName.value_or(QString());
    return company.isEmpty() ? _primary->host : company;
}

QString PosLinkConfirmState::subtitle() const {
    if (!_primary) return {};
    return _primary->shopName.value_or(QString()) + QStringLiteral(" · ") + _primary->host;
}

QString PosLinkConfirmState::deviceNameFrom(const QString& hostName) {
    const QString name = hostName.trimmed();
    return name.isEmpty() ? QString::fromLatin1(kFallbackName) : name;
}

// _busy is cleared before the signals go out, so a handler of finished() can call submit() again
// at once.
void PosLinkConfirmState::fail(const QString& key, const QString& detail) {
    _busy = false;
    setError(key, detail);
    Q_EMIT changed();
    Q_EMIT finished();
}

// Creating the row is not enough: initDevice() runs after it, and the last check asks device()
// again, so true means that submit() can read the uuid from it.
bool PosLinkConfirmState::ensureLocalDevice() {
    if (device()) return true;
    if (!_provider || !_provider->isInitialized()) return false;
    // A fresh installation has no device record yet: the terminal makes its own, with a uuid of
    // its own, as the record the link is written into.
    DatabaseService& database = _provider->databaseService();
    Device own;
    own.id = BsonId::generate();
    own.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    own.currentSell = own.currentBuy = own.currentBond = own.currentJournalEntry = QStringLiteral("000000000");
    if (!database.deviceHelper->createDevice(own)) return false;
    database.initDevice();
    return device().has_value();
}

void PosLinkConfirmState::submit(const QString& name, const QString& username, const QString& password) {
    // The blank checks come before ensureLocalDevice(), so an incomplete form never creates a
    // device row.
    if (_busy || !_shown) return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return fail(QStringLiteral("posLinkNameRequired"));
    // The approver: the primary pairs only with a user allowed to manage terminals.
    const QString approver = username.trimmed();
    if (approver.isEmpty() || password.isEmpty()) return fail(QStringLiteral("posLoginRequired"));
    if (!ensureLocalDevice()) return fail(QStringLiteral("posLinkNoDevice"));
    if (!_primary) return fail(QStringLiteral("posLinkUnreachable"));
    _busy = true;
    setError({});
    Q_EMIT changed();
    const QString uuid = device()->uuid;
    // An empty uuid is passed as no value rather than as an empty string. The task is not awaited:
    // it runs on after submit() returns and reports through fail() or finished().
    pair(this, &client(), _provider, uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid), trimmed, _primary->host,
         approver, password);
}

// Static, with its parameters taken by value, because the screen can be destroyed while the
// request is pending: the coroutine keeps its own copies, and self turns null. The client is a
// plain pointer and has to outlive the request.
QCoro::Task<void> PosLinkConfirmState::pair(QPointer<PosLinkConfirmState> self, PosTerminalApiClient* client,
                                            QPointer<AppProvider> provider, std::optional<QString> uuid, QString name,
                                            QString host, QString username, QString password) {
    try {
        auto linking = client->link(uuid, name, host, username, password);
        const PosLinkOutcome outcome = co_await std::move(linking);
        if (!outcome.result) {
            if (self && self->_shown) self->fail(failureKey(outcome.failure));
            co_return;
        }
        const PosLinkResult& linked = *outcome.result;
        client->setDeviceToken(linked.token);
        // Gone meanwhile: the token stays stored, the row is left as it was.
        if (!self || !self->_shown) co_return;
        if (!provider || !provider->device()) throw std::runtime_error("the device row is gone");
        // The changes are made on a copy, and the stored row changes only through updateDevice().
        // If that returns false, the throw lands in the catch below and the screen shows
        // posLinkError.
        Device row = *provider->device();
        row.posTerminalMode = true;
        row.primaryHost = host;
        row.primaryDeviceId = linked.primaryDeviceId;
        row.primaryDeviceName = linked.companyName + QStringLiteral(" — ") + linked.shopName;
        if (!provider->databaseService().deviceHelper->updateDevice(row)) throw std::runtime_error("the device row could not be stored");
        if (!self || !self->_shown) co_return;
        self->_linked = true;  // stays busy: the restart dialog is the only way on
        Q_EMIT self->changed();
        Q_EMIT self->finished();
    } catch (const std::exception& e) {
        if (self && self->_shown) self->fail(QStringLiteral("posLinkError"), QString::fromUtf8(e.what()));
    }
}

void PosLinkConfirmState::closeApplication() {
    // Does nothing before a pairing has been stored, so a stray call cannot end the process.
    if (_linked) endProcess(0);
}

}  // namespace korvi
