#pragma once
// The full-screen notice of a storage failure, drawn by code: an opaque pale background, a
// message and an optional button. One container for the run; a later notice replaces the text,
// background and button of the earlier one. Once shown it moves itself to the top of the
// application object on every tick, except while the app is suspended.

#include <functional>
#include <memory>
#include <string>

#include "game/system/StoreHost.h"

namespace rt {
class Bitmap;
class Container;
class EventLoop;
class TextField;
}  // namespace rt

namespace zemdo {

class StorageNotice {
public:
    static constexpr std::uint32_t BACK_COLOR = 0xFAFAD2;
    static constexpr std::uint32_t BUTTON_COLOR = 0x66CCFF;
    static constexpr int FONT_SIZE = 24;

    // Builds the parts, off the display.
    StorageNotice();
    ~StorageNotice();
    StorageNotice(const StorageNotice&) = delete;
    StorageNotice& operator=(const StorageNotice&) = delete;

    // errMSG is HTML text; an empty btnMsg hides the button. loop may be null (no raising).
    void show(const std::string& errMSG, const std::string& btnMsg, std::function<void()> func,
              const StoreHost& host, rt::EventLoop* loop);

    bool shown() const { return shown_; }
    const std::shared_ptr<rt::Container>& container() const { return mc; }
    const std::shared_ptr<rt::TextField>& messageField() const { return textF; }
    const std::shared_ptr<rt::Container>& button() const { return errBtn; }
    const std::shared_ptr<rt::TextField>& buttonLabel() const { return errBtnText; }
    const std::shared_ptr<rt::Bitmap>& background() const { return bitmap; }
    // The message and the button label as plain text (lines joined by LF).
    std::string messageText() const;
    std::string buttonText() const;

private:
    std::shared_ptr<rt::Container> mc;
    std::shared_ptr<rt::Bitmap> bitmap;
    std::shared_ptr<rt::TextField> textF;
    std::shared_ptr<rt::Container> errBtn;
    std::shared_ptr<rt::Bitmap> errBtnBitMap;
    std::shared_ptr<rt::TextField> errBtnText;
    std::function<void()> errLastFunc;
    bool shown_ = false;
};

}  // namespace zemdo
