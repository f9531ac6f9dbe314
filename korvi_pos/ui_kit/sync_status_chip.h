#pragma once
// What the sync chip shows for the cloud connection's status. The status service reports
// "connected", "degraded" or "offline"; without a service the connection counts as good.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvi {

struct SyncPill {
    bool visible = false;
    QColor color;
    QString icon;      // "cloud" or "cloudOff"
    QString titleKey;  // string-table keys of the pill/dialog title and the dialog's text
    QString bodyKey;
    bool operator==(const SyncPill&) const = default;
};
SyncPill syncPill(const QString& status);

class SyncStatusChipState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY statusChanged)
    Q_PROPERTY(QColor color READ color NOTIFY statusChanged)
    Q_PROPERTY(QString icon READ icon NOTIFY statusChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY statusChanged)
    Q_PROPERTY(QString bodyKey READ bodyKey NOTIFY statusChanged)
public:
    explicit SyncStatusChipState(QObject* parent = nullptr);

    // The status service: an object with a text property "status" and its notify signal.
    // Null: connected.
    void setService(QObject* service);
    static void setDefaultService(QObject* service);

    QString status() const { return _status; }
    bool visible() const { return _pill.visible; }
    QColor color() const { return _pill.color; }
    QString icon() const { return _pill.icon; }
    QString titleKey() const { return _pill.titleKey; }
    QString bodyKey() const { return _pill.bodyKey; }

Q_SIGNALS:
    void statusChanged();

private Q_SLOTS:
    void read();

private:

    QPointer<QObject> _service;
    QString _status = QStringLiteral("connected");
    SyncPill _pill;
};

}  // namespace korvi
