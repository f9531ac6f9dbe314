/*
 * Declares three Qt Quick items that draw with QPainter and expose their inputs as properties.
 * None of them has a timer: a picture changes when a property is set from outside, and the change
 * signals let QML bindings follow.
 */
#pragma once
// The painted parts of the brand views; the QML views (KorviSpinner, OrbitBackdrop) drive their
// animation value.
#include <QColor>
#include <QQuickPaintedItem>

namespace korvi {

// Draws in the largest centred square that fits the item, so a non-square item does not stretch
// the orbit.
class SpinnerPainter : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit SpinnerPainter(QQuickItem* parent = nullptr);
    qreal progress() const { return _progress; }
    void setProgress(qreal v);
    QColor color() const { return _color; }
    void setColor(const QColor& c);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void progressChanged();
    void colorChanged();

private:
    qreal _progress = 0;
    // Starts with the same navy as the theme's default primary colour but is a separate constant,
    // so a different theme colour has to be set through the property.
    QColor _color{0x01, 0x15, 0x39};
};

class OrbitRingsPainter : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qreal intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
public:
    explicit OrbitRingsPainter(QQuickItem* parent = nullptr);
    qreal progress() const { return _progress; }
    void setProgress(qreal v);
    qreal intensity() const { return _intensity; }
    void setIntensity(qreal v);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void progressChanged();
    void intensityChanged();

private:
    qreal _progress = 0;
    // A factor on the rings' opacity; 1 leaves them at 0.26 and 0.15, and 0 makes them invisible.
    qreal _intensity = 1;
};

// The still layers under the rings: the navy diagonal gradient and the amber glow.
class OrbitGlowPainter : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(qreal intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
public:
    explicit OrbitGlowPainter(QQuickItem* parent = nullptr);
    qreal intensity() const { return _intensity; }
    void setIntensity(qreal v);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void intensityChanged();

private:
    qreal _intensity = 1;
};

}  // namespace korvi
