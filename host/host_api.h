#pragma once
// What the host program hands the application library: the main window (hidden until the
// application shows it), the window-frame plugin and the command-line arguments.
#include <QStringList>

class QQuickView;
class QObject;

struct KorviHostContext {
    int abiVersion = 1;
    QQuickView* view = nullptr;       // the main window with its engine
    QObject* windowFrame = nullptr;   // the built-in window-frame plugin
    QStringList arguments;            // UTF-8, without the program path, in order
    bool failureReported = false;     // set by the application when it has told the user why it did not start
};

// The application library's entry point. False when the root view cannot be made.
extern "C" bool korvi_app_main(KorviHostContext* context);
using KorviAppMain = bool (*)(KorviHostContext*);
