/*
 * Lays out every part once for a given size and afterwards only changes texts and visibility,
 * which lets one view serve video after video. Each button carries its own outcome from creation,
 * and all of them meet in onButton, which hands that outcome to the current close callback. The
 * view does not take itself off the screen; whoever set the callback does that. The texts and
 * buttons exist only after build, so the setters must not be called before it.
 */
#include "game/extension/MaxStubVideoAdView.h"

#include "runtime/display/Shape.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

std::shared_ptr<rt::TextField> centredText(const std::string& text, double width, int size,
                                           const std::string& font, std::uint32_t color) {
    auto field = std::make_shared<rt::TextField>();
    rt::TextFormat format;
    format.font = font;
    format.size = size;
    format.color = color;
    format.align = rt::TextAlign::Center;
    field->setDefaultTextFormat(format);
    field->setWidth(width);
    // The field height follows the font size, 28 for size 20, and the layout below reads it back
    // to stack and centre texts.
    field->setHeight(size * 1.4);
    field->setMouseEnabled(false);
    field->setText(text);
    return field;
}

}  // namespace

std::shared_ptr<MaxStubVideoAdView> MaxStubVideoAdView::create(double width, double height,
                                                               const std::string& font) {
    auto view = std::make_shared<MaxStubVideoAdView>();
    view->build(width, height, font);
    return view;
}

void MaxStubVideoAdView::build(double w, double h, const std::string& font) {
    setName(NAME);
    // The background takes every press over the game while the view is up.
    auto back = std::make_shared<rt::Shape>();
    back->graphics().beginFill(0x202020, 0.95);
    back->graphics().drawRect(0, 0, w, h);
    back->graphics().endFill();
    // Added first, so the texts and buttons lie above it and stay reachable.
    addChild(back);

    adUnitId = centredText("AdUnitId: xxxxx", w, 20, font, 0xFFFFFF);
    adUnitId->setY(h / 2 - 100);
    title = centredText("xxxxx (VideoAd)", w, 20, font, 0xFFFFFF);
    // The title is placed upwards from the id line: at height 1120 the id is at 460 and the title,
    // 28 high, at 427, with 5 between them.
    title->setY(adUnitId->y() - 5 - title->height());
    addChild(title);
    addChild(adUnitId);

    xButton = makeButton(LABEL_X, 50, 50, 40, font, false, false);
    xButton->setX(w - 20 - 50);
    xButton->setY(20);
    closeButton = makeButton(LABEL_CLOSE, 250, 50, 26, font, false, false);
    closeButton->setX(w / 2 - 125);
    closeButton->setY(h / 2 + 50);
    rewardButton = makeButton(LABEL_REWARD, 250, 50, 26, font, true, false);
    // The pair is split around the middle with 20 between: at width 640 the reward button spans 60
    // to 310 and the cancel button 330 to 580. The close button spans 195 to 445 in the same row,
    // so it must not be visible together with them.
    rewardButton->setX(w / 2 - 10 - 250);
    rewardButton->setY(h / 2 + 50);
    cancelButton = makeButton(LABEL_CANCEL, 250, 50, 26, font, false, false);
    cancelButton->setX(w / 2 + 10);
    cancelButton->setY(h / 2 + 50);
    failButton = makeButton(LABEL_FAILED, 250, 50, 26, font, false, true);
    failButton->setX(w / 2 - 125);
    // One button height and a gap of 50 below the main row: at height 1120 that row is at 610 and
    // this button at 710.
    failButton->setY(h / 2 + 50 + 50 + 50);
    setUseCloseButton();
}

std::shared_ptr<rt::Container> MaxStubVideoAdView::makeButton(const std::string& label, double w,
                                                              double h, int size,
                                                              const std::string& font,
                                                              bool rewarded, bool failed) {
    auto btn = std::make_shared<rt::Container>();
    btn->setName(label);
    auto face = std::make_shared<rt::Shape>();
    face->graphics().lineStyle(2, 0xFFFFFF);
    face->graphics().beginFill(0x505050);
    face->graphics().drawRect(0, 0, w, h);
    face->graphics().endFill();
    btn->addChild(face);
    auto text = centredText(label, w, size, font, 0xFFFFFF);
    // Centres the text by its field height: 36.4 in a button 50 high gives y 6.8. A field taller
    // than the button, such as 56 for size 40, starts slightly above it at -3.
    text->setY((h - text->height()) / 2);
    btn->addChild(text);
    // The outcome is fixed per button here. A plain this is captured because the view owns its
    // buttons, and a shared pointer would keep the two alive through each other.
    btn->addEventListener(rt::PointerEventType::Press, this,
                          [this, rewarded, failed](auto&) { onButton(rewarded, failed); });
    addChild(btn);
    return btn;
}

void MaxStubVideoAdView::onButton(bool rewarded, bool failed) {
    // The callback is taken out before it runs, so a second press finds nothing to call and the
    // callback can itself install a new one for the next video without losing it on return.
    auto callback = std::move(closeCallback);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
    closeCallback = nullptr;
    if (callback) callback(rewarded, failed);
}

void MaxStubVideoAdView::setTitle(const std::string& name) {
    title->setText(name + " (VideoAd)");
}

void MaxStubVideoAdView::setAdUnitId(const std::string& id) {
    adUnitId->setText("AdUnitId: " + id);
}

void MaxStubVideoAdView::setUseCloseButton() {
    // The × and failure buttons are left alone in both modes and stay available. × reports (false,
    // false), the same as the close and cancel buttons, so it never earns a reward.
    closeButton->setVisible(true);
    rewardButton->setVisible(false);
    cancelButton->setVisible(false);
}

void MaxStubVideoAdView::setUseRewardAndCancelButton() {
    closeButton->setVisible(false);
    rewardButton->setVisible(true);
    cancelButton->setVisible(true);
}

std::string MaxStubVideoAdView::titleText() const {
    return title->text();
}

std::string MaxStubVideoAdView::adUnitIdText() const {
    return adUnitId->text();
}

std::shared_ptr<rt::Container> MaxStubVideoAdView::button(const std::string& label) const {
    // Hidden buttons are found too, so a result does not mean the button is on screen. The null
    // check covers a view whose parts are not built yet.
    for (const auto& b : {xButton, closeButton, rewardButton, cancelButton, failButton})
        if (b && b->name() == label) return b;
    return nullptr;
}

}  // namespace zemdo
