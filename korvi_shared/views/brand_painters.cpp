/*
 * Paints the spinner, the two orbit rings and the glow behind them from the values computed by the
 * brand geometry functions. A setter stores a changed value, calls update() to schedule a repaint
 * and then signals; paint() later reads the stored value and computes the shapes afresh, so
 * nothing is cached between frames.
 */
#include "korvi_shared/views/brand_painters.h"

#include "korvi_shared/views/brand_geometry.h"

#include <QLinearGradient>
#include <algorithm>
#include <QPainter>
#include <QRadialGradient>
#include <numbers>

namespace korvi {
namespace {
// The geometry gives angles in radians, while QPainter::rotate takes degrees.
constexpr double kRadToDeg = 180.0 / std::numbers::pi;
}

SpinnerPainter::SpinnerPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// A frame is drawn only when the value has moved.
void SpinnerPainter::setProgress(qreal v) {
    // qFuzzyCompare does not work when one value is 0, which is where progress starts, so both
    // sides are shifted by 1.
    if (qFuzzyCompare(1 + v, 1 + _progress)) return;
    _progress = v;
    update();
    Q_EMIT progressChanged();
}

void SpinnerPainter::setColor(const QColor& c) {
    if (c == _color) return;
    _color = c;
    update();
    Q_EMIT colorChanged();
}

void SpinnerPainter::paint(QPainter* painter) {
    const double side = std::min(width(), height());
    const SpinnerGeometry g = spinnerGeometry(side, _progress);
    painter->setRenderHint(QPainter::Antialiasing);
    // The origin moves to the item's centre before the rotation, so that the tilt of about -25
    // degrees turns orbit and planet together around that centre.
    painter->translate(width() / 2, height() / 2);
    painter->rotate(kSpinnerTilt * kRadToDeg);
    QColor orbit = _color;
    // Multiplied by the colour's own alpha, so a translucent colour fades the orbit too: alpha 0.5
    // gives 0.14.
    orbit.setAlphaF(g.orbitOpacity * _color.alphaF());
    painter->setPen(QPen(orbit, g.orbitStrokeWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(QPointF(0, 0), g.orbitRadiusX, g.orbitRadiusY);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_color);
    painter->drawEllipse(g.planet, g.planetRadius, g.planetRadius);
}

OrbitRingsPainter::OrbitRingsPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void OrbitRingsPainter::setProgress(qreal v) {
    if (qFuzzyCompare(1 + v, 1 + _progress)) return;
    _progress = v;
    update();
    Q_EMIT progressChanged();
}

void OrbitRingsPainter::setIntensity(qreal v) {
    if (qFuzzyCompare(v, _intensity)) return;
    _intensity = v;
    update();
    Q_EMIT intensityChanged();
}

void OrbitRingsPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    for (const OrbitRing& ring : orbitRings(QSizeF(width(), height()), _progress, _intensity)) {
        QColor amber(0xE3, 0xA2, 0x29);
        // The geometry scales opacity by an unbounded intensity, so it is brought into the range
        // setAlphaF accepts here.
        amber.setAlphaF(std::clamp(ring.opacity, 0.0, 1.0));
        // Each ring needs its own transform; without save and restore the second would be moved
        // and turned on top of the first.
        painter->save();
        painter->translate(ring.centre);
        painter->rotate(ring.angle * kRadToDeg);
        painter->setPen(QPen(amber, kOrbitRingStrokeWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(QPointF(0, 0), ring.radiusX, ring.radiusY);
        painter->restore();
    }
}

OrbitGlowPainter::OrbitGlowPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void OrbitGlowPainter::setIntensity(qreal v) {
    if (qFuzzyCompare(v, _intensity)) return;
    _intensity = v;
    update();
    Q_EMIT intensityChanged();
}

void OrbitGlowPainter::paint(QPainter* painter) {
    const QRectF area(0, 0, width(), height());
    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0, QColor(0x01, 0x15, 0x39));
    base.setColorAt(1, QColor(0x01, 0x08, 0x21));
    painter->fillRect(area, base);

    const OrbitGlow glow = orbitGlow(area.size(), _intensity);
    QRadialGradient radial(glow.centre, glow.radius);
    QColor clear = glow.colour;
    // The outer stop keeps the amber's red, green and blue and loses only its alpha, so the fade
    // does not shift in hue. Beyond the radius this clear stop continues and the base gradient
    // shows unchanged.
    clear.setAlpha(0);
    radial.setColorAt(0, glow.colour);
    radial.setColorAt(1, clear);
    painter->fillRect(area, radial);
}

}  // namespace korvi
