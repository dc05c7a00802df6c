/*
 * Drives the transfer dialog: one instance, made at the first show, switches between the panels of
 * its clip and hands each request to the store with a callback. Taps arrive through the click
 * registry; a request shows the tushinchu mark and its result method takes it down again. The
 * stored value dataikou decides which panel opens, so a transfer that was sent and not cancelled
 * comes back with its savekey and rand_id. Callbacks hold the dialog weakly, so an answer that
 * comes after the dialog is gone does nothing.
 */
#include "game/system/DataIkouPop.h"

#include <cmath>

#include "game/system/DataIkouPopClip.h"
#include "game/system/MyClickManager.h"
#include "game/system/MySqlLite.h"
#include "game/system/OneSQL.h"
#include "game/system/StoredNumber.h"
#include "game/tamblet/core/Log.h"
#include "game/tamblet/utility/Str.h"
#include "runtime/device/Clipboard.h"
#include "runtime/display/Container.h"
#include "runtime/display/TextField.h"
#include "runtime/display/TextUtf8.h"
#include "runtime/platform/Platform.h"

// Sections: showing · taps · results

namespace zemdo {
namespace {

std::shared_ptr<DataIkouPop>& single() {
    static std::shared_ptr<DataIkouPop> pop;
    return pop;
}

// Held weakly, so the dialog never keeps the registry alive; once it has expired, registering and
// removing taps are skipped.
std::weak_ptr<MyClickManager>& registry() {
    static std::weak_ptr<MyClickManager> r;
    return r;
}

std::function<std::shared_ptr<DataIkouPopClip>()>& clipMaker() {
    static std::function<std::shared_ptr<DataIkouPopClip>()> make;
    return make;
}

// The host's size function may be unset; the design width then stands in, so centring still has a
// size to work with.
double displayWidth() {
    const auto& h = OneSQL::host();
    return h.displayWidth ? h.displayWidth() : StoreHost::kDesignWidth;
}

double displayHeight() {
    const auto& h = OneSQL::host();
    return h.displayHeight ? h.displayHeight() : StoreHost::kDesignHeight;
}

rt::Clipboard* clipboard() {
    return rt::Platform::available() ? rt::Platform::current().clipboard : nullptr;
}

std::shared_ptr<rt::Clip> sub(const std::shared_ptr<rt::Clip>& panel, const char* name) {
    return panel->child(name);
}

std::shared_ptr<rt::TextField> field(const std::shared_ptr<rt::Clip>& panel, const char* name) {
    return panel->child<rt::TextField>(name);
}

}  // namespace

// ---------------------------------------------------------------------------------- showing

void DataIkouPop::show() {
    auto& pop = single();
    // The constructor calls the maker unchecked, so a missing one has to be caught here. An
    // existing dialog no longer needs it.
    if (!pop && !clipMaker()) {
        Log::logError("DataIkouPop", "show() @ ダイアログの絵がありません。");
        return;
    }
    if (!pop) pop = std::make_shared<DataIkouPop>();
    pop->doShow();
}

void DataIkouPop::close() {
    if (auto& pop = single(); pop && pop->showFlg) pop->doClose();
}

bool DataIkouPop::isShown() {
    return single() && single()->showFlg;
}

std::shared_ptr<DataIkouPop> DataIkouPop::instance() {
    return single();
}

void DataIkouPop::setClickRegistry(std::weak_ptr<MyClickManager> r) {
    registry() = std::move(r);
}

void DataIkouPop::setClipMaker(std::function<std::shared_ptr<DataIkouPopClip>()> make) {
    clipMaker() = std::move(make);
}

void DataIkouPop::dispose() {
    if (showFlg) doClose();
    // Comes last because dropping the shared pointer may destroy this object. The comparison keeps
    // a dialog that is not the single one from clearing it.
    if (single().get() == this) single().reset();
}

// Needs a clip maker that is set and returns a clip. The mark is placed by its origin at the
// middle of the display, while panels are centred by their size in centre.
DataIkouPop::DataIkouPop() : BaseClass("DataIkouPop"), popMc(clipMaker()()) {
    popMc->embeddedFonts->setVisible(false);
    popMc->tushinchu->setX(displayWidth() / 2);
    popMc->tushinchu->setY(displayHeight() / 2);
}

DataIkouPop::~DataIkouPop() = default;

void DataIkouPop::doShow() {
    // A clip that has a parent is still showing with its taps registered, so it is only taken off
    // and added again on top. One that doClose took down has lost its taps and registers them
    // anew.
    if (auto* parent = popMc->parent())
        parent->removeChild(popMc.get());
    else
        registerTaps();
    showFlg = true;
    const auto& host = OneSQL::host();
    if (auto app = host.application ? host.application() : nullptr) app->addChild(popMc);

    auto so = store();
    // After a confirmed import the panels stay as they last were, so no new transfer is offered
    // before the restart.
    if (so && so->torikomiSaikidou) return;
    hidePanels();
    // A value of 1 means a sent transfer is still open: its stored key and id are shown again,
    // with the button to cancel it.
    if (so && StoredNumber::toInt("dataikou", so->data.get("dataikou")) == 1) {
        showSent(stored("savekey"), stored("rand_id"));
        sub(popMc->sousin2_in, "canBtn")->setVisible(true);
    } else {
        centre(popMc->top_in);
        popMc->top_in->setVisible(true);
    }
}

void DataIkouPop::doClose() {
    if (auto* parent = popMc->parent()) parent->removeChild(popMc.get());
    showFlg = false;
    // Counterpart of registerTaps; the next doShow finds no parent and registers again.
    if (auto r = registry().lock()) r->removeEventListenerAll(popMc);
}

void DataIkouPop::registerTaps() {
    auto r = registry().lock();
    if (!r) return;
    // The handlers stay in the registry, so they hold the dialog weakly and do nothing once it is
    // gone.
    std::weak_ptr<DataIkouPop> weak = weak_from_this();
    auto on = [&](const std::shared_ptr<rt::DisplayObject>& obj, void (DataIkouPop::*tap)()) {
        r->addEventListener(obj, [weak, tap](rt::PointerEvent&) {
            if (auto self = weak.lock()) ((*self).*tap)();
        });
    };
    const auto& m = *popMc;
    // The copy buttons sit one level deeper, inside send_ok_mc, and the paste buttons inside
    // input_mc, so both are looked up through these clips.
    auto sent = sub(m.sousin2_in, "send_ok_mc");
    auto input = sub(m.jusin_in, "input_mc");
    on(sub(m.top_in, "closeBtn"), &DataIkouPop::tapClose);
    on(sub(m.sousin_in, "closeBtn"), &DataIkouPop::tapClose);
    on(sub(m.jusin_in, "closeBtn"), &DataIkouPop::tapClose);
    on(sub(m.top_in, "okuruBtn"), &DataIkouPop::tapOkuru);
    on(sub(m.top_in, "torikomuBtn"), &DataIkouPop::tapTorikomu);
    on(sub(m.sousin_in, "sendBtn"), &DataIkouPop::tapSend);
    on(sub(m.sousin2_in, "canBtn"), &DataIkouPop::tapCancel);
    on(sub(sent, "copyBtn"), &DataIkouPop::tapCopy);
    on(sub(sent, "copyBtn2"), &DataIkouPop::tapCopy2);
    on(sub(input, "haritukeBtn"), &DataIkouPop::tapPaste);
    on(sub(input, "haritukeBtn2"), &DataIkouPop::tapPaste2);
    on(sub(m.jusin_in, "jusinBtn"), &DataIkouPop::tapJusin);
    on(sub(m.sousin2_in, "contactButton"), &DataIkouPop::tapContact);
}

// Each change of panel starts here, so the one made visible afterwards is the only one. It also
// ends the tushinchu mark.
void DataIkouPop::hidePanels() {
    for (const auto* p : {&popMc->top_in, &popMc->sousin_in, &popMc->sousin2_in, &popMc->jusin_in,
                          &popMc->jusin2_in})
        (*p)->setVisible(false);
    popMc->tushinchu->setVisible(false);
}

void DataIkouPop::centre(const std::shared_ptr<rt::Clip>& panel) const {
    // Truncation keeps the panel on whole coordinates: a display 640 wide and a panel 501 wide
    // give 320 - 250.5 = 69.5, so x is 69.
    panel->setX(std::trunc(displayWidth() / 2 - panel->width() / 2));
    panel->setY(std::trunc(displayHeight() / 2 - panel->height() / 2));
}

void DataIkouPop::showSent(const std::string& savekey, const std::string& rand_id) {
    centre(popMc->sousin2_in);
    popMc->sousin2_in->setVisible(true);
    auto sent = sub(popMc->sousin2_in, "send_ok_mc");
    field(sent, "rand_id_txt")->setText(rand_id);
    field(sent, "savekey_txt")->setText(savekey);
    // Clears the failure mark that an earlier cancel may have left on this panel.
    sub(popMc->sousin2_in, "ng_mc")->setVisible(false);
}

std::shared_ptr<BaseSharedObject> DataIkouPop::store() const {
    return MySqlLite::getInstance();
}

std::string DataIkouPop::stored(const char* key) const {
    auto so = store();
    if (!so) return {};
    const rt::Value& v = so->data.get(key);
    // A missing or null value becomes an empty string instead of the text form of undefined or
    // null.
    return (v.isUndefined() || v.isNull()) ? std::string() : v.toString();
}

// ------------------------------------------------------------------------------------- taps

void DataIkouPop::tapClose() {
    close();
}

void DataIkouPop::tapOkuru() {
    hidePanels();
    centre(popMc->sousin_in);
    popMc->sousin_in->setVisible(true);
    sub(popMc->sousin_in, "sendBtn")->setVisible(true);
    sub(popMc->sousin_in, "ng_mc")->setVisible(false);
}

void DataIkouPop::tapTorikomu() {
    hidePanels();
    centre(popMc->jusin_in);
    popMc->jusin_in->setVisible(true);
    for (const char* ng : {"ng_mc", "ng_mc2", "ng_mc3"})
        sub(popMc->jusin_in, ng)->setVisible(false);
    auto input = sub(popMc->jusin_in, "input_mc");
    field(input, "savekey_txt")->setText("");
    field(input, "rand_id_txt")->setText("");
}

void DataIkouPop::tapSend() {
    auto so = store();
    if (!so) return;
    popMc->tushinchu->setVisible(true);
    sub(popMc->sousin_in, "ng_mc")->setVisible(false);
    logInfo("tapSend() @ データ送信開始");
    // The old transfer is wiped and flushed before the request. If sending fails, dataikou stays 0
    // and the next show opens the start panel instead of an outdated key.
    so->data.set("dataikou", rt::Value(0));
    so->data.set("savekey", rt::Value(""));
    so->data.set("rand_id", rt::Value(""));
    so->flush();
    std::weak_ptr<DataIkouPop> weak = weak_from_this();
    so->sendSaveData([weak](int ok, const std::string& key, const std::string& id) {
        if (auto self = weak.lock()) self->send_res(ok, key, id);
    });
}

void DataIkouPop::tapCancel() {
    auto so = store();
    if (!so) return;
    popMc->tushinchu->setVisible(true);
    std::weak_ptr<DataIkouPop> weak = weak_from_this();
    // The key and id come from the store, not from the text fields, so cancelling also works for a
    // transfer sent in an earlier run.
    so->sendSaveCan(stored("savekey"), stored("rand_id"), [weak](int ok) {
        if (auto self = weak.lock()) self->cancel_res(ok);
    });
}

void DataIkouPop::tapCopy() {
    // Copies the stored key, not the field's text. The copyMC animation plays even when there is
    // no clipboard.
    if (auto* c = clipboard()) c->setText(stored("savekey"));
    sub(sub(popMc->sousin2_in, "send_ok_mc"), "copyMC")->gotoAndPlay(2);
}

void DataIkouPop::tapCopy2() {
    if (auto* c = clipboard()) c->setText(stored("rand_id"));
    sub(sub(popMc->sousin2_in, "send_ok_mc"), "copyMC2")->gotoAndPlay(2);
}

void DataIkouPop::tapPaste() {
    auto* c = clipboard();
    // Without a clipboard or without text on it, the field keeps what was typed.
    auto text = c ? c->text() : std::nullopt;
    if (text) field(sub(popMc->jusin_in, "input_mc"), "savekey_txt")->setText(*text);
}

void DataIkouPop::tapPaste2() {
    auto* c = clipboard();
    auto text = c ? c->text() : std::nullopt;
    if (text) field(sub(popMc->jusin_in, "input_mc"), "rand_id_txt")->setText(*text);
}

void DataIkouPop::tapJusin() {
    auto ng2 = sub(popMc->jusin_in, "ng_mc2");
    auto ng3 = sub(popMc->jusin_in, "ng_mc3");
    ng2->setVisible(false);
    ng3->setVisible(false);
    auto input = sub(popMc->jusin_in, "input_mc");
    std::string key = field(input, "savekey_txt")->text();
    std::string id = field(input, "rand_id_txt")->text();
    // Both marks are set before returning, so two empty fields show both errors at once.
    if (key.empty()) ng2->setVisible(true);
    if (id.empty()) ng3->setVisible(true);
    if (key.empty() || id.empty()) return;
    // Trimming follows the empty check; a field of blanks gets past that check and is caught by
    // the length test below.
    key = Str::trim(key);
    id = Str::trim(id);
    // Counts code points, not bytes: eight full-width characters take 24 bytes in UTF-8 but count
    // as 8.
    if (rt::utf8ToU32(key).size() != 8) ng2->setVisible(true);
    if (rt::utf8ToU32(id).size() != 4) ng3->setVisible(true);
    // The visible marks double as the result of the checks, which is why both are hidden at the
    // start of the tap.
    if (ng2->visible() || ng3->visible()) return;
    auto so = store();
    if (!so) return;
    sub(popMc->jusin_in, "ng_mc")->setVisible(false);
    popMc->tushinchu->setVisible(true);
    std::weak_ptr<DataIkouPop> weak = weak_from_this();
    so->getSaveData(key, id, [weak](int ok) {
        if (auto self = weak.lock()) self->receive_res(ok);
    });
}

void DataIkouPop::tapContact() {
    // The contact page needs a server-access component this app does not have.
    logInfo("tapContact() @ お問い合わせは開けません");
}

// ---------------------------------------------------------------------------------- results

void DataIkouPop::send_res(int ok_flg, const std::string& savekey, const std::string& rand_id) {
    logInfo("send_res() @ " + std::to_string(ok_flg));
    // Only 1 counts as sent, whereas cancel_res and receive_res take every value but 0 as success.
    if (ok_flg == 1) {
        hidePanels();
        showSent(savekey, rand_id);
        if (auto so = store()) {
            // Only the open-transfer mark is written here; the copy and cancel taps read savekey
            // and rand_id from the store, not from these arguments.
            so->data.set("dataikou", rt::Value(1));
            so->flush();
        }
    } else {
        popMc->tushinchu->setVisible(false);
        sub(popMc->sousin_in, "ng_mc")->setVisible(true);
    }
}

void DataIkouPop::cancel_res(int ok_flg) {
    // On failure the stored key, id and mark stay untouched, so the user can try to cancel again.
    if (ok_flg == 0) {
        popMc->tushinchu->setVisible(false);
        sub(popMc->sousin2_in, "ng_mc")->setVisible(true);
        return;
    }
    logInfo("cancel_res() @ 送信を取り消しました");
    if (auto so = store()) {
        // With dataikou back at 0, the next show opens the start panel.
        so->data.set("dataikou", rt::Value(0));
        so->data.set("savekey", rt::Value(""));
        so->flush();
    }
    hidePanels();
    centre(popMc->sousin_in);
    popMc->sousin_in->setVisible(true);
    sub(popMc->sousin_in, "ng_mc")->setVisible(false);
}

void DataIkouPop::receive_res(int ok_flg) {
    // The mark goes down for both outcomes; on failure the input panel stays open with the typed
    // values for another try.
    popMc->tushinchu->setVisible(false);
    if (ok_flg == 0) {
        sub(popMc->jusin_in, "ng_mc")->setVisible(true);
        return;
    }
    hidePanels();
    centre(popMc->jusin2_in);
    popMc->jusin2_in->setVisible(true);
}

}  // namespace zemdo
