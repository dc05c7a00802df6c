#pragma once
// The play screen's scenario player: starts a block (opening, first, talk, second, after-story,
// the host's line before the commercial), prepares each row (speaker, speech with "##", "@" and
// "＠" line breaks and "$word$" colour marks, the tag cell's commands in table order), advances
// on taps, ends the block by the step it runs in, writes the talk log, and runs the two timed
// effects the commands start: the stage fade and the light sequence.
//
// A delay adds ticks before the row's text starts (the window stays hidden meanwhile); a hold
// adds one tick and stops the count until an effect releases it.
//
// It owns the text window with its name plate and next mark, the lights with the spotlight, the
// dark layer over the stage and the stage fade; the screen shows or hides them through it.
//
// Sections: constants · command table · construction · blocks · rows · ticks · clips · log ·
//           fields

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/Tables.h"

namespace rt {
class Clip;
class PointerEvent;
class TextField;
}  // namespace rt

namespace zemdo {

class FadeMC;
class GameSceneLink;
class Main;
class SoundMaster;
class TextWrite;

class GameScenarioPlayer {
public:
    // --- constants
    static constexpr std::string_view COLOR_SEARCH_STR = "$";
    static constexpr std::string_view TEXT_COLOR = "#EA3B65";
    static constexpr int FONT_SIZE = 23;
    static constexpr int LARGE_FONT_SIZE = 36;
    static constexpr int STAGE_FADE_STEP_END = 0;
    static constexpr int STAGE_FADE_STEP_OUT = 1;
    static constexpr int STAGE_FADE_STEP_IN = 2;
    static constexpr int STAGE_FADE_STEP_STOP_IN = 3;
    static constexpr int STAGE_FADE_STEP_STOP_DELAY = 4;
    static constexpr int STAGE_FADE_STEP_STOP_OUT = 5;
    static constexpr int LIGHT_STEP_END = 0;
    static constexpr int LIGHT_STEP_START = 1;
    static constexpr int LIGHT_STEP_DARK = 2;
    static constexpr int LIGHT_STEP_TOP = 3;
    static constexpr int LIGHT_STEP_CENTER = 4;
    static constexpr int LIGHT_STEP_FRONT = 5;
    static constexpr int LIGHT_STEP_FLOOR = 6;
    // The block number of the opening (its rows are stage -1's block "scenario_1").
    static constexpr int SCENARIO_OP = -1;
    // The after-story's block number (its rows are "scenario_3_" and the verdict).
    static constexpr int SCENARIO_AFTER = 3;
    // The lights' and the background's frame once the stage is lit.
    static constexpr int LIT = 2;
    // A delay that holds the text until an effect releases it.
    static constexpr int TEXT_HOLD = -1;
    // opEventCnt: the "opEvent" commands read; the first plays the guest on the opening's TV.
    static constexpr int OP_EVENT_GUEST = 1;
    static constexpr int OP_EVENT_GUEST_SHOWN = 2;
    // The separator written at "judge" and at every after-story start.
    static const std::string LOG_SEPARATOR;
    static constexpr std::string_view CM_SPEAKER = "司会";
    static constexpr std::string_view CM_SPEECH = "おや？中身は……続きはCMの後ッ！！";

    // --- command table, in test order
    enum class Arg { None, Number, Name };
    struct Command {
        std::string_view word;
        Arg arg;
        // Acts for the row; true ends the row's preparation at once.
        bool (*act)(GameScenarioPlayer& p, int number, const std::string& name);
    };
    static const std::array<Command, 21> COMMANDS;
    // The number right after the word's first occurrence (its digits; none: 0).
    static int numberAfter(const std::string& cell, std::string_view word);
    // The text after the word's first occurrence up to the next comma or the end.
    static std::string nameAfter(const std::string& cell, std::string_view word);
    // "##" (the first only) to LF, then every "@" and "＠" to CR.
    static std::string kaigyo(const std::string& speech);

    // The screen's clips the player drives besides its own.
    struct Links {
        std::shared_ptr<rt::Clip> stageFg, cartMC, cartLightMC, fgMC, bg, opMC, headerMC;
        std::shared_ptr<FadeMC> fadeMC;
    };

