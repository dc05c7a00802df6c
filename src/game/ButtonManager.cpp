// Sections: construction · registration · settings · removal · steps

#include "game/ButtonManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/EventLoop.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/ClipDef.h"

namespace zemdo {

namespace {

// The invisible picture of a hit area; a plain picture when the art lacks the symbol.
std::shared_ptr<rt::Bitmap> dummyPicture() {
    std::shared_ptr<rt::Bitmap> b;
    if (auto* r = rt::symbolResolver())
        b = std::dynamic_pointer_cast<rt::Bitmap>(r->instantiate("scrollDummyBmp"));
    // A picture without a size is replaced too, because regist() stretches the result to the
    // button's size.
    if (!b || b->nativeWidth() <= 0 || b->nativeHeight() <= 0)
        b = std::make_shared<rt::Bitmap>("scrollDummyBmp", 10, 10);
    b->setAlpha(0);  // still hit
    return b;
}

}  // namespace

// ------------------------------------------------------------------------------ construction

ButtonManager::ButtonManager(std::shared_ptr<MyClickManager> clickManager,
                             std::weak_ptr<SoundMaster> sound)
    : clicks_(std::move(clickManager)), sound_(std::move(sound)) {
    // The click manager is used without a null test later on, so it is refused here. The sound
    // master may vanish at any time; upStep() then just plays nothing.
    if (!clicks_) throw std::invalid_argument("ButtonManager needs the click manager");
}

double ButtonManager::now() const {
    auto* loop = rt::EventLoop::current();
    return loop ? loop->now() : 0;
}

// ------------------------------------------------------------------------------ registration

void ButtonManager::addEventListenerDownUp(const std::shared_ptr<rt::Clip>& buttonMC, Handler fn,
                                           double scale, int key) {
    regist(buttonMC, std::move(fn), scale, key, false);
}

void ButtonManager::addEventListenerDownUpLowerStandard(const std::shared_ptr<rt::Clip>& buttonMC,
                                                        Handler fn, double scale, int key) {
    regist(buttonMC, std::move(fn), scale, key, true);
}

void ButtonManager::regist(const std::shared_ptr<rt::Clip>& buttonMC, Handler fn, double scale,
                           int key, bool lower) {
    // Tested before anything changes, so a refused call leaves no half-registered button behind.
    if (!buttonMC || !fn) throw std::invalid_argument("ButtonManager: a button needs a handler");
    prune();
    // The bounds are read before the hit area becomes a child, so the new area cannot count
    // towards its own size.
    const double w = buttonMC->width();
    const double h = buttonMC->height();

    auto hit = std::make_shared<rt::Clip>();
    hit->setName("hitArea");
    auto pic = hit->addChild(dummyPicture());
    pic->setWidth(w);
    pic->setHeight(h);
    // The picture is centred across the button's origin. For a button of 200 by 80 it starts at
    // -100, -40; with the origin at the bottom it starts at -100, -80 and ends at y 0.
    pic->setX(-w / 2);
    pic->setY(lower ? -h : -h / 2);
    buttonMC->addChild(hit);
    // The clip and not the picture inside it must be the event's target, since the key is stored
    // for the clip.
    hit->setMouseChildren(false);

    // The handlers hold weak references only. The manager owns the registry that stores them, so a
    // strong one would close a ring and keep the manager alive for good. shared_from_this() needs
    // the manager to be held by a shared_ptr already.
    std::weak_ptr<rt::Clip> wh = hit;
    auto self = std::static_pointer_cast<ButtonManager>(shared_from_this());
    std::weak_ptr<ButtonManager> ws = self;
    clicks_->addEventListenerDownUp(
        hit,
        [ws, wh](rt::PointerEvent&) {
            if (auto s = ws.lock()) s->downStep(wh);
        },
        [ws, wh](rt::PointerEvent& e) {
            if (auto s = ws.lock()) s->upStep(wh, e);
        });
    clicks_->addEventListenerOut(hit, [ws, wh](rt::PointerEvent&) {
        if (auto s = ws.lock()) s->outStep(wh);
    });

    // The scale the button has now becomes its resting scale, to which each release or roll-out
    // returns it.
    hits_.push_back({hit, buttonMC, std::move(fn), scale, buttonMC->scaleX(), buttonMC->scaleY()});
    // Each call adds a hit entry, but a clip registered twice shares one button entry, with one
    // sound and one guard time.
    ButtonEntry* b = buttonEntry(buttonMC.get());
    if (!b) {
        buttons_.push_back({});
        b = &buttons_.back();
        b->buttonMC = buttonMC;
    }
    // Starts the guard at registration: a button registered at 1000 ignores a press at 1099 and
    // takes one at 1100. This keeps the tap that opened a screen from also hitting a button that
    // has just appeared under it.
    b->oldTapTime = now();
    b->oldTapChancelFlg = 0;
    // Copies the standard name as it is now, so a later setStandardSeStr() does not reach this
    // button. Registering a clip again also discards a sound set by changeSoundEfect().
    b->sound = standardSeStr;
    if (key != NO_KEY) clicks_->setKey(hit, key);
}

// The pointer leads into the vector and is valid only until an entry is added or erased.
ButtonManager::HitEntry* ButtonManager::hitEntry(const rt::DisplayObject* hitArea) {
    for (auto& h : hits_)
        if (h.hitArea.lock().get() == hitArea) return &h;
    return nullptr;
}

ButtonManager::ButtonEntry* ButtonManager::buttonEntry(const rt::DisplayObject* buttonMC) {
    for (auto& b : buttons_)
        if (b.buttonMC.lock().get() == buttonMC) return &b;
    return nullptr;
}

const ButtonManager::ButtonEntry* ButtonManager::buttonEntry(
    const rt::DisplayObject* buttonMC) const {
    for (const auto& b : buttons_)
        if (b.buttonMC.lock().get() == buttonMC) return &b;
    return nullptr;
}

// The maps never keep their objects alive: entries of discarded objects go.
void ButtonManager::prune() {
    std::erase_if(hits_, [](const HitEntry& h) { return h.hitArea.expired(); });
    std::erase_if(buttons_, [](const ButtonEntry& b) { return b.buttonMC.expired(); });
}

// ---------------------------------------------------------------------------------- settings

void ButtonManager::changeSoundEfect(const std::shared_ptr<rt::Clip>& buttonMC,
                                     std::optional<std::string> se) {
    if (auto* b = buttonEntry(buttonMC.get())) b->sound = se ? *se : standardSeStr;
}

double ButtonManager::getTimeSa(const std::shared_ptr<rt::Clip>& buttonMC) const {
    const ButtonEntry* b = buttonEntry(buttonMC.get());
    return b ? b->downTimeSa : 0;
}

std::shared_ptr<rt::Clip> ButtonManager::hitAreaOf(
    const std::shared_ptr<rt::Clip>& buttonMC) const {
    // New entries go to the back, so the search from the back finds the newest hit area first.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->buttonMC.lock() == buttonMC) return it->hitArea.lock();
    return nullptr;
}

// ----------------------------------------------------------------------------------- removal

void ButtonManager::removeEventListenerAll(const rt::DisplayObject& target) {
    // The entries are matched by walking up the parents from the hit area, so this has to run
    // while the buttons still hang below the target. The walk starts at the hit area's parent,
    // which makes the button itself a valid target too.
    clicks_->removeEventListenerAll(target);
    std::vector<const rt::DisplayObject*> gone;
    std::erase_if(hits_, [&](const HitEntry& h) {
        auto hit = h.hitArea.lock();
        if (!hit) return true;
        bool below = false;
        for (auto* p = hit->parent(); p && !below; p = p->parent()) below = p == &target;
        if (below) gone.push_back(h.buttonMC.lock().get());
        return below;
    });
    // The button entries know nothing of hit areas, so the second pass goes by the addresses
    // collected in the first; they are only compared, not followed.
    std::erase_if(buttons_, [&](const ButtonEntry& b) {
        auto obj = b.buttonMC.lock().get();
        return !obj || std::find(gone.begin(), gone.end(), obj) != gone.end();
    });
}

// ------------------------------------------------------------------------------------- steps

void ButtonManager::downStep(const std::weak_ptr<rt::Clip>& hitArea) {
    auto hit = hitArea.lock();
    HitEntry* h = hitEntry(hit.get());
    if (!h) return;
    auto btn = h->buttonMC.lock();
    ButtonEntry* b = buttonEntry(btn.get());
    if (!btn || !b) return;
    const double t = now();
    // A press that comes too soon only sets the flag, which the next release or roll-out clears
    // again without calling the handler. oldTapTime stays as it was, so rejected presses do not
    // lengthen the guard: after a press accepted at 1000 and one rejected at 1060, a press at 1100
    // counts.
    if (t - b->oldTapTime < GUARD_MS) {
        b->oldTapChancelFlg = 1;
        return;
    }
    // The hit area grows by the inverse of the button's shrinking and so keeps its size on screen:
    // 0.9 times 1/0.9 is 1. Otherwise a finger near the edge would roll out just by pressing. The
    // effect scale must not be 0.
    hit->setScaleX(1 / h->effectScale);
    hit->setScaleY(1 / h->effectScale);
    btn->setScaleX(h->stdScaleX * h->effectScale);
    btn->setScaleY(h->stdScaleY * h->effectScale);
    b->downTime = t;
    b->oldTapTime = t;
    b->downTimeSa = 0;
}

// Sets the stored scales instead of undoing a factor, so calling it twice does no harm.
void ButtonManager::restore(const HitEntry& h) const {
    if (auto hit = h.hitArea.lock()) {
        hit->setScaleX(1);
        hit->setScaleY(1);
    }
    if (auto btn = h.buttonMC.lock()) {
        btn->setScaleX(h.stdScaleX);
        btn->setScaleY(h.stdScaleY);
    }
}

void ButtonManager::upStep(const std::weak_ptr<rt::Clip>& hitArea, rt::PointerEvent& e) {
    HitEntry* h = hitEntry(hitArea.lock().get());
    if (!h) return;
    ButtonEntry* b = buttonEntry(h->buttonMC.lock().get());
    if (!b) return;
    if (b->oldTapChancelFlg == 1) {
        b->oldTapChancelFlg = 0;
        return;
    }
    // Comes before the handler, which therefore sees the button at rest and may change its scale
    // without having it overwritten.
    restore(*h);
    b->downTimeSa = now() - b->downTime;
    // Read again once the handler has returned, so a handler that changes or silences its own
    // button's sound is obeyed; one that tears the button down keeps the name it pressed.
    std::string se = b->sound;
    // The handler may register or remove buttons, which moves or erases the entries behind h and
    // b. What is needed afterwards is copied first, and the copied function stays alive while it
    // runs.
    std::weak_ptr<rt::Clip> button = h->buttonMC;
    Handler fn = h->function;
    fn(e);
    if (const ButtonEntry* after = buttonEntry(button.lock().get())) se = after->sound;
    if (!se.empty()) {
        if (auto s = sound_.lock()) s->playSE(se);
    }
}

void ButtonManager::outStep(const std::weak_ptr<rt::Clip>& hitArea) {
    HitEntry* h = hitEntry(hitArea.lock().get());
    if (!h) return;
    ButtonEntry* b = buttonEntry(h->buttonMC.lock().get());
    if (!b) return;
    if (b->oldTapChancelFlg == 1) {
        b->oldTapChancelFlg = 0;
        return;
    }
    // A roll-out cancels the tap: the button returns to rest with no handler and no sound, and its
    // measured tap length stays 0.
    restore(*h);
}

}  // namespace zemdo
