#pragma once
#include "korvi_shared/alerts/alert_stack.h"

#include <QAbstractListModel>
#include <QTimer>
#include <memory>

namespace korvi {

// The alert cards at the bottom right of the window: the newest on top of the stack, each
// removed after 3 seconds or when closed. Alerts raised before the root view exists are dropped.
class SnackbarModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { KeyRole = Qt::UserRole + 1, TitleRole, MessageRole, IsErrorRole, IsSuccessRole };
    static constexpr int kLifetimeMs = 3000;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void add(const MessageData& data, bool isError, bool isSuccess = false);
    Q_INVOKABLE void close(const QString& key);

private:
    struct Entry {
        QString key;
        MessageData data;
        bool isError = false;
        bool isSuccess = false;
    };
    QList<Entry> _entries;  // oldest first
};

class SnackbarAlertStack final : public AlertStack {
public:
    explicit SnackbarAlertStack(SnackbarModel* model) : _model(model) {}
    void showAlert(const MessageData& data, bool isError) override;
    void showSuccess(const MessageData& data) override;

private:
    SnackbarModel* _model;
};

}  // namespace korvi
