/*
 * Lays out a storage failure message on an opaque background and keeps it above the rest of the
 * application. The constructor builds the display tree once, and show() refills it from the
 * message downwards, since the button's place depends on the message's height. Sizes and the
 * parent container are asked of the StoreHost, which may have no answer yet. With a loop given, a
 * tick listener attaches the container once the application exists and lifts it to the top again.
 */
#include "game/system/StorageNotice.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/Container.h"
#include "runtime/display/TextField.h"

namespace zemdo {
namespace {

double sizeOr(const std::function<double()>& fn, double fallback) {
    return fn ? fn() : fallback;
}

std::shared_ptr<const rt::BitmapPixels> solid(int w, int h, std::uint32_t rgb) {
    auto px = std::make_shared<rt::BitmapPixels>();
    // At least one pixel each way, so a display size of 0 still gives a valid picture.
    px->width = std::max(w, 1);
    px->height = std::max(h, 1);
    px->argb.assign(static_cast<std::size_t>(px->width) * static_cast<std::size_t>(px->height),
                    0xFF000000u | rgb);
    return px;
}

std::string fontHtml(const std::string& html) {
    return "<font size=\"" + std::to_string(StorageNotice::FONT_SIZE) + "\">" + html + "</font>";
}

std::string withLf(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// Attaches the container when it has another parent or none, else moves it to the last child
// index, which is drawn on top. Does nothing while the app is suspended or has no container.
void raiseIn(const std::shared_ptr<rt::Container>& mc, const StoreHost& host) {
    if (host.suspended && host.suspended()) return;
    std::shared_ptr<rt::Container> app = host.application ? host.application() : nullptr;
    if (!app) return;
    if (mc->parent() != app.get())
        app->addChild(mc);
    else
        app->setChildIndex(mc.get(), app->numChildren() - 1);
}

}  // namespace

StorageNotice::StorageNotice()
    : mc(std::make_shared<rt::Container>()),
      bitmap(std::make_shared<rt::Bitmap>()),
      textF(std::make_shared<rt::TextField>()),
      errBtn(std::make_shared<rt::Container>()),
      errBtnBitMap(std::make_shared<rt::Bitmap>()),
      errBtnText(std::make_shared<rt::TextField>()) {
    rt::TextFormat format;
    format.font = "_ゴシック";
    for (const auto& field : {textF, errBtnText}) {
        field->setMultiline(true);
        field->setWordWrap(true);
        field->setDefaultTextFormat(format);
    }
    // The label stays on its own lines, so its measured width can set the button's size.
    errBtnText->setWordWrap(false);
    // Clicks on the label are left to errBtn, which carries the listener.
    errBtnText->setMouseEnabled(false);
    errBtn->addChild(errBtnBitMap);
    errBtn->addChild(errBtnText);
    mc->addChild(bitmap);
    mc->addChild(textF);
    mc->addChild(errBtn);
    errBtn->setVisible(false);
}

StorageNotice::~StorageNotice() {
    // The listener captures this, and others may still hold the button through button().
    errBtn->removeEventListener(rt::PointerEventType::Click, this);
    if (auto* parent = mc->parent()) parent->removeChild(mc.get());
}

void StorageNotice::show(const std::string& errMSG, const std::string& btnMsg,
                         std::function<void()> func, const StoreHost& host, rt::EventLoop* loop) {
    if (errLastFunc) {
        errBtn->removeEventListener(rt::PointerEventType::Click, this);
        errLastFunc = nullptr;
    }
    shown_ = true;

    textF->setText("");
    textF->setHtmlText(fontHtml(errMSG));
    textF->setX(50);
    textF->setY(50);
    textF->setWidth(540);
    // Measured after the width is set, because wrapping at 540 decides how many lines there are.
    textF->setHeight(textF->textHeight() + 20);

    double dw = sizeOr(host.displayWidth, StoreHost::kDesignWidth);
    double dh = sizeOr(host.displayHeight, StoreHost::kDesignHeight);
    double sw = sizeOr(host.stageWidth, StoreHost::kDesignWidth);
    double sh = sizeOr(host.stageHeight, StoreHost::kDesignHeight);
    int w = static_cast<int>(std::lround(dw));
    int h = static_cast<int>(std::lround(dh));
    bitmap->setPicture("", w, h);
    bitmap->setPixels(solid(w, h, BACK_COLOR));

    // Centres the display area on the stage: a stage 800 wide and a display 640 wide give x = 80.
    mc->setX((sw - dw) / 2);
    mc->setY((sh - dh) / 2);
    if (auto app = host.application ? host.application() : nullptr) app->addChild(mc);

    if (!btnMsg.empty()) {
        errBtn->setVisible(true);
        errBtn->setX(100);
        errBtn->setY(textF->y() + textF->boxHeight());
        errBtnText->setHtmlText(fontHtml(btnMsg));
        errBtnText->setWidth(errBtnText->textWidth() + 20);
        errBtnText->setHeight(errBtnText->textHeight() + 20);
        errBtnBitMap->setPicture("", 1, 1);
        // One pixel is enough for a plain colour; the bitmap is then stretched to the label's box.
        errBtnBitMap->setPixels(solid(1, 1, BUTTON_COLOR));
        errBtnBitMap->setWidth(errBtnText->boxWidth());
        errBtnBitMap->setHeight(errBtnText->boxHeight());
        errLastFunc = std::move(func);
        errBtn->addEventListener(rt::PointerEventType::Click, this, [this](rt::PointerEvent&) {
            // Calls a copy, because the function may call show() again, which clears or replaces
            // errLastFunc while it is still running.
            if (auto fn = errLastFunc) fn();
        });
    } else {
        errBtn->setVisible(false);
    }

    if (loop) {
        // A weak pointer, so the listener does not keep the container alive; host is copied, as
        // the caller's reference may end before the next tick.
        std::weak_ptr<rt::Container> weak = mc;
        loop->addTickListener(std::weak_ptr<const void>(mc), [weak, host] {
            if (auto c = weak.lock()) raiseIn(c, host);
        });
    }
}

std::string StorageNotice::messageText() const {
    return withLf(textF->text());
}

std::string StorageNotice::buttonText() const {
    return withLf(errBtnText->text());
}

}  // namespace zemdo
