#include "korvi_pos/ui_kit/delete_alert_state.h"

namespace korvi {

DeleteAlertState::DeleteAlertState(QObject* parent) : QObject(parent) {
    _closeTimer.setSingleShot(true);
    connect(&_closeTimer, &QTimer::timeout, this, [this] { closeWith(_result); });
}

void DeleteAlertState::setPhase(Phase phase) {
    if (phase == _phase) return;
    _phase = phase;
    Q_EMIT phaseChanged();
}

bool DeleteAlertState::begin() {
    if (_closed || _phase != Asking) return false;
    setPhase(Deleting);
    return true;
}

void DeleteAlertState::finish(bool deleted) {
    if (_closed || _phase != Deleting) return;
    _result = deleted;
    setPhase(deleted ? Succeeded : Failed);
    _closeTimer.start(kAnswerPauseMs);
}

void DeleteAlertState::fail() {
    if (_closed || _phase != Deleting) return;
    _result = false;
    setPhase(Failed);
    _closeTimer.start(kErrorPauseMs);
}

void DeleteAlertState::cancel() {
    if (_phase == Asking) closeWith(false);
}

void DeleteAlertState::reset() {
    _closeTimer.stop();
    _result = false;
    setPhase(Asking);
    if (!_closed) return;
    _closed = false;
    Q_EMIT closedChanged();
}

void DeleteAlertState::dismissed() {
    _closeTimer.stop();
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

QString DeleteAlertState::failedText(const QString& name) {
    return QStringLiteral("Unable to delete ") + quotedName(name) + QStringLiteral(". Please try again.");
}

}  // namespace korvi
