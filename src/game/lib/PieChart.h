#pragma once
// Masks a disc-shaped clip down to a slice of a percentage, clockwise from a start angle (-90:
// twelve o'clock). The mask is a polygon of radius 1.5 times the disc's: the centre, the start
// point, a corner every 45 degrees and the end point, so its chords clear the disc's edge.

#include <memory>

namespace rt {
class Clip;
class Shape;
}  // namespace rt

namespace zemdo {

class PieChart {
public:
    // Starts empty (0 %): nothing of the clip shows.
    PieChart(int radius, std::shared_ptr<rt::Clip> clip);

    // Does nothing for the percentage already shown, whatever the angle.
    void setPer(int percent, int startAngle = -90);
    int per() const { return per_; }
    const std::shared_ptr<rt::Shape>& mask() const { return pieMask; }

private:
    void draw(int percent, int startAngle);

    std::shared_ptr<rt::Clip> pie;
    std::shared_ptr<rt::Shape> pieMask;
    int size;
    int per_ = 0;
};

}  // namespace zemdo
