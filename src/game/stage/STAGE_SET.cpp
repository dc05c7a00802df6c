/*
 * Builds a stage set from one row of a constant table, so that sets differ by data and share this
 * code. The constructor takes the row's clips from the symbol; changeStep lets the base set up the
 * step and then applies the row's after-story changes; exits and entrances pick a figure by
 * verdict and count, put it in the base's fade slot and let the base run the fade. stageEvent
 * plays the row's event by eventCnt. Both counts go back to 0 at every step change, so sequences
 * restart there.
 */
#include "game/stage/STAGE_SET.h"

#include <stdexcept>

#include "game/Tables.h"
#include "game/lib/Tutility.h"

namespace zemdo {

namespace {

using S = STAGE_SET;
constexpr int ANY = 0;
constexpr int FORGIVE = Tables::JUDGE_YURUSU;
constexpr int GUILTY = Tables::JUDGE_BATSU;
constexpr int F1 = S::F1, F2 = S::F2, F3 = S::F3, F4 = S::F4, W = S::W, EXIT = S::EXIT;

// The family table: tag, extra clips, after-story beyond the base, exits (forgive, guilty),
// entrances (forgive, guilty), stage event.
const std::vector<S::Row> ROWS = {
    {"AIKAGI", 0, {}, {}, {}, {}, {}, S::EV_NONE},
    {"ANIME", S::X_F3 | S::X_F4, {}, {F2}, {F2}, {F3}, {F4}, S::EV_NONE},
    {"BUYUDEN", S::X_F3, {}, {F1}, {F1}, {F3}, {F3}, S::EV_NONE},
    {"CINDERELLA",
     S::X_F3 | S::X_W | S::X_E1,
     {{F2, ANY, false}, {F3, FORGIVE, true}},
     {W},
     {W},
     {W},
     {F2},
     S::EV_ALTERNATE},
    {"DAIHON", 0, {}, {}, {}, {}, {}, S::EV_NONE},
    {"DAMEO",
     S::X_F3 | S::X_F4 | S::X_E1,
     {{F2, ANY, false}, {F4, GUILTY, true}},
     {F3},
     {F3},
     {F2},
     {F3},
     S::EV_ALTERNATE},
    {"DELICACY", S::X_E1, {{F2, ANY, false}}, {F2}, {F2}, {F2}, {F2}, S::EV_ALTERNATE},
    {"ETO", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"FACE", S::X_F3, {}, {F3}, {F3}, {F3}, {F3}, S::EV_NONE},
    {"FORGET", S::X_W, {}, {W}, {W}, {W}, {W}, S::EV_NONE},
    {"GAKUWARI", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"GAP", S::X_F3, {}, {F3, F2}, {F3, F2}, {F3}, {F3}, S::EV_NONE},
    {"GOKON", S::X_F3 | S::X_F4, {{F3, GUILTY, true}}, {}, {}, {F4}, {F4}, S::EV_NONE},
    {"HIGH", S::X_F3 | S::X_E1, {{F3, ANY, true}}, {F1}, {F1}, {}, {}, S::EV_HIGH},
    {"IDOL", S::X_F3, {{F2, ANY, false}}, {}, {}, {F2}, {F3}, S::EV_NONE},
    {"ITAZURA", 0, {{F2, ANY, false}}, {}, {}, {F2}, {F2}, S::EV_NONE},
    {"IZON", S::X_W, {}, {F1}, {F1}, {W}, {W}, S::EV_NONE},
    {"KAJI", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"KAREPIPPI", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"KINENBI", S::X_F3, {}, {F3, F2}, {F3, F2}, {F3}, {F3}, S::EV_NONE},
    {"LOVE_LETTER", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"LYRIC", S::X_W, {}, {W}, {W, F2, F1}, {W}, {W}, S::EV_NONE},
    // The entrance also hides _shadow at once.
    {"MAZAKON", S::X_F3 | S::X_SHADOW, {}, {F2, F3}, {F2, F3}, {F3}, {F3}, S::EV_NONE},
    {"MINICAR", S::X_F3, {{F3, FORGIVE, true}}, {F3}, {F3}, {F3}, {F3}, S::EV_NONE},
    {"MOTETEKU", 0, {}, {}, {}, {}, {}, S::EV_NONE},
    {"NANDEMO", 0, {}, {}, {}, {}, {}, S::EV_NONE},
    {"NIOWASE",
     S::X_F3 | S::X_F4 | S::X_CAKE,
     {{F2, GUILTY, false}},
     {F2},
     {F1},
     {F2},
     {F3, F4},
     S::EV_NONE},
    {"NUKEGAKE", S::X_F3, {{F2, ANY, false}}, {F3}, {F3}, {F2, F3}, {F3, F2}, S::EV_NONE},
    {"PRESENT", 0, {{F2, ANY, false}}, {}, {}, {F2}, {F2}, S::EV_NONE},
    {"RABBIT", S::X_W, {{F2, ANY, false}}, {}, {}, {F2, W}, {F2, W}, S::EV_NONE},
    {"ROMEO", S::X_E1 | S::X_E2, {{F2, ANY, false}}, {}, {}, {F2}, {F2}, S::EV_ROMEO},
    {"SEISAN", 0, {}, {F2}, {F1}, {}, {}, S::EV_NONE},
    {"SEXY", S::X_F3, {}, {}, {}, {}, {}, S::EV_SEXY},
    {"SHOKAI", 0, {}, {}, {}, {}, {}, S::EV_NONE},
    {"SNOW", 0, {{F2, ANY, false}}, {}, {}, {F2}, {F2}, S::EV_NONE},
    {"SOKUBAKU", S::X_W, {}, {W}, {W}, {W}, {W}, S::EV_NONE},
    {"STALKER", 0, {{F2, ANY, false}}, {}, {}, {}, {}, S::EV_STALKER},
    // Exits and entrances by one shared count: STAGE_SURPRISE.
    {"SURPRISE", S::X_W | S::X_E1 | S::X_E2, {}, {}, {}, {}, {}, S::EV_SURPRISE},
    {"SURUSAGI", S::X_F3 | S::X_F4 | S::X_W, {}, {}, {}, {F3, F4, W}, {F3, F4, W}, S::EV_NONE},
    {"TARASHI",
     S::X_F3 | S::X_F4 | S::X_W | S::X_EXIT,
     {{EXIT, ANY, true}},
     {EXIT},
     {EXIT},
     {F3, W},
     {F4},
     S::EV_NONE},
    {"WAKARERU", 0, {}, {F2}, {F2}, {}, {}, S::EV_NONE},
    {"WARIKAN", S::X_W, {}, {W, F2}, {W, F2}, {W}, {W}, S::EV_NONE},
    {"XMAS", 0, {{F2, ANY, false}}, {}, {}, {F2}, {F2}, S::EV_NONE},
};

// Copies a placed clip into its slot and makes it inert.
std::shared_ptr<rt::Clip> inert(std::shared_ptr<rt::Clip> mc) {
    if (mc) Tutility::toEnabled(*mc, false);
    return mc;
}

}  // namespace

const std::vector<STAGE_SET::Row>& STAGE_SET::rows() {
    return ROWS;
}

// Returns a reference into ROWS, which a set keeps as spec for its whole life. A tag without a row
// throws, so no set is built on a missing row.
const STAGE_SET::Row& STAGE_SET::row(const std::string& tag) {
    for (const auto& r : ROWS)
        if (r.tag == tag) return r;
    throw std::invalid_argument("no stage set " + tag);
}

// The symbol name comes from r and not from spec, because the base is constructed before the
// member. spec is a reference: the row has to outlive the set, as the entries of ROWS do.
STAGE_SET::STAGE_SET(const Row& r) : STAGE_BASE("stage.STAGE_" + r.tag), spec(r) {
    const int x = spec.extras;
    kyaku1Scenario1MC = inert(child("_kyaku1Scenario1MC"));
    haikeiSotoMC = inert(child("_haikeiSotoMC"));
    kyaku1Scenario3MC = inert(child("_kyaku1Scenario3MC"));
    // Figure 2, and 4 if present, are children of the group here, so fading _exitMC takes both at
    // once. TARASHI has 1 + 2 + 4 + 128 = 135: figures 2 and 4 come from the group, figure 3 and
    // the waiter from the stage itself.
    if (x & X_EXIT) {
        exitMC = inert(child("_exitMC"));
        kyaku2Scenario3MC = inert(exitMC->child("_kyaku2Scenario3MC"));
        if (x & X_F4) kyaku4Scenario3MC = inert(exitMC->child("_kyaku4Scenario3MC"));
    } else {
        kyaku2Scenario3MC = inert(child("_kyaku2Scenario3MC"));
        if (x & X_F4) kyaku4Scenario3MC = inert(child("_kyaku4Scenario3MC"));
    }
    if (x & X_F3) kyaku3Scenario3MC = inert(child("_kyaku3Scenario3MC"));
    if (x & X_W) waiterMC = inert(child("_waiterMC"));
    if (x & X_E1) event1MC = inert(child("_event1MC"));
    if (x & X_E2) event2MC = inert(child("_event2MC"));
    if (x & X_SHADOW) shadow = inert(child("_shadow"));
    if (x & X_CAKE) cakeMC = inert(child("_cakeMC"));
    addKyaku1Event(inert(child("_kyaku1HitAreaMC")), inert(child("_kyaku1HukidasiMC")));
}

// Null for a clip the row did not place or for an unknown code; callers test for it.
std::shared_ptr<rt::DisplayObject> STAGE_SET::figure(int f) const {
    switch (f) {
        case F1:
            return kyaku1Scenario3MC;
        case F2:
            return kyaku2Scenario3MC;
        case F3:
            return kyaku3Scenario3MC;
        case F4:
            return kyaku4Scenario3MC;
        case W:
            return waiterMC;
        case EXIT:
            return exitMC;
        default:
            return nullptr;
    }
}

void STAGE_SET::changeStep(const std::string& _step, int _judge) {
    // The base goes first: it stores judgeState, which the loop below compares, and shows figures
    // 1 and 2, which a row may hide again.
    STAGE_BASE::changeStep(_step, _judge);
    const bool after = _step == "scenario_3";
    for (const auto* mc : {&event1MC, &event2MC})
        if (*mc) (*mc)->setVisible(false);
    for (const auto* mc : {&shadow, &cakeMC})
        if (*mc) (*mc)->setVisible(after);
    if (!after) return;
    // In CINDERELLA the ANY entry hides figure 2 for either verdict, and the FORGIVE entry shows
    // figure 3 when forgiven. TARASHI's EXIT entry brings back the group that an earlier exit fade
    // left hidden.
    for (const auto& a : spec.after)
        if (a.judge == ANY || a.judge == judgeState)
            if (auto mc = figure(a.figure)) mc->setVisible(a.shown);
}

std::shared_ptr<rt::DisplayObject> STAGE_SET::pick(const Fades& fades) {
    if (fades.empty()) return nullptr;
    if (fades.size() == 1) return figure(fades.front());
    // KINENBI's exits F3, F2 give F3 at count 0, F2 at count 1 and F2 from then on through back().
    // Exits and entrances share kyakuCnt, so for one verdict a row may list several figures in one
    // direction but not in both, or the two would advance each other; the present rows keep to
    // this.
    if (kyakuCnt < static_cast<int>(fades.size())) return figure(fades[kyakuCnt++]);
    return figure(fades.back());
}

void STAGE_SET::kyakuExit() {
    // A verdict other than GUILTY takes the forgive list.
    auto mc = pick(judgeState == GUILTY ? spec.exitGuilty : spec.exitForgive);
    // Leaving here matters: the slot may still hold the last call's figure, and the base would
    // fade that one again.
    if (!mc) return;
    kyakuExitMC = std::move(mc);
    STAGE_BASE::kyakuExit();
}

void STAGE_SET::kyakuEnter() {
    auto mc = pick(judgeState == GUILTY ? spec.enterGuilty : spec.enterForgive);
    if (!mc) return;
    // Stays hidden until changeStep enters scenario_3 again.
    if (shadow) shadow->setVisible(false);
    kyakuEnterMC = std::move(mc);
    STAGE_BASE::kyakuEnter();
}

// Returns true for every event, so the line's text does not wait. A row must place the clips its
// event uses (E1 for ALTERNATE, HIGH and ROMEO, also E2 for ROMEO, F3 for SEXY), since they are
// used without a null test.
bool STAGE_SET::stageEvent() {
    switch (spec.event) {
        case EV_ALTERNATE:
            // Counted first, so calls 1, 3 and 5 are odd and play EVENT1, while 2, 4 and 6 play
            // EVENT2.
            ++eventCnt;
            event1MC->setVisible(true);
            event1MC->gotoAndPlay(eventCnt % 2 == 1 ? "EVENT1" : "EVENT2");
            break;
        case EV_HIGH: {
            static constexpr double SCALE[] = {0.8, 0.9, 1.0};
            // Calls 1 to 3 take the scales 0.8, 0.9 and 1.0 from the array; call 4 keeps 1.0 and
            // plays EVENT4; from call 5 on nothing changes.
            if (eventCnt >= 4) break;
            ++eventCnt;
            if (eventCnt <= 3) {
                event1MC->setScaleX(SCALE[eventCnt - 1]);
                event1MC->setScaleY(SCALE[eventCnt - 1]);
            }
            event1MC->setVisible(true);
            event1MC->gotoAndPlay("EVENT" + std::to_string(eventCnt));
            break;
        }
        case EV_ROMEO:
            // The count stops at 2, so a third call leaves both clips as they are.
            if (eventCnt == 0) {
                event1MC->setVisible(true);
                event1MC->gotoAndPlay("EVENT1");
            } else if (eventCnt == 1) {
                event1MC->gotoAndPlay("EVENT2");
                event2MC->setVisible(true);
                event2MC->gotoAndPlay("EVENT1");
            } else {
                break;
            }
            ++eventCnt;
            break;
        case EV_SEXY:
            kyaku2Scenario3MC->setVisible(false);
            kyaku3Scenario3MC->setVisible(true);
            break;
        case EV_STALKER:
            // The STALKER row hides figure 2 when the after-story starts, so this is its first
            // appearance there.
            kyaku2Scenario3MC->setVisible(true);
            break;
        default:
            // EV_SURPRISE has no case because STAGE_SURPRISE overrides the whole method.
            break;
    }
    return true;
}

void STAGE_SET::_remove() {
    event1MC.reset();
    event2MC.reset();
    shadow.reset();
    cakeMC.reset();
    exitMC.reset();
    STAGE_BASE::_remove();
}

}  // namespace zemdo
