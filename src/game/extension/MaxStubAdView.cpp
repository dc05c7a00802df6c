/*
 * Builds the rectangle once, as a translucent back with two centred text lines over it, and leaves
 * position and later scaling to its owner. The sizes it stores are already multiplied by the
 * scale, and the drawing, the title text and the owner's placement all rely on them.
 */
#include "game/extension/MaxStubAdView.h"

#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

std::shared_ptr<rt::TextField> line(const std::string& text, double width, double y,
                                    const std::string& font) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = font;
    format.size = 24;
    format.color = 0xFFFFFF;
    format.align = rt::TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    field->setHeight(34);
    field->setY(y);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

std::shared_ptr<MaxStubAdView> MaxStubAdView::create(const std::string& name,
                                                     const std::string& adUnitId, int width,
                                                     int height, double scale,
                                                     const std::string& font) {
    auto view = std::make_shared<MaxStubAdView>();
    view->setName("MaxExtension_" + std::to_string(width) + "x" + std::to_string(height));
    view->adScale = scale;
    // The product is cut to whole pixels: 300 by 250 at scale 2 gives 600 by 500.
    view->adWidth = static_cast<int>(width * scale);
    view->adHeight = static_cast<int>(height * scale);
    auto back = std::make_shared<rt::Shape>();
    back->graphics().beginFill(0x000000, 0.6);
    back->graphics().drawRect(0, 0, view->adWidth, view->adHeight);
    back->graphics().endFill();
    view->addChild(back);
    view->titleText =
        name + " (" + std::to_string(view->adWidth) + "x" + std::to_string(view->adHeight) + ")";
    view->adUnitIdText = "AdUnitId: " + adUnitId;
    // The lines sit on either side of the middle. At height 500 the title, 34 high, covers 212 to
    // 246 and the id 254 to 288, which leaves a gap of 8.
    view->addChild(line(view->titleText, view->adWidth, view->adHeight / 2.0 - 38, font));
    view->addChild(line(view->adUnitIdText, view->adWidth, view->adHeight / 2.0 + 4, font));
    return view;
}

}  // namespace zemdo
