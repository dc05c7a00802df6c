// Sections: set-up · per tick · sound switches · tutorial, hints · stage choice · progress ·
//           timings · sex · votes · free-view stock · helpers

#include "game/common/Pro.h"

#include <algorithm>
#include <cmath>

#include "game/common/PlayStates.h"
#include "game/system/AppLinks.h"
#include "game/system/MyHTTP.h"
#include "game/system/MySqlLite.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Timer.h"
#include "runtime/display/Clip.h"

namespace zemdo {

namespace {

constexpr std::string_view LOG_NAME = "Pro";

// Each key names a stored array indexed by stage number, so stage n sits at index n and slot 0
// belongs to no stage.
constexpr std::string_view STAGE_STAT_KEY = "stageStatArr";
constexpr std::string_view JUDGE_STAT_KEY = "judgeStatArr";
constexpr std::string_view TOHYO_STAT_KEY = "tohyoStatArr";
constexpr std::string_view HINT_KAIHO_KEY = "hintKaihoArr";
constexpr std::string_view ANSER_KAIHO_KEY = "anserKaihoArr";

// Turns the application's links into the small set used here. Most values are copied once; the
// display height is read afresh at each call.
Pro::Links linksOf(const AppLinks& app) {
    Pro::Links l;
    std::shared_ptr<MySqlLite> so = *app.so;
    // The lambdas share ownership of the store, so it lives at least as long as these links.
    if (so) {
        l.data = [so]() -> rt::Map& { return so->data; };
        l.flush = [so] { so->flush(); };
    } else {
        Log::logError(LOG_NAME, "Pro() @ ストアがありません。");
        // Without a store the values live in a map held by the lambda: they can be read back
        // during the run, but flush stays unset and nothing is saved.
        auto orphan = std::make_shared<rt::Map>();
        l.data = [orphan]() -> rt::Map& { return *orphan; };
    }
    l.domain = *app.domain;
    l.testMode = *app.testMode;
    l.stageHeight = AppLinks::stageHeight;
    l.displayHeightMax = *app.displayHeightMax;
    l.displayHeight = [height = app.displayHeight] { return *height; };
    return l;
}

// Both fields have to agree; a request that completed with another as_stat still counts as failed.
bool completed(const rt::Map& res) {
    return res.get("as_stat").toInt() == 1 && res.get("http_stat").toString() == "complete";
}

// " (why)" for the log line of a failed request: the form client's cause, else the result.
std::string failureCause(const MyHTTP& http, const rt::Map& res) {
    if (!http.lastError().empty()) return " (" + http.lastError() + ")";
    return " (as_stat " + res.get("as_stat").toString() + ", http_stat " +
           res.get("http_stat").toString() + ")";
}

}  // namespace

// ------------------------------------------------------------------------------ set-up

Pro::Pro(const AppLinks& app) : Pro(linksOf(app)) {}

// The arrays have one slot more than there are stages so that a stage number is the index. Their
// size comes from SAVE_STAGE_MAX, which therefore has to be declared before them. A current event
// loop must exist.
Pro::Pro(Links links)
    : links_(std::move(links)),
      SAVE_STAGE_MAX(STAGE_MAX),
      STAGE_STAT_ARR(static_cast<std::size_t>(SAVE_STAGE_MAX) + 1),
      JUDGE_STAT_ARR(STAGE_STAT_ARR.size()),
      TOHYO_STAT_ARR(STAGE_STAT_ARR.size()),
      HINT_KAIHO_ARR(STAGE_STAT_ARR.size()),
      ANSER_KAIHO_ARR(STAGE_STAT_ARR.size()) {
    rt::EventLoop& loop = *rt::EventLoop::current();
    myHTTP = std::make_unique<MyHTTP>(links_.domain);
    myHTTP->setRootDir(std::string(ROOT_DIR));
    voteRetryTimer = std::make_unique<rt::Timer>(loop, VOTE_RETRY_MS);
    voteRetryTimer->onTimer = [this] { pump(); };
    // Asks for the vote counts without a caller to notify. The client and the retry timer are made
    // first because the request uses the one and pump, run after its answer, may need the other.
    getStatistics();
    updatePopFlg = false;
    // Keeps the distance from loop time to wall time, which nowWallMs adds back. With wall 1000000
    // and loop 400 it is 999600, so loop 900 reads as 1000100.
    startUpDataObj = loop.wallMs() - loop.now();
    // Weakly owned: the loop drops the listener once the play data are gone.
    loop.addTickListener(std::weak_ptr<const void>(tickOwner_), [this] { _loop(); });
}

Pro::~Pro() = default;

// Writes the defaults when "ini" is still 0, then loads the single values into memory. The
// per-stage arrays are only created empty here; addToPlayData fills and loads them.
void Pro::createPlayData() {
    if (readInt("ini") == 0) {
        write("ini", 1);
        write("soundBgmFlg", 1);
        write("soundSeFlg", 1);
        // In these test modes the flag starts at 100, so getReviewTiming, which needs 0, stays
        // false.
        write("reviewFlg", links_.testMode > 0 || links_.testMode == -1 ? 100 : 0);
        write("allClearEffectFlg", 0);
        write("tutorial", TUTORIAL_1);
        write("lastStageNo", 0);
        write("tapEffectFlg", 1);
        write("updateUserFlg", 1);
        write("sexState", SEX_NONE);
        write("lastStageMax", SAVE_STAGE_MAX);
        for (std::string_view key :
             {STAGE_STAT_KEY, JUDGE_STAT_KEY, TOHYO_STAT_KEY, HINT_KAIHO_KEY, ANSER_KAIHO_KEY})
            write(key, rt::Array{});
        write("afterFreeStock", FREE_AFTER_MAX);
        // A time of 0 means that no recovery wait is running.
        write("afterFreeLastTime", 0.0);
        flush();
    }
    tutorialFlg = readInt("tutorial");
    lastStageNo = readInt("lastStageNo");
    soundBgmFlg = readInt("soundBgmFlg");
    soundSeFlg = readInt("soundSeFlg");
    reviewFlg = readInt("reviewFlg");
    allClearEffectFlg = readInt("allClearEffectFlg");
    if (int v = readInt("updateUserFlg"); v != 0) {
        updateUserFlg = v;
    } else {
        updateUserFlg = 0;
        write("updateUserFlg", 0);
        changed();
    }
    if (int v = readInt("sexState"); v != 0) {
        sexState = v;
    } else {
        sexState = SEX_NONE;
        write("sexState", SEX_NONE);
        changed();
    }
    if (int v = readInt("afterFreeStock"); v != 0) {
        afterFreeStock = v;
        afterFreeLastTime =
            StoredNumber::toNumber("afterFreeLastTime", data().get("afterFreeLastTime"), 0);
    } else {
        afterFreeStock = FREE_AFTER_MAX;
        afterFreeLastTime = 0;
        write("afterFreeStock", FREE_AFTER_MAX);
        write("afterFreeLastTime", 0.0);
        changed();
    }
    // The stored flags are passed on last, once both have been read, so the sound follows the
    // player's saved choice from the start.
    applySoundSwitch(links_.musicSwitch, soundBgmFlg);
    applySoundSwitch(links_.effectSwitch, soundSeFlg);
}

// Fills the stored arrays for stages that have no entry yet, copies them all into memory and then
// opens new stages if the stage count has grown.
void Pro::addToPlayData() {
    // s is the first stage to fill. This start value lies past the last stage, so the fill loop
    // does nothing unless a case below lowers it.
    int s = STAGE_MAX + 1;
    const bool firstFill = readInt("iniStage") == 0;
    if (firstFill) {
        s = 1;
        write("iniStage", 1);
    } else if (SAVE_STAGE_MAX > readInt("lastStageMax")) {
        // Only the added stages are filled: with 30 stored and 40 now, s is 31 and stages 1 to 30
        // keep their progress.
        s = readInt("lastStageMax") + 1;
        write("lastStageMax", SAVE_STAGE_MAX);
        isUpdate = true;
    }
    // A missing vote array is created for all stages, whether or not new stages are being filled.
    if (const rt::Value& v = data().get(TOHYO_STAT_KEY); v.isUndefined() || v.isNull()) {
        rt::Array votes;
        for (int n = 0; n <= SAVE_STAGE_MAX; ++n) votes.push(0);
        write(TOHYO_STAT_KEY, std::move(votes));
        changed();
    }
    // The lower bound keeps a negative stored maximum from turning into a huge index.
    for (int n = std::max(s, 1); n <= SAVE_STAGE_MAX; ++n) {
        const auto i = static_cast<std::size_t>(n);
        storeArray(HINT_KAIHO_KEY)[i] = 0;
        storeArray(ANSER_KAIHO_KEY)[i] = 0;
        storeArray(STAGE_STAT_KEY)[i] = PlayStates::STEP_MIKAIHO;
        storeArray(JUDGE_STAT_KEY)[i] = PlayStates::JUDGE_NONE;
        storeArray(TOHYO_STAT_KEY)[i] = 0;
    }
    if (firstFill) {
        // Stage 1 starts playable. Test modes 2 and -1 also skip the tutorial and make stages 2
        // and 3 playable.
        storeArray(STAGE_STAT_KEY)[1] = PlayStates::STEP_TAIKI;
        if (links_.testMode == 2 || links_.testMode == -1) {
            tutorialFlg = TUTORIAL_END;
            write("tutorial", TUTORIAL_END);
            storeArray(STAGE_STAT_KEY)[2] = PlayStates::STEP_TAIKI;
            storeArray(STAGE_STAT_KEY)[3] = PlayStates::STEP_TAIKI;
        }
    }
    // From here the memory arrays hold the current progress, and writeBackArrays copies them over
    // the stored ones.
    for (int n = 1; n <= SAVE_STAGE_MAX; ++n) {
        const auto i = static_cast<std::size_t>(n);
        STAGE_STAT_ARR[i] = StoredNumber::toInt(STAGE_STAT_KEY, storeArray(STAGE_STAT_KEY).get(i));
        JUDGE_STAT_ARR[i] = StoredNumber::toInt(JUDGE_STAT_KEY, storeArray(JUDGE_STAT_KEY).get(i));
        TOHYO_STAT_ARR[i] = StoredNumber::toInt(TOHYO_STAT_KEY, storeArray(TOHYO_STAT_KEY).get(i));
        HINT_KAIHO_ARR[i] = StoredNumber::toInt(HINT_KAIHO_KEY, storeArray(HINT_KAIHO_KEY).get(i));
        ANSER_KAIHO_ARR[i] =
            StoredNumber::toInt(ANSER_KAIHO_KEY, storeArray(ANSER_KAIHO_KEY).get(i));
    }
    // Set only after the copy, because it lets writeBackArrays overwrite the store.
    iniStageFlg = 1;
    // Added stages are opened only after the tutorial; until it ends, isUpdate stays set.
    if (isUpdate && tutorialFlg == TUTORIAL_END) {
        newStageKaiho();
        changed();
        isUpdate = false;
    }
}

// ------------------------------------------------------------------------------ per tick

void Pro::_loop() {
    // However many changes a tick brings, they are saved by one flush on the next pass.
    if (soFlushFlg == 0) return;
    flushNow();
}

void Pro::flushNow() {
    flush();
    soFlushFlg = 0;
}

void Pro::changed() {
    // Brings the stored arrays up to date before asking for the flush, which _loop does later.
    writeBackArrays();
    soFlushFlg = 1;
}

void Pro::writeBackArrays() {
    // Before the fill the memory arrays are empty: copying them would wipe the stored progress.
    if (iniStageFlg == 0) return;
    // Slot 0 is left alone, as no stage uses it.
    for (int n = 1; n <= SAVE_STAGE_MAX; ++n) {
        const auto i = static_cast<std::size_t>(n);
        storeArray(STAGE_STAT_KEY)[i] = STAGE_STAT_ARR[i];
        storeArray(JUDGE_STAT_KEY)[i] = JUDGE_STAT_ARR[i];
        storeArray(TOHYO_STAT_KEY)[i] = TOHYO_STAT_ARR[i];
        storeArray(HINT_KAIHO_KEY)[i] = HINT_KAIHO_ARR[i];
        storeArray(ANSER_KAIHO_KEY)[i] = ANSER_KAIHO_ARR[i];
    }
}

// ------------------------------------------------------------------------------ sound switches

void Pro::changeSoundBgmFlg(rt::Clip& mc) {
    // Only 0 and 1 are swapped; another value stays as it is, and applySoundSwitch then leaves the
    // sound alone.
    if (soundBgmFlg == 1)
        soundBgmFlg = 0;
    else if (soundBgmFlg == 0)
        soundBgmFlg = 1;
    write("soundBgmFlg", soundBgmFlg);
    // Saved at once instead of on the next tick.
    flush();
    changeSoundBgmMC(mc);
    applySoundSwitch(links_.musicSwitch, soundBgmFlg);
}

void Pro::changeSoundSeFlg(rt::Clip& mc) {
    if (soundSeFlg == 1)
        soundSeFlg = 0;
    else if (soundSeFlg == 0)
        soundSeFlg = 1;
    write("soundSeFlg", soundSeFlg);
    flush();
    changeSoundSeMC(mc);
    applySoundSwitch(links_.effectSwitch, soundSeFlg);
}

void Pro::changeSoundBgmMC(rt::Clip& mc) const {
    // Frame 1 shows the switch as on, frame 2 as off.
    mc.gotoAndStop(soundBgmFlg > 0 ? 1 : 2);
}

void Pro::changeSoundSeMC(rt::Clip& mc) const {
    mc.gotoAndStop(soundSeFlg > 0 ? 1 : 2);
}

void Pro::applySoundSwitch(const std::function<void(bool)>& sw, int flg) const {
    // An unset switch, or a flag other than 0 or 1, leaves the sound unchanged.
    if (!sw || (flg != 0 && flg != 1)) return;
    sw(flg == 1);
}

// ------------------------------------------------------------------------------ tutorial, hints

void Pro::tutorialEnd() {
    // Moves the tutorial on by one step per call: the first opens stage 2, the second opens stages
    // 3 to 5 and ends it. Stages that are already open keep their state, since changeStageStat
    // does not go back.
    if (tutorialFlg == TUTORIAL_END) return;
    if (tutorialFlg == TUTORIAL_1) {
        tutorialFlg = TUTORIAL_2;
        changeStageStat(2, PlayStates::STEP_KAIHO_TAIKI);
    } else if (tutorialFlg == TUTORIAL_2) {
        tutorialFlg = TUTORIAL_END;
        for (int n : {3, 4, 5}) changeStageStat(n, PlayStates::STEP_KAIHO_TAIKI);
    }
    write("tutorial", tutorialFlg);
    changed();
}

void Pro::setHintKaihoFlg(int n) {
    // A hint already opened returns here, so its event is sent once per stage.
    if (!validStage(n) || HINT_KAIHO_ARR[static_cast<std::size_t>(n)] == 1) return;
    HINT_KAIHO_ARR[static_cast<std::size_t>(n)] = 1;
    // The stored array is set by hand because this path flushes directly and skips the write-back
    // in changed.
    storeArray(HINT_KAIHO_KEY)[static_cast<std::size_t>(n)] = 1;
    sendEvent(eventName("Hint"), n);
    flush();
}

void Pro::setAnserKaihoFlg(int n) {
    if (!validStage(n) || ANSER_KAIHO_ARR[static_cast<std::size_t>(n)] == 1) return;
    ANSER_KAIHO_ARR[static_cast<std::size_t>(n)] = 1;
    // As with hints, memory and store are both set before the direct flush.
    storeArray(ANSER_KAIHO_KEY)[static_cast<std::size_t>(n)] = 1;
    sendEvent(eventName("Anser"), n);
    flush();
}

// ------------------------------------------------------------------------------ stage choice

int Pro::getStdY() {
    const int height = links_.displayHeight ? links_.displayHeight() : links_.stageHeight;
    const int fit = (links_.stageHeight - height) / 2;
    const int floor = (links_.stageHeight - links_.displayHeightMax) / 2;
    // A display taller than the stage gives a negative offset, limited by the tallest one
    // supported. For stage 1000, display 1200 and maximum 1100, fit is -100 and floor -50, so the
    // result is -50.
    stdY = std::max(fit, floor);
    return stdY;
}

void Pro::setSelectStageNo(int no, int state) {
    stageSelectNo = no;
    stageStartState = state;
    // The choice is also kept as the last stage, in memory and in the store, so it outlives the
    // run.
    lastStageNo = no;
    write("lastStageNo", no);
    selectLastPageNo = 0;
    changed();
}

int Pro::getLastStageNo() {
    // The stored start value 0 becomes stage 1, and a number beyond the last stage becomes the
    // last.
    lastStageNo = std::clamp(lastStageNo, 1, SAVE_STAGE_MAX);
    return lastStageNo;
}

// ------------------------------------------------------------------------------ progress

bool Pro::checkInterConditions(int limit) const {
    // Counts stages whose box has been opened, whether or not the clear effect has been shown. A
    // limit of 0 or less is met from the start.
    int count = 0;
    for (int n = 1; n <= SAVE_STAGE_MAX; ++n)
        if (STAGE_STAT_ARR[static_cast<std::size_t>(n)] >= PlayStates::STEP_CLEAR_TAIKI) ++count;
    return count >= limit;
}

void Pro::setStageClearFlg() {
    // Set before the checks, so it tells of the clear even when the stage was cleared earlier.
    stageClearFlg = 1;
    const int n = stageSelectNo;
    if (!validStage(n)) {
        Log::logError(LOG_NAME,
                      "setStageClearFlg() @ ステージ " + std::to_string(n) + " は範囲外です。");
        return;
    }
    // A stage past STEP_TAIKI has been counted already; replaying it sends no event and opens
    // nothing.
    if (getStageStatFlg(n) > PlayStates::STEP_TAIKI) return;
    sendEvent(eventName("StageClear"), n);
    // The stage is marked first so that newStageKaiho no longer counts it as open. During the
    // tutorial that call does nothing, and tutorialEnd opens the fixed stages instead.
    changeStageStat(n, PlayStates::STEP_CLEAR_TAIKI);
    newStageKaiho();
    tutorialEnd();
    changed();
}

std::string Pro::getJudgeString(int judge) {
    if (judge == PlayStates::JUDGE_YURUSU) return "Yurusu";
    if (judge == PlayStates::JUDGE_BATSU) return "Batsu";
    return "Complete";
}

void Pro::setStageJudgeClearFlg(int judge) {
    // The value 2 marks a verdict, where setStageClearFlg leaves 1; it too is set before the
    // checks.
    stageClearFlg = 2;
    const int n = stageSelectNo;
    if (!validStage(n) || (judge != PlayStates::JUDGE_YURUSU && judge != PlayStates::JUDGE_BATSU)) {
        Log::logError(LOG_NAME, "setStageJudgeClearFlg() @ ステージ " + std::to_string(n) +
                                    " 判定 " + std::to_string(judge) + " は範囲外です。");
        return;
    }
    const int s = getJudgeStatFlg(n);
    // A verdict seen before, alone or as part of both, is not reported again.
    if (s == PlayStates::JUDGE_COMPLETE || s == judge) return;
    sendEvent(eventName("AfterStory", "-" + getJudgeString(judge)), n);
    // The sum gives the new state: from none, 0 + 2 is JUDGE_BATSU; after JUDGE_YURUSU, 1 + 2 is
    // JUDGE_COMPLETE.
    changeJujdeStat(n, s + judge);
    changed();
}

void Pro::changeStageStat(int n, int stat) {
    if (validStage(n)) {
        int& cur = STAGE_STAT_ARR[static_cast<std::size_t>(n)];
        // A locked stage can only move to STEP_KAIHO_TAIKI; after that the state moves forward or
        // stays. A change from 2 to 4 is taken, while 3 to 2 or 0 to 2 is ignored.
        if (cur == PlayStates::STEP_MIKAIHO) {
            if (stat == PlayStates::STEP_KAIHO_TAIKI) cur = stat;
        } else if (stat >= cur) {
            cur = stat;
        }
    }
    changed();
}

void Pro::changeJujdeStat(int n, int stat) {
    if (validStage(n)) {
        int& cur = JUDGE_STAT_ARR[static_cast<std::size_t>(n)];
        // The first verdict can be either one, and the second step only JUDGE_COMPLETE, which is
        // final. Passing the other single verdict directly is ignored, so callers pass the sum.
        if (cur == PlayStates::JUDGE_NONE) {
            if (stat == PlayStates::JUDGE_YURUSU || stat == PlayStates::JUDGE_BATSU) cur = stat;
        } else if (cur == PlayStates::JUDGE_YURUSU || cur == PlayStates::JUDGE_BATSU) {
            if (stat == PlayStates::JUDGE_COMPLETE) cur = stat;
        }
    }
    changed();
}

void Pro::newStageKaiho() {
    // Tops up the open, uncleared stages to three, going in stage order. With states 4, 4, 2, 0,
    // 0, 0, stage 3 counts as one, stages 4 and 5 are opened, and the walk stops at stage 6.
    if (tutorialFlg != TUTORIAL_END) return;
    int c = 0;
    for (int n = 1; n <= SAVE_STAGE_MAX; ++n) {
        const int st = STAGE_STAT_ARR[static_cast<std::size_t>(n)];
        if (st == PlayStates::STEP_KAIHO_TAIKI || st == PlayStates::STEP_TAIKI) ++c;
        if (c >= 3) break;
        if (st == PlayStates::STEP_MIKAIHO) {
            changeStageStat(n, PlayStates::STEP_KAIHO_TAIKI);
            ++c;
        }
    }
}

void Pro::debugAllKaiho() {
    // Does nothing in test mode 0; otherwise each locked stage gets its unlock effect due.
    if (links_.testMode == 0) return;
    for (int n = 1; n <= SAVE_STAGE_MAX; ++n)
        if (STAGE_STAT_ARR[static_cast<std::size_t>(n)] == PlayStates::STEP_MIKAIHO)
            changeStageStat(n, PlayStates::STEP_KAIHO_TAIKI);
}

// ------------------------------------------------------------------------------ timings

bool Pro::getReviewTiming() const {
    // The review request is due once three stages have been cleared, as long as the flag is still
    // 0.
    return reviewFlg == 0 && checkInterConditions(3);
}

void Pro::setReviewFlg(int flg) {
    reviewFlg = flg;
    write("reviewFlg", flg);
    changed();
}

bool Pro::getUpdatePopTimingCheck() {
    // True at most once per run, as the flag is set with the first true answer.
    if (updatePopFlg) return false;
    // Due only when the last stage of the first set is fully cleared and the one after it is still
    // locked.
    if (getStageStatFlg(STAGE_MAX_1ST) != PlayStates::STEP_CLEAR ||
        getStageStatFlg(STAGE_MAX_1ST + 1) != PlayStates::STEP_MIKAIHO)
        return false;
    updatePopFlg = true;
    return true;
}

// ------------------------------------------------------------------------------ sex

void Pro::setSexState(int state) {
    // Anything but the two named choices becomes SEX_HIMITSU, so SEX_NONE cannot be set again from
    // here.
    sexState = state == SEX_MAN || state == SEX_WOMAN ? state : SEX_HIMITSU;
    write("sexState", sexState);
    changed();
}

// ------------------------------------------------------------------------------ votes

void Pro::getStatistics(std::function<void(bool)> callback) {
    // A caller waiting for an answer hears at once that the busy client refused it, so a reload
    // button can come back; the open request keeps the callback it was made for.
    if (callback && myHTTP->is_setuzokuchu()) {
        Log::logWarning(LOG_NAME, "getStatistics() @ 通信中のため集計を取得できません。");
        callback(false);
        return;
    }
    HTTPcallback = std::move(callback);
    requestStatistics();
}

void Pro::requestStatistics() {
    // When the client does not take the request, the wish is remembered and pump tries again once
    // the client is free.
    statisticsWaiting = !myHTTP->_request_get(
        std::string(GET_URL), {}, [this](const rt::Map& res) { getStatisticsCallBack(res); },
        STATISTICS_REPLY);
}

void Pro::getStatisticsCallBack(const rt::Map& res) {
    // Moved out and cleared before it is called, so a callback that asks for the counts again can
    // leave its own in place.
    auto callback = std::move(HTTPcallback);
    HTTPcallback = nullptr;
    const bool ok = completed(res);
    if (ok) {
        STATISTICS_ARR = res;
    } else if (myHTTP->replyRefused()) {
        // The form client has logged the refusal; the counts held before stay good.
    } else {
        // Shares from an earlier reply must not be shown as fresh ones.
        STATISTICS_ARR.reset();
        Log::logWarning(LOG_NAME, "getStatisticsCallBack() @ 集計を取得できませんでした。" +
                                      failureCause(*myHTTP, res));
    }
    if (callback) callback(ok);
    // Runs last: the callback may have started a request, in which case pump sees the busy client
    // and returns.
    pump();
}

int Pro::getStatisticsData(int sex, int yurusu, int stage) const {
    if (!STATISTICS_ARR || !links_.commonNo) return 0;
    // The reply's keys join sex, verdict and common number: sex 1, verdict 2 and common number 7
    // give "1_2_7".
    const std::string key = std::to_string(sex) + "_" + std::to_string(yurusu) + "_" +
                            std::to_string(links_.commonNo(stage));
    const rt::Value& v = STATISTICS_ARR->get(key);
    // A count below 0 is no count of votes; it would push a share out of 0 to 100.
    return v.isText() ? std::max(StoredNumber::toInt(key, v), 0) : 0;
}

void Pro::sendStatistics(int yurusu) {
    // Only votes with one of the two named choices are sent.
    if (sexState == SEX_NONE || sexState == SEX_HIMITSU) return;
    const int n = stageSelectNo;
    if (!validStage(n) || TOHYO_STAT_ARR[static_cast<std::size_t>(n)] == 1) return;
    // A stage is marked as voted only after delivery, so the queue has to be searched too or a
    // second vote could slip in.
    if (std::any_of(pendingVotes.begin(), pendingVotes.end(),
                    [n](const Vote& v) { return v.stage == n; }))
        return;
    const int common = links_.commonNo ? links_.commonNo(n) : 0;
    if (common < 1) {
        Log::logError(LOG_NAME, "sendStatistics() @ ステージ " + std::to_string(n) +
                                    " の共通番号がありません。");
        return;
    }
    // The vote keeps the sex chosen now; changing the setting while it waits does not alter it.
    pendingVotes.push_back({n, common, sexState, yurusu});
    trySendVote();
}

void Pro::trySendVote() {
    // Votes go one at a time in order. The running timer also holds them back, so other traffic
    // that calls pump cannot cut the wait short.
    if (pendingVotes.empty() || voteInFlight || voteRetryTimer->running()) return;
    const Vote& v = pendingVotes.front();
    const rt::Variables fields = {{"sex", std::to_string(v.sex)},
                                  {"yurusu", std::to_string(v.yurusu)},
                                  {"stage", std::to_string(v.common)}};
    // If the client is busy this stays false and the vote remains at the front for a later pump.
    voteInFlight = myHTTP->_request_get(
        std::string(SEND_URL), fields, [this](const rt::Map& res) { setStatisticsCallBack(res); },
        MyHTTP::UNREAD);
}

void Pro::setStatisticsCallBack(const rt::Map& res) {
    voteInFlight = false;
    if (completed(res) && !pendingVotes.empty()) {
        // The front is still the vote that was sent, since new ones join at the back and only one
        // is in flight. Its stage is read before the entry is erased.
        TOHYO_STAT_ARR[static_cast<std::size_t>(pendingVotes.front().stage)] = 1;
        pendingVotes.erase(pendingVotes.begin());
        changed();
    } else {
        Log::logWarning(LOG_NAME,
                        "setStatisticsCallBack() @ 投票を送れませんでした。後で送り直します。" +
                            failureCause(*myHTTP, res));
        // The failed vote stays at the front and is tried again when the timer fires; resetting
        // starts a full wait.
        voteRetryTimer->reset();
        voteRetryTimer->start();
    }
    // Even after a failure this is useful: the timer holds only votes, so waiting statistics can
    // go out now.
    pump();
}

void Pro::pump() {
    // The one place that hands out the free client. Statistics go before votes, and their answer
    // calls pump again, so a queued vote follows.
    if (myHTTP->is_setuzokuchu()) return;
    if (statisticsWaiting) {
        requestStatistics();
        return;
    }
    trySendVote();
}

int Pro::getYurusuPer(int yurusu, int batsu) {
    // Added as long long so that two large counts cannot overflow int.
    const long long total = static_cast<long long>(yurusu) + batsu;
    if (total <= 0) return 0;
    // floor(100 Y / T + 1/2), in integers so halves are exact.
    return static_cast<int>((200LL * yurusu + total) / (2 * total));
}

// ------------------------------------------------------------------------------ free-view stock

double Pro::nowWallMs() const {
    return startUpDataObj + rt::EventLoop::current()->now();
}

int Pro::getAfterFreeStock() {
    (void)checkRemainingRecoveryTime();
    // Read after the check above, which may just have refilled the stock.
    return afterFreeStock;
}

bool Pro::useHintFree() {
    if (afterFreeStock <= 0) return false;
    --afterFreeStock;
    write("afterFreeStock", afterFreeStock);
    // The wait starts with the first use from a full stock; further uses do not push it back.
    if (afterFreeLastTime == 0 && afterFreeStock < FREE_AFTER_MAX) {
        afterFreeLastTime = nowWallMs();
        write("afterFreeLastTime", afterFreeLastTime);
    }
    changed();
    return true;
}

std::string Pro::checkRemainingRecoveryTime() {
    // With a full stock and no wait running there is nothing to count down.
    if (afterFreeLastTime == 0 && afterFreeStock >= FREE_AFTER_MAX)
        return std::string(RECOVERY_TIME_OVER);
    const double elapsed = nowWallMs() - afterFreeLastTime;
    if (elapsed > RECOVERY_TIME_MAX) {
        // Adds one portion without passing the maximum. With a maximum of 5 and a portion of 3, a
        // stock of 1 becomes 4 and a stock of 4 becomes min(4, 2) + 3 = 5.
        afterFreeStock =
            std::min(afterFreeStock, FREE_AFTER_MAX - FREE_AFTER_DAIRY) + FREE_AFTER_DAIRY;
        write("afterFreeStock", afterFreeStock);
        // A stock still below the maximum starts a new wait from now, so a long absence brings one
        // portion, not several. A full stock clears the time.
        afterFreeLastTime = afterFreeStock < FREE_AFTER_MAX ? nowWallMs() : 0;
        write("afterFreeLastTime", afterFreeLastTime);
        changed();
        return std::string(RECOVERY_TIME_OVER);
    }
    const auto left = static_cast<long long>((RECOVERY_TIME_MAX - elapsed) / 1000);
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 3725 seconds left read "1:02:05"; the hours are not filled with zeros.
    return std::to_string(left / 3600) + ":" + two(left / 60 % 60) + ":" + two(left % 60);
}

// ------------------------------------------------------------------------------ helpers

rt::Array& Pro::storeArray(std::string_view key) {
    // Looking up a key creates it, and a value that is not an array is replaced by an empty one,
    // so even a read through here can change the stored map.
    rt::Value& v = data()[key];
    if (!v.isArray()) v = rt::Array{};
    return v.asArray();
}

int Pro::cellOf(const std::vector<int>& arr, int n) const {
    // Out of range gives 0, the value of a locked stage and of no verdict.
    return validStage(n) ? arr[static_cast<std::size_t>(n)] : 0;
}

std::string Pro::eventName(std::string_view first, std::string_view rest) const {
    // The mark goes between the parts, as in "AfterStory-R-Yurusu".
    return std::string(first) + (isUpdateUser() ? "-R" : "") + std::string(rest);
}

void Pro::sendEvent(const std::string& name, int number) const {
    // Without an event link the call does nothing.
    if (links_.sendEventUnique) links_.sendEventUnique(name, number);
}

}  // namespace zemdo
