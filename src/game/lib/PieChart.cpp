/*
 * Shows a percentage of a clip by redrawing a polygon mask that lives inside that clip. The
 * constructor draws the empty slice that matches per_ at 0, and setPer redraws only when the
 * percentage changes.
 */
#include "game/lib/PieChart.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"

namespace zemdo {

PieChart::PieChart(int radius, std::shared_ptr<rt::Clip> clip)
    : pie(std::move(clip)), pieMask(std::make_shared<rt::Shape>()), size(radius) {
    if (!pie) throw std::invalid_argument("PieChart needs a clip");
    pie->addChild(pieMask);
    // The clip's own position, applied inside it: centred on the disc only at the parent's origin.
    pieMask->setX(pie->x());
    pieMask->setY(pie->y());
    draw(0, -90);
    pie->setMask(pieMask);
}

void PieChart::setPer(int percent, int startAngle) {
    if (percent == per_) return;
    per_ = percent;
    draw(percent, startAngle);
    pie->setMask(pieMask);
}

void PieChart::draw(int percent, int startAngle) {
    auto& g = pieMask->graphics();
    g.clear();
    const double r = std::trunc(1.5 * size);
    // Counts the full 45 degree corners before the end point. For 30 % from -90, 8 * 0.3 = 2.4
    // gives 2 corners, at -45 and 0, and the end point lies at 18 degrees.
    const int k = static_cast<int>(std::floor(std::abs(8.0 * percent / 100)));
    auto at = [r](double degrees) {
        const double rad = degrees * std::numbers::pi / 180;
        return rt::Point{r * std::cos(rad), r * std::sin(rad)};
    };
    g.beginFill(0x000000, 1);
    rt::Point p = at(startAngle);
    g.moveTo(p.x, p.y);
    for (int i = 1; i <= k; ++i) {
        p = at(startAngle + 45.0 * i);
        g.lineTo(p.x, p.y);
    }
    p = at(startAngle + 360.0 * percent / 100);
    g.lineTo(p.x, p.y);
    g.lineTo(0, 0);
    g.endFill();
}

}  // namespace zemdo
