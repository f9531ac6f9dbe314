/*
 * Turns a size and an animation value into radii, positions, angles and opacities, keeping no
 * state, so equal arguments give equal shapes.
 */
#include "korvi_shared/views/brand_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvi {

SpinnerGeometry spinnerGeometry(double size, double v) {
    const double w = size, h = size;
    const double angle = 2 * std::numbers::pi * v;
    SpinnerGeometry g;
    g.orbitRadiusX = 0.46 * w;
    g.orbitRadiusY = 0.24 * h;
    g.orbitStrokeWidth = 0.055 * w;
    g.orbitOpacity = 0.28;
    // Uses the same radii as the orbit, which keeps the planet on its line. For size 100 and v =
    // 0.25 the angle is a quarter turn and the planet sits at (0, 24).
    g.planet = QPointF(0.46 * w * std::cos(angle), 0.24 * h * std::sin(angle));
    g.planetRadius = 0.115 * w;
    return g;
}

std::array<OrbitRing, 2> orbitRings(QSizeF area, double v, double intensity) {
    const double w = area.width(), h = area.height();
    const QPointF centre(0.5 * w, 0.45 * h);
    const double turn = 2 * std::numbers::pi * v;
    // The inner ring turns the other way at 0.65 of the speed: at v = 0.25 the angles are 90 and
    // -58.5 degrees.
    return {OrbitRing{centre, 0.62 * w, 0.30 * h, turn, 0.26 * intensity},
            OrbitRing{centre, 0.40 * w, 0.17 * h, -0.65 * turn, 0.15 * intensity}};
}

OrbitGlow orbitGlow(QSizeF area, double intensity) {
    const double w = area.width(), h = area.height();
    QColor amber(0xE3, 0xA2, 0x29);
    amber.setAlphaF(std::clamp(0.20 * intensity, 0.0, 1.0));
    // 65 % of the half-width right of the centre, 75 % of the half-height above it.
    return {QPointF(w / 2 + 0.65 * w / 2, h / 2 - 0.75 * h / 2), 1.1 * std::min(w, h), amber};
}

}  // namespace korvi
