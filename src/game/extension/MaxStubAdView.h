#pragma once
// The desktop stub's dummy rectangle: a translucent black area of the scaled size with its
// title and unit id, named "MaxExtension_<width>x<height>" after the unscaled size.

#include <memory>
#include <string>

#include "runtime/display/Container.h"

namespace zemdo {

class MaxStubAdView : public rt::Container {
public:
    static std::shared_ptr<MaxStubAdView> create(const std::string& name,
                                                 const std::string& adUnitId, int width, int height,
                                                 double scale, const std::string& font);

    double adScale = 2;
    int adWidth = 0;
    int adHeight = 0;
    std::string titleText;
    std::string adUnitIdText;

    MaxStubAdView() = default;
};

}  // namespace zemdo
