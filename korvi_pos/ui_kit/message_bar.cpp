#include "korvi_pos/ui_kit/message_bar.h"

#include <QPointer>

namespace korvi {

namespace {
QPointer<MessageBarModel>& rootBar() {
    static QPointer<MessageBarModel> bar;
    return bar;
}
}  // namespace

MessageBarModel* rootMessageBar() { return rootBar().data(); }
void setRootMessageBar(MessageBarModel* bar) { rootBar() = bar; }

MessageBarModel::MessageBarModel(QObject* parent) : QObject(parent) {
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &MessageBarModel::hide);
}

QColor MessageBarModel::defaultBackground(const QString& kind) {
    if (kind == QLatin1String("success")) return QColor(0x2E, 0x7D, 0x32);
    if (kind == QLatin1String("warning")) return QColor(0xEF, 0x6C, 0x00);
    if (kind == QLatin1String("error")) return QColor(0xC6, 0x28, 0x28);
    return QColor(0x32, 0x32, 0x32);
}

void MessageBarModel::show(const QString& text, const QString& kind, int durationMs, const QColor& background) {
    _text = text;
    _kind = kind;
    _background = background.isValid() ? background : defaultBackground(kind);
    _actionText.clear();
    _action = QJSValue();
    _shown = true;
    _timer.start(durationMs > 0 ? durationMs : kDefaultDurationMs);
    Q_EMIT changed();
}

void MessageBarModel::showWithAction(const QString& text, const QString& kind, const QString& actionText,
                                     const QJSValue& action, int durationMs) {
    show(text, kind, durationMs);
    if (!action.isCallable()) return;
    _actionText = actionText;
    _action = action;
    Q_EMIT changed();
}

void MessageBarModel::triggerAction() {
    if (!_shown || !_action.isCallable()) return;
    const QJSValue action = _action;  // hide() drops it; the call may show a new message
    hide();
    const QJSValue result = action.call();
    if (result.isError()) qWarning("message bar action failed: %s", qPrintable(result.toString()));
}

void MessageBarModel::hide() {
    _timer.stop();
    if (!_shown) return;
    _shown = false;
    _actionText.clear();
    _action = QJSValue();
    Q_EMIT changed();
}

}  // namespace korvi
