#pragma once
#include <QObject>
#include <QString>

class QQuickView;

namespace korvi {

// Takes the data folder for this process, before anything reads or writes in it. When another
// running program holds the folder, says so on the console (in the user's language) and
// returns false: the caller ends without touching the database or the settings.
bool claimDataFolder();

// The message of a start refused because another program holds the data folder, as the small
// window shows it (QML: `alreadyRunning`). Closing it, by its button or by the window's own
// close, ends the program with exit code 1: it did not start.
class AlreadyRunningNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString message READ message CONSTANT)
public:
    AlreadyRunningNotice(QString message, QObject* parent = nullptr);

    QString message() const { return _message; }
    Q_INVOKABLE void quit();
    // The window's own close (a window manager's close button, Alt+F4) quits as the button does.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void dismissed();

private:
    QString _message;
};

// After claimDataFolder refused: the same message in a small window of the host's view, in the
// language the user chose, reading the settings without writing them. False when there is no
// screen to show it on (the offscreen and minimal platforms) or the view cannot load it; the
// console line is then all the user gets.
bool showAlreadyRunning(QQuickView* view, QObject* windowFrame);
// The window itself, on any platform (the tests look at it offscreen).
bool openAlreadyRunningNotice(QQuickView* view, QObject* windowFrame);

}  // namespace korvi
