#include "korvi_pos/ui_kit/delete_alert_state.h"

#include "korvi_shared/alerts/alert_stack.h"

namespace korvi {

namespace {

// Passes every alert on and keeps the text of the last error one.
class RefusalListener final : public AlertStack {
public:
    explicit RefusalListener(std::shared_ptr<AlertStack> next) : _next(std::move(next)) {}
    void showAlert(const MessageData& data, bool isError) override {
        if (isError && !data.message.isEmpty()) lastError = data.message;
        if (_next) _next->showAlert(data, isError);
    }
    void showSuccess(const MessageData& data) override {
        if (_next) _next->showSuccess(data);
    }
    QString lastError;

private:
    std::shared_ptr<AlertStack> _next;
};

}  // namespace

DeleteAlertState::DeleteAlertState(QObject* parent) : QObject(parent) {
    _closeTimer.setSingleShot(true);
    connect(&_closeTimer, &QTimer::timeout, this, [this] { closeWith(_result); });
}

DeleteAlertState::~DeleteAlertState() { stopListening(); }

void DeleteAlertState::stopListening() {
    if (!_listening) return;
    // Put back only what this dialog put in place.
    if (AlertStack::shared() == _listening) AlertStack::install(_before);
    _listening.reset();
    _before.reset();
}

void DeleteAlertState::setPhase(Phase phase) {
    if (phase == _phase) return;
    _phase = phase;
    Q_EMIT phaseChanged();
}

bool DeleteAlertState::begin() {
    if (_closed || _phase != Asking) return false;
    stopListening();
    _before = AlertStack::shared();
    _listening = std::make_shared<RefusalListener>(_before);
    AlertStack::install(_listening);
    setPhase(Deleting);
    return true;
}

void DeleteAlertState::finish(bool deleted, const QString& reason) {
    if (_closed || _phase != Deleting) return;
    const auto* heard = static_cast<RefusalListener*>(_listening.get());
    _reason = deleted ? QString() : (!reason.isEmpty() ? reason : heard ? heard->lastError : QString());
    stopListening();
    _result = deleted;
    setPhase(deleted ? Succeeded : Failed);
    _closeTimer.start(kAnswerPauseMs);
}

void DeleteAlertState::fail() {
    if (_closed || _phase != Deleting) return;
    stopListening();
    _result = false;
    setPhase(Failed);
    _closeTimer.start(kErrorPauseMs);
}

void DeleteAlertState::cancel() {
    if (_phase == Asking) closeWith(false);
}

void DeleteAlertState::reset() {
    _closeTimer.stop();
    stopListening();
    _result = false;
    _reason.clear();
    setPhase(Asking);
    if (!_closed) return;
    _closed = false;
    Q_EMIT closedChanged();
}

void DeleteAlertState::dismissed() {
    _closeTimer.stop();
    stopListening();
    if (_closed) return;
    _closed = true;
    Q_EMIT closedChanged();
}

void DeleteAlertState::closeWith(bool result) {
    if (_closed) return;
    _closed = true;
    Q_EMIT closedChanged();
    Q_EMIT finished(result);
}

QString DeleteAlertState::headline(int phase) {
    switch (phase) {
    case Succeeded: return QStringLiteral("Successfully Deleted");
    case Failed: return QStringLiteral("Deletion Failed");
    default: return QStringLiteral("Delete Confirmation");
    }
}

QString DeleteAlertState::succeededText(const QString& name) {
    return quotedName(name) + QStringLiteral(" has been permanently deleted");
}

QString DeleteAlertState::failedText(const QString& name, const QString& reason) {
    return QStringLiteral("Unable to delete ") + quotedName(name) + QStringLiteral(". ") +
           (reason.isEmpty() ? QStringLiteral("Please try again.") : reason);
}

}  // namespace korvi
