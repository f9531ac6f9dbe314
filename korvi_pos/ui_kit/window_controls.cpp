#include "korvi_pos/ui_kit/window_controls.h"

#include <QMetaObject>
#include <QVariant>

namespace korvi {

WindowControls& WindowControls::instance() {
    static auto* controls = new WindowControls();
    return *controls;
}

void WindowControls::setFrame(QObject* frame) {
    if (_frame) disconnect(_frame, nullptr, this, nullptr);
    _frame = frame;
    if (frame && frame->metaObject()->indexOfSignal("stateChanged()") >= 0)
        connect(frame, SIGNAL(stateChanged()), this, SIGNAL(maximizedChanged()));
    Q_EMIT maximizedChanged();
}

bool WindowControls::maximized() const { return _frame && _frame->property("maximized").toBool(); }

void WindowControls::call(const char* method) {
    if (_frame) QMetaObject::invokeMethod(_frame, method);
}

void WindowControls::minimize() { call("minimize"); }
void WindowControls::toggleMaximize() { call("toggleMaximize"); }
void WindowControls::startMove() { call("startMove"); }
void WindowControls::startResize(int edges) {
    if (_frame) QMetaObject::invokeMethod(_frame, "startResize", Q_ARG(int, edges));
}

}  // namespace korvi
