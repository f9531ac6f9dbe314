#pragma once
// Where the brand views draw, as plain functions of their size and animation value, so that the
// painters stay thin and the numbers can be checked without a window.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <array>

namespace korvi {

inline constexpr double kSpinnerTilt = -0.44;       // radians
inline constexpr int kSpinnerPeriodMs = 1400;
inline constexpr double kSpinnerStillValue = 0.25;  // drawn when animations are switched off
inline constexpr int kOrbitPeriodMs = 48000;

struct SpinnerGeometry {
    double orbitRadiusX;  // around the square's centre, before the tilt
    double orbitRadiusY;
    double orbitStrokeWidth;
    double orbitOpacity;
    QPointF planet;       // relative to the centre, before the tilt
    double planetRadius;
};

// A spinner in a square of side `size` at animation value `v` (0..1).
SpinnerGeometry spinnerGeometry(double size, double v);

struct OrbitRing {
    QPointF centre;
    double radiusX;
    double radiusY;
    double angle;  // radians, clockwise on screen
    double opacity;
};

inline constexpr double kOrbitRingStrokeWidth = 1.2;

// The outer and the inner ring over an area at animation value `v` (0..1).
std::array<OrbitRing, 2> orbitRings(QSizeF area, double v, double intensity = 1.0);

struct OrbitGlow {
    QPointF centre;
    double radius;
    QColor colour;  // fading to transparent at the radius
};

OrbitGlow orbitGlow(QSizeF area, double intensity = 1.0);

}  // namespace korvi