    // --- construction
    explicit GameScenarioPlayer(GameSceneLink& link);
    ~GameScenarioPlayer();
    // The text window of the screen's art, moved down by `saHeight`, hidden; a tap on it latches
    // BTN_KAIWA_WIN.
    void bind(rt::Clip& scene, int saHeight);
    // Once the stage is built: the dark layer, the lights with the spotlight and the stage fade
    // (clear), none of them taking touches; the text window's field gets the typewriter.
    void bindStage(rt::Clip& scene, Links links);
    void unlisten();
    void unbind();
    void makeTextWrite();

    // --- blocks
    void setScenario(int _scenarioNo);
    void setTalk(const std::string& _tag);
    void setCMTalk();
    void scenarioInit();
    void kaiwaEnd();

    // --- rows
    void textAdd();
    void setMes(const std::string& text);
    void setTextDelay(int delay = TEXT_HOLD);
    void nextTalk();
    void textWriteStart();

    // --- ticks
    void textLoop();
    void stage_fade_loop();
    void light_loop();
    void opEvent();

    // --- clips
    void showTalkWindow(bool visible);
    void showLights(bool visible);
    void showDark(bool visible);
    // The hold released, the text going on `delay` ticks later.
    void releaseHold(int delay);

    // --- the commands' own parts (the table's entries call them)
    bool commandItem(int n);
    bool commandJudge();
    void commandMesSkip();
    void commandKyaku(bool exit);
    void commandStageEvent();
    void commandLightStart();
    void commandCartIn();
    void commandSpotlight();
    void commandStageFade(int step, int n);
    void playSound(const std::string& name);
    void soundCall(const std::function<void(SoundMaster&)>& f);

    // --- log
    void pushLogTxt(const std::string& _logName, const std::string& _logSerifu);
    void pushSeparator();

    // --- queries
    TextWrite* getTextWrite() const { return textWrite.get(); }
    const std::string& getPlayScenarioTag() const { return playScenarioTag; }
    int getScenarioIndex() const { return scenarioIndex; }
    int getScenarioLength() const { return scenarioLength; }
    int getTextStartDelayMax() const { return textStartDelayMax; }
    bool getMesStopFlg() const { return mesStopFlg; }
    bool getMesSkipFlg() const { return mesSkipFlg; }
    const std::string& getLastBGM() const { return lastBGM; }
    void setLastBGM(std::string name) { lastBGM = std::move(name); }
    int getOpEventCnt() const { return opEventCnt; }
    void setOpEventCnt(int n) { opEventCnt = n; }
    int getStageFadeStep() const { return stageFadeStep; }
    int getLightStep() const { return lightStep; }
    const std::string& getLogSerifu() const { return logSerifu; }

private:
    void onKaiwa(rt::PointerEvent& e);
    SoundMaster& sound() const;
    // The block's rows, or an empty block (logged).
    void readBlock(int stageNo, const std::string& tag);
    void startStageFade(int step, double alpha);

    GameSceneLink& screen;
    Main& main;
    Links links;
    std::shared_ptr<rt::Clip> kaiwaWindowMC, nameMC, nextMC, lightMC, spotMC, darkMC, stageFade;
    std::shared_ptr<rt::TextField> kaiwaTxt, nameTxt;
    std::unique_ptr<TextWrite> textWrite;
    std::vector<Tables::Line> scenarioDataArr;
    int scenarioIndex = 0;
    int scenarioLength = 0;
    std::string playScenarioTag;
    int textStartDelayMax = 0;
    int textStartDelayCnt = 0;
    bool mesStopFlg = false;
    bool mesSkipFlg = false;
    bool ngLogFlg = false;
    std::string lastBGM;
    int opEventCnt = 0;
    int stageFadeStep = STAGE_FADE_STEP_END;
    double stageFadeAlpha = 0;
    int stageFadeDelay = 0;
    int lightStep = LIGHT_STEP_END;
    int lightCnt = 0;
    std::string logSerifu;  // the row's speech as the log shows it
};

}  // namespace zemdo
