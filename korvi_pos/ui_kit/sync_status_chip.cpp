#include "korvi_pos/ui_kit/sync_status_chip.h"

#include <QMetaProperty>

namespace korvi {

namespace {
QPointer<QObject>& defaultService() {
    static QPointer<QObject> service;
    return service;
}
}  // namespace

SyncPill syncPill(const QString& status) {
    if (status == QLatin1String("offline"))
        return {true, QColor(0xB3, 0x26, 0x1E), QStringLiteral("cloudOff"), QStringLiteral("syncOfflineTitle"),
                QStringLiteral("syncOfflineBody")};
    if (status == QLatin1String("degraded"))
        return {true, QColor(0xF5, 0x9E, 0x0B), QStringLiteral("cloud"), QStringLiteral("syncDegradedTitle"),
                QStringLiteral("syncDegradedBody")};
    return {};
}

SyncStatusChipState::SyncStatusChipState(QObject* parent) : QObject(parent) { setService(defaultService()); }

void SyncStatusChipState::setDefaultService(QObject* service) { defaultService() = service; }

void SyncStatusChipState::setService(QObject* service) {
    if (_service) disconnect(_service, nullptr, this, nullptr);
    _service = service;
    if (service) {
        const QMetaObject* meta = service->metaObject();
        const int index = meta->indexOfProperty("status");
        if (index >= 0 && meta->property(index).hasNotifySignal())
            connect(service, meta->property(index).notifySignal(), this,
                    metaObject()->method(metaObject()->indexOfSlot("read()")));
    }
    read();
}

void SyncStatusChipState::read() {
    const QString status = _service ? _service->property("status").toString() : QString();
    const QString effective = status.isEmpty() ? QStringLiteral("connected") : status;
    const bool changed = effective != _status;
    _status = effective;
    _pill = syncPill(effective);
    if (changed) Q_EMIT statusChanged();
}

}  // namespace korvi
