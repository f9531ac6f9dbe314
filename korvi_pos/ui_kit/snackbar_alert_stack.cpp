#include "korvi_pos/ui_kit/snackbar_alert_stack.h"

#include "korvi_shared/utils/bson_id.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QPointer>

namespace korvi {

int SnackbarModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_entries.size()); }

QVariant SnackbarModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size()) return {};
    const Entry& e = _entries[index.row()];
    switch (role) {
        case KeyRole: return e.key;
        case TitleRole: return e.data.title;
        case MessageRole: return e.data.message;
        case IsErrorRole: return e.isError;
        case IsSuccessRole: return e.isSuccess;
    }
    return {};
}

QHash<int, QByteArray> SnackbarModel::roleNames() const {
    return {{KeyRole, "key"}, {TitleRole, "title"}, {MessageRole, "message"}, {IsErrorRole, "isError"}, {IsSuccessRole, "isSuccess"}};
}

void SnackbarModel::add(const MessageData& data, bool isError, bool isSuccess) {
    const QString key = BsonId::generate();
    beginInsertRows({}, int(_entries.size()), int(_entries.size()));
    _entries.append({key, data, isError, isSuccess && !isError});
    endInsertRows();
    QPointer<SnackbarModel> self(this);
    QTimer::singleShot(kLifetimeMs, this, [self, key] {
        if (self) self->close(key);
    });
}

void SnackbarModel::close(const QString& key) {
    for (int i = 0; i < _entries.size(); ++i) {
        if (_entries[i].key == key) {
            beginRemoveRows({}, i, i);
            _entries.removeAt(i);
            endRemoveRows();
            return;
        }
    }
}

void SnackbarAlertStack::showAlert(const MessageData& data, bool isError) {
    if (!_model || !navigatorKey().hasContext()) return;
    _model->add(data, isError);
}

void SnackbarAlertStack::showSuccess(const MessageData& data) {
    if (!_model || !navigatorKey().hasContext()) return;
    _model->add(data, false, true);
}

}  // namespace korvi
