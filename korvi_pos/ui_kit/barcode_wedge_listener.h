#pragma once
// A keyboard-wedge scanner types its code as key presses ending in Enter. This collects the
// characters of released keys, starts a new code after a pause of more than 200 ms, and hands
// the code over when Enter is released.
#include <QObject>
#include <QString>

#include <functional>

namespace korvi {

class BarcodeWedgeListener : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kGapMs = 200;

    explicit BarcodeWedgeListener(QObject* parent = nullptr);

    // Listens to the key releases reaching `target` (a window or an item); the events go on.
    void attach(QObject* target);
    // One released key: its Qt key code and its text.
    void keyReleased(int key, const QString& text);
    // Milliseconds since any fixed point; tests step it by hand.
    void setClock(std::function<qint64()> clock) { _clock = std::move(clock); }
    const QString& pending() const { return _buffer; }

Q_SIGNALS:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString _buffer;
    qint64 _lastAt = 0;
    bool _any = false;
    std::function<qint64()> _clock;
};

}  // namespace korvi
