#pragma once
// Vector drawing commands of a Shape, kept in order for the renderer.
//
// A fill runs from beginFill to endFill (or the next beginFill / clear); moveTo, lineTo and
// curveTo inside it form its outline, closed at the end; drawRect, drawCircle and drawEllipse
// add closed outlines and leave the pen on their first point (a rectangle's top left, an
// ellipse's rightmost point), where a following lineTo starts. Filled areas combine even-odd and
// are what the pointer hits; lines are drawn only. Curves are quadratic.
//
// Sections: commands · drawing · read-back

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/Geometry.h"

namespace rt {

class Graphics {
public:
    struct Command {
        enum class Op {
            LineStyle,
            BeginFill,
            EndFill,
            MoveTo,
            LineTo,
            CurveTo,
            Rect,
            Circle,
            Ellipse
        };
        Op op = Op::MoveTo;
        double x = 0, y = 0;           // end point; Rect/Ellipse: top-left; Circle: centre
        double cx = 0, cy = 0;         // CurveTo: control point
        double width = 0, height = 0;  // Rect/Ellipse
        double radius = 0;             // Circle
        double thickness = 0;          // LineStyle; negative: no line
        std::uint32_t color = 0;       // LineStyle, BeginFill: 0xRRGGBB
        double alpha = 1;              // LineStyle, BeginFill
    };

    // --- drawing
    void clear();
    void lineStyle(double thickness, std::uint32_t color = 0, double alpha = 1);
    void noLineStyle();
    void beginFill(std::uint32_t color, double alpha = 1);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double controlX, double controlY, double x, double y);
    void drawRect(double x, double y, double width, double height);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double width, double height);

    // --- read-back
    const std::vector<Command>& commands() const { return commands_; }
    // Everything drawn, lines widened by half their thickness; empty when nothing is drawn.
    Rect bounds() const;
    // True inside a filled area (even-odd within each fill).
    bool hitTestFill(Point p) const;

private:
    struct Outline {
        std::vector<Point> points;    // a closed polygon, or
        std::optional<Rect> ellipse;  // an exact ellipse in this box
    };
    struct Fill {
        std::vector<Outline> outlines;
    };
    void push(const Command& c) {
        commands_.push_back(c);
        dirty_ = true;
    }
    void rebuild() const;

    std::vector<Command> commands_;
    mutable bool dirty_ = true;
    mutable std::vector<Fill> fills_;
    mutable Rect bounds_;
};

}  // namespace rt
