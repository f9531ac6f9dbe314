#include "korvi_pos/ui_kit/alert_bell_model.h"
#include "korvi_shared/l10n/logic_text.h"

#include <QTimer>

namespace korvi {

namespace {
QPointer<AlertCenter>& defaultCenter() {
    static QPointer<AlertCenter> center;
    return center;
}

QString severityName(AlertSeverity s) {
    switch (s) {
    case AlertSeverity::critical: return QStringLiteral("critical");
    case AlertSeverity::warning: return QStringLiteral("warning");
    case AlertSeverity::info: break;
    }
    return QStringLiteral("info");
}
}  // namespace

QString bellBadgeText(int count) {
    if (count <= 0) return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QString bellSectionTitle(AlertType type) {
    switch (type) {
    case AlertType::expired: return logicText("expiredStock", QStringLiteral("Expired"));
    case AlertType::lowStock: return logicText("lowStock", QStringLiteral("Low stock"));
    case AlertType::expiring: break;
    case AlertType::notice: return logicText("alerts", QStringLiteral("Alerts"));
    }
    return logicText("expiringSoon", QStringLiteral("Expiring soon"));
}

QList<BellRow> bellRows(const std::vector<std::pair<AlertType, std::vector<AlertEntry>>>& grouped) {
    QList<BellRow> rows;
    for (AlertType type : {AlertType::notice, AlertType::expired, AlertType::lowStock, AlertType::expiring})
        for (const auto& [groupType, entries] : grouped) {
            if (groupType != type) continue;
            const QString section = bellSectionTitle(type);  // looked up once, not per alert
            for (const AlertEntry& e : entries)
                rows << BellRow{e.key, alertTypeName(e.type), severityName(e.severity), e.message, e.title.isEmpty() ? section : e.title};
        }
    return rows;
}

AlertBellModel::AlertBellModel(QObject* parent) : QAbstractListModel(parent) { setCenter(defaultCenter()); }

void AlertBellModel::setDefaultCenter(AlertCenter* center) { defaultCenter() = center; }

void AlertBellModel::setCenter(AlertCenter* center) {
    if (_center) disconnect(_center, nullptr, this, nullptr);
    _center = center;
    if (center) connect(center, &AlertCenter::changed, this, &AlertBellModel::reload);
    reload();
}

void AlertBellModel::reload() {
    beginResetModel();
    _rows = _center ? bellRows(_center->grouped()) : QList<BellRow>{};
    endResetModel();
    const int count = _center ? _center->count() : 0;
    if (count != _count) {
        _count = count;
        Q_EMIT countChanged();
    }
}

int AlertBellModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant AlertBellModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const BellRow& r = _rows[index.row()];
    switch (role) {
    case KeyRole: return r.key;
    case TypeRole: return r.type;
    case SeverityRole: return r.severity;
    case MessageRole: return r.message;
    case SectionRole: return r.section;
    default: return {};
    }
}

QHash<int, QByteArray> AlertBellModel::roleNames() const {
    return {{KeyRole, "key"}, {TypeRole, "type"}, {SeverityRole, "severity"}, {MessageRole, "message"}, {SectionRole, "section"}};
}

void AlertBellModel::setOpen(bool open) {
    if (open == _open) return;
    _open = open;
    Q_EMIT openChanged();
}

void AlertBellModel::toggle() {
    if (_center) QTimer::singleShot(0, _center, [center = _center] { if (center) center->recompute(); });
    setOpen(!_open);
}

void AlertBellModel::dismiss(const QString& key) {
    if (_center) _center->dismiss(key);
}

}  // namespace korvi
