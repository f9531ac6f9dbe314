#include "korvi_pos/ui_kit/barcode_wedge_listener.h"

#include <QDateTime>
#include <QKeyEvent>

namespace korvi {

BarcodeWedgeListener::BarcodeWedgeListener(QObject* parent)
    : QObject(parent), _clock([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

void BarcodeWedgeListener::attach(QObject* target) {
    if (target) target->installEventFilter(this);
}

bool BarcodeWedgeListener::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) keyReleased(key->key(), key->text());
    }
    return QObject::eventFilter(watched, event);
}

void BarcodeWedgeListener::keyReleased(int key, const QString& text) {
    const qint64 now = _clock();
    // A person typing pauses; a scanner does not: an older run of keys is no part of this code.
    if (_any && now - _lastAt > kGapMs) _buffer.clear();
    _lastAt = now;
    _any = true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString code = _buffer;
        _buffer.clear();
        if (!code.isEmpty()) Q_EMIT scanned(code);
        return;
    }
    // Only printable characters: shift, arrows and other keys carry no text.
    for (const QChar c : text)
        if (c.isPrint()) _buffer.append(c);
}

}  // namespace korvi
