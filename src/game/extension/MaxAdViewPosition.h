/*
 * Offers a closed set of nine named screen anchors, each wrapping the lower-case text that
 * identifies it to the native side. Callers pick one of the constants, hand it on by reference,
 * and the text is read out where the native call is made.
 */
#pragma once
// The banner positions the plug-in accepts; getPosition is the text the native call receives.

#include <string>

namespace zemdo {

class MaxAdViewPosition {
public:
    static const MaxAdViewPosition TOP_LEFT;
    static const MaxAdViewPosition TOP_CENTER;
    static const MaxAdViewPosition TOP_RIGHT;
    static const MaxAdViewPosition CENTER_LEFT;
    static const MaxAdViewPosition CENTERED;
    static const MaxAdViewPosition CENTER_RIGHT;
    static const MaxAdViewPosition BOTTOM_LEFT;
    static const MaxAdViewPosition BOTTOM_CENTER;
    static const MaxAdViewPosition BOTTOM_RIGHT;

    const std::string& getPosition() const { return position_; }
    bool operator==(const MaxAdViewPosition& o) const { return position_ == o.position_; }

private:
    // Private, so code outside the class can copy a position but not build one from arbitrary
    // text.
    explicit MaxAdViewPosition(std::string position) : position_(std::move(position)) {}
    std::string position_;
};

// The constants are defined below the class because its type is still incomplete inside its own
// body.
inline const MaxAdViewPosition MaxAdViewPosition::TOP_LEFT{"top_left"};
inline const MaxAdViewPosition MaxAdViewPosition::TOP_CENTER{"top_center"};
inline const MaxAdViewPosition MaxAdViewPosition::TOP_RIGHT{"top_right"};
inline const MaxAdViewPosition MaxAdViewPosition::CENTER_LEFT{"center_left"};
inline const MaxAdViewPosition MaxAdViewPosition::CENTERED{"centered"};
inline const MaxAdViewPosition MaxAdViewPosition::CENTER_RIGHT{"center_right"};
inline const MaxAdViewPosition MaxAdViewPosition::BOTTOM_LEFT{"bottom_left"};
inline const MaxAdViewPosition MaxAdViewPosition::BOTTOM_CENTER{"bottom_center"};
inline const MaxAdViewPosition MaxAdViewPosition::BOTTOM_RIGHT{"bottom_right"};

}  // namespace zemdo
