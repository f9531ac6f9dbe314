/*
 * Checks the rectangle that dragging a window's edges gives for a pointer offset and a minimum
 * size.
 */
#include "host/plugins/window_plugins.h"

#include <gtest/gtest.h>

namespace korvi::host {
namespace {

TEST(WindowFrame, ResizedGeometryKeepsTheOppositeEdgesAndTheMinimum) {
    const QRect start(100, 100, 1200, 900);
    const QSize minimum(1000, 800);
    // Rectangles are x, y, width, height. In the left-and-top case the height would be 900 - 150 =
    // 750; held at 800, the top stops at 200 and the bottom stays at 1000.
    const struct { Qt::Edges edges; QPoint delta; QRect expected; } cases[] = {
        {Qt::RightEdge | Qt::BottomEdge, {50, 40}, {100, 100, 1250, 940}},
        {Qt::RightEdge | Qt::BottomEdge, {-500, -500}, {100, 100, 1000, 800}},   // held at the minimum
        {Qt::LeftEdge, {-30, 99}, {70, 100, 1230, 900}},
        {Qt::LeftEdge | Qt::TopEdge, {150, 150}, {250, 200, 1050, 800}},         // right and bottom stay
        {Qt::TopEdge, {0, -20}, {100, 80, 1200, 920}},
        {Qt::Edges(), {40, 40}, start},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowFramePlugin::resizedGeometry(start, c.edges, c.delta, minimum), c.expected);
}

}  // namespace
}  // namespace korvi::host
