#pragma once
// The alert bell's panel: the active stock and expiry alerts of the alert centre as one flat,
// virtualised list whose rows carry their section (expired, low stock, expiring), and the
// bell's badge.
#include "korvi_shared/alerts/alert_center.h"

#include <QAbstractListModel>
#include <QPointer>

namespace korvi {

struct BellRow {
    QString key;
    QString type;      // "expired", "lowStock", "expiring"
    QString severity;  // "critical", "warning", "info"
    QString message;
    QString section;   // the section's title
};

// "" for no alerts, the count, or "99+" above 99.
QString bellBadgeText(int count);
QString bellSectionTitle(AlertType type);
// The rows in panel order: sections expired, low stock, expiring (empty ones left out), each in
// the order the centre lists them.
QList<BellRow> bellRows(const std::vector<std::pair<AlertType, std::vector<AlertEntry>>>& grouped);

class AlertBellModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY countChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
public:
    enum Roles { KeyRole = Qt::UserRole + 1, TypeRole, SeverityRole, MessageRole, SectionRole };

    explicit AlertBellModel(QObject* parent = nullptr);
    // The centre every bell reads (the start sequence sets it).
    static void setDefaultCenter(AlertCenter* center);
    void setCenter(AlertCenter* center);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return _count; }
    QString badgeText() const { return bellBadgeText(_count); }
    bool isOpen() const { return _open; }
    void setOpen(bool open);

    // The bell: a rebuild of the alerts is started (not waited for) and the panel toggles.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void dismiss(const QString& key);

Q_SIGNALS:
    void countChanged();
    void openChanged();

private:
    void reload();

    QPointer<AlertCenter> _center;
    QList<BellRow> _rows;
    int _count = 0;
    bool _open = false;
};

}  // namespace korvi
