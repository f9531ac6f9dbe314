#pragma once
// A screen's figures follow the database: every change notice of the watched tables restarts a
// 500 ms wait, and a refresh runs when it ends, so a burst of writes (a sale writes its row,
// lines, movements and entry) gives one refresh. The registrations go with the object.
#include "korvi_shared/database/database_listener.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace korvi {

class DebouncedRefresh : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 500;

    DebouncedRefresh(DatabaseListener& listener, const QStringList& tables, std::function<void()> refresh,
                     QObject* parent = nullptr);
    ~DebouncedRefresh() override;

    bool pending() const { return _timer.isActive(); }
    // How many table lists hold this object's action.
    int registrations() const { return int(_handles.size()); }

private:
    DatabaseListener& _listener;
    std::vector<std::pair<QString, DatabaseListener::UiCallbackHandle>> _handles;
    QTimer _timer;
};

}  // namespace korvi
