/*
 * Plays blocks of scenario rows for the play screen. setScenario, setTalk and setCMTalk load a
 * block. For table rows, textAdd fills the window and runs the commands found in the tag cell,
 * which either start the typing or delay or hold it. From then on textLoop works tick by tick,
 * counting the delay down and then typing, while nextTalk moves to the next row or lets kaiwaEnd
 * pick the screen's next step. The delay total, the hold flag and the skip flag are shared by all
 * of these. bind must come before bindStage, and both before any block.
 */
#include "game/GameScenarioPlayer.h"

#include "game/GameHakoCutIn.h"
#include "game/GameItemSlots.h"
#include "game/GameJudgeStand.h"
#include "game/GameScene.h"
#include "game/GameSceneLink.h"
#include "game/Main.h"
#include "game/common/TextWrite.h"
#include "game/lib/Sutility.h"
#include "game/lib/Tutility.h"
#include "game/mc/FadeMC.h"
#include "game/pop/HakoPop.h"
#include "game/pop/ItemPop.h"
#include "game/pop/LogPop.h"
#include "game/stage/STAGE_BASE.h"
#include "game/system/MyClickManager.h"
#include "game/system/SoundMaster.h"
#include "game/tamblet/core/Log.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"
#include "runtime/input/PointerEvent.h"

namespace zemdo {

namespace {

constexpr std::string_view kLog = "GameScene";

using P = GameScenarioPlayer;
using UiBtn = GameSceneLink::UiBtn;

// The sound and music commands type their row at once, like every command that neither delays
// nor holds it: a row of only such a command would otherwise never be shown.

bool cmdItem(P& p, int n, const std::string&) {
    // True makes textAdd return at once, so a row that hands out an item gets no name plate text
    // and no log entry.
    return p.commandItem(n);
}
bool cmdJudge(P& p, int, const std::string&) {
    return p.commandJudge();
}
bool cmdLarge(P& p, int, const std::string&) {
    // Size and speed hold for this row alone, because textAdd puts both back to normal before it
    // looks at the next row's commands.
    p.getTextWrite()->setFontSize(P::LARGE_FONT_SIZE);
    p.getTextWrite()->setWriteSpeed(3);
    p.textWriteStart();
    return false;
}
bool cmdSe(P& p, int, const std::string& name) {
    p.playSound("SE_" + name);
    p.textWriteStart();
    return false;
}
bool cmdSeStop(P& p, int, const std::string&) {
    p.soundCall([](SoundMaster& s) { s.stopSEAll(); });
    p.textWriteStart();
    return false;
}
bool cmdBgmStop(P& p, int, const std::string&) {
    p.soundCall([](SoundMaster& s) { s.stopFadeBGM(3000); });
    p.textWriteStart();
    return false;
}
bool cmdBgmRePlay(P& p, int, const std::string&) {
    // lastBGM already carries the "BGM_" prefix that cmdBgm added, so it is passed on unchanged.
    // bgmStop leaves it in place, which is what lets the same music come back after a stop.
    const std::string last = p.getLastBGM();
    p.soundCall([&last](SoundMaster& s) { s.playFadeBGM(last, 1000); });
    p.textWriteStart();
    return false;
}
bool cmdBgm(P& p, int, const std::string& name) {
    const std::string music = "BGM_" + name;
    p.soundCall([&music](SoundMaster& s) { s.playFadeBGM(music, 1000); });
    p.setLastBGM(music);
    p.textWriteStart();
    return false;
}
bool cmdMesSkip(P& p, int, const std::string&) {
    p.commandMesSkip();
    return false;
}
bool cmdDelay(P& p, int n, const std::string&) {
    // A cell with no digits after the word gives 0 and adds no delay. As numberAfter reads digits
    // alone, a cell cannot ask for TEXT_HOLD: "delay-1" also gives 0.
    if (n > 0) p.setTextDelay(n);
    return false;
}
bool cmdKyakuExit(P& p, int, const std::string&) {
    p.commandKyaku(true);
    return false;
}
bool cmdKyakuEnter(P& p, int, const std::string&) {
    p.commandKyaku(false);
    return false;
}
bool cmdOpEvent(P& p, int, const std::string&) {
    p.setOpEventCnt(p.getOpEventCnt() + 1);
    return false;
}
bool cmdStageEvent(P& p, int, const std::string&) {
    p.commandStageEvent();
    return false;
}
bool cmdLightStart(P& p, int, const std::string&) {
    p.commandLightStart();
    return false;
}
bool cmdCartIn(P& p, int, const std::string&) {
    p.commandCartIn();
    return false;
}
bool cmdSpotlight(P& p, int, const std::string&) {
    p.commandSpotlight();
    return false;
}
bool cmdBellTime(P& p, int, const std::string&) {
    p.playSound("SE_BELL");
    // The default argument is TEXT_HOLD. No fade or light sequence is started here to end the
    // hold, so the text waits for releaseHold.
    p.setTextDelay();
    return false;
}
bool cmdFadeIn(P& p, int n, const std::string&) {
    p.commandStageFade(P::STAGE_FADE_STEP_IN, n);
    return false;
}
bool cmdFadeOut(P& p, int n, const std::string&) {
    p.commandStageFade(P::STAGE_FADE_STEP_OUT, n);
    return false;
}
bool cmdFadeInOutStop(P& p, int n, const std::string&) {
    p.commandStageFade(P::STAGE_FADE_STEP_STOP_OUT, n);
    return false;
}

}  // namespace

const std::string GameScenarioPlayer::LOG_SEPARATOR = "\r  " + std::string(45, '-') + "  \r";

// textAdd tests the words in this order, not in the order of the cell: for "se_X,item3" the item
// entry runs first and ends the row, so the sound is not played. Words match anywhere in the cell,
// so a new word must not occur inside another command or a name. The array size must equal the
// number of entries: a spare one would have an empty word, which find() matches in every cell, and
// a null act.
const std::array<GameScenarioPlayer::Command, 21> GameScenarioPlayer::COMMANDS{{
    {"item", Arg::Number, cmdItem},
    {"judge", Arg::None, cmdJudge},
    {"large", Arg::None, cmdLarge},
    {"se_", Arg::Name, cmdSe},
    {"seStop", Arg::None, cmdSeStop},
    {"bgmStop", Arg::None, cmdBgmStop},
    {"bgmRePlay", Arg::None, cmdBgmRePlay},
    {"bgm_", Arg::Name, cmdBgm},
    {"mesSkip", Arg::None, cmdMesSkip},
    {"delay", Arg::Number, cmdDelay},
    {"kyakuExit", Arg::None, cmdKyakuExit},
    {"kyakuEnter", Arg::None, cmdKyakuEnter},
    {"opEvent", Arg::None, cmdOpEvent},
    {"stageEvent", Arg::None, cmdStageEvent},
    {"lightStart", Arg::None, cmdLightStart},
    {"cartIn", Arg::None, cmdCartIn},
    {"spotlight", Arg::None, cmdSpotlight},
    {"bellTime", Arg::None, cmdBellTime},
    {"fadeIn_", Arg::Number, cmdFadeIn},
    {"fadeOut_", Arg::Number, cmdFadeOut},
    {"fadeInOutStop_", Arg::Number, cmdFadeInOutStop},
}};

// "fadeOut_24,se_X" with the word "fadeOut_" gives 24; reading stops at the first character that
// is not a digit. The limit is tested before each multiplication, so the result is at most 1000009
// and cannot overflow an int.
int GameScenarioPlayer::numberAfter(const std::string& cell, std::string_view word) {
    const auto at = cell.find(word);
    if (at == std::string::npos) return 0;
    int n = 0;
    for (std::size_t i = at + word.size(); i < cell.size() && cell[i] >= '0' && cell[i] <= '9';
         ++i) {
        if (n > 100000) break;  // a run of digits this long is no count of ticks or items
        n = n * 10 + (cell[i] - '0');
    }
    return n;
}

// "se_X,delay12" with the word "se_" gives "X". Spaces before the comma stay in the name.
std::string GameScenarioPlayer::nameAfter(const std::string& cell, std::string_view word) {
    const auto at = cell.find(word);
    if (at == std::string::npos) return {};
    const auto from = at + word.size();
    const auto comma = cell.find(',', from);
    return cell.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
}

std::string GameScenarioPlayer::kaigyo(const std::string& speech) {
    std::string s = speech;
    if (auto at = s.find("##"); at != std::string::npos) s.replace(at, 2, "\n");
    return Sutility::kaigyo_henkan(s);
}

GameScenarioPlayer::GameScenarioPlayer(GameSceneLink& link)
    : screen(link), main(Main::instance()) {}

GameScenarioPlayer::~GameScenarioPlayer() = default;

// saHeight is added to the current position, so a second call on the same clip would move the
// window down again. The listener captures this: call unlisten before the player is destroyed, and
// before unbind, because unbind empties kaiwaWindowMC and unlisten then does nothing.
void GameScenarioPlayer::bind(rt::Clip& scene, int saHeight) {
    kaiwaWindowMC = scene.child("_kaiwaWindowMC");
    kaiwaWindowMC->setVisible(false);
    kaiwaWindowMC->setY(kaiwaWindowMC->y() + saHeight);
    kaiwaTxt = kaiwaWindowMC->child<rt::TextField>("_kaiwaTxt");
    nameMC = kaiwaWindowMC->child("_nameMC");
    nameTxt = nameMC->child<rt::TextField>("_nameTxt");
    nextMC = kaiwaWindowMC->child("_nextMC");
    MyClickManager& clicks = *main.myClickManager;
    clicks.addEventListener(kaiwaWindowMC, [this](rt::PointerEvent& e) { onKaiwa(e); });
    // A press does not darken the window.
    clicks.setDownMeido(kaiwaWindowMC, 0);
    Tutility::toEnabled(*nextMC, false);
}

void GameScenarioPlayer::bindStage(rt::Clip& scene, Links stageLinks) {
    links = std::move(stageLinks);
    // Read from links, not from the parameter, whose pointers have just been moved out.
    darkMC = links.stageFg->child("_darkMC");
    lightMC = scene.child("_lightMC");
    Tutility::toEnabled(*lightMC, false);
    spotMC = lightMC->child("_spot");
    stageFade = scene.child("_stageFade");
    stageFade->setAlpha(0);
    Tutility::toEnabled(*stageFade, false);
    // Needs the text field that bind found. Without it no typewriter is made, and textAdd would
    // work on a null pointer.
    makeTextWrite();
}

void GameScenarioPlayer::unlisten() {
    if (kaiwaWindowMC) main.myClickManager->removeEventListener(kaiwaWindowMC);
}

// Lets go of the shared clips so that this player no longer keeps them alive. The block and tick
// methods use these pointers without a check, so they must not run after this until both bind
// calls have been made again.
void GameScenarioPlayer::unbind() {
    if (textWrite) textWrite->_remove();
    links = {};
    kaiwaTxt.reset();
    nameTxt.reset();
    for (auto* c : {&kaiwaWindowMC, &nameMC, &nextMC, &lightMC, &spotMC, &darkMC, &stageFade})
        c->reset();
}

void GameScenarioPlayer::makeTextWrite() {
    if (!kaiwaTxt) return;
    textWrite = std::make_unique<TextWrite>(kaiwaTxt, main.fps);
    textWrite->clearText();
}

// The tap is just latched here; advancing is left to nextTalk. Switching the window off keeps a
// second tap from being latched for the same row, and textLoop switches it on again once the
// typing has finished.
void GameScenarioPlayer::onKaiwa(rt::PointerEvent&) {
    screen.latchButton(GameScene::BTN_KAIWA_WIN);
    if (kaiwaWindowMC) Tutility::toEnabled(*kaiwaWindowMC, false);
}

void GameScenarioPlayer::showTalkWindow(bool visible) {
    kaiwaWindowMC->setVisible(visible);
}

void GameScenarioPlayer::showDark(bool visible) {
    darkMC->setVisible(visible);
}

// --- blocks

void GameScenarioPlayer::readBlock(int stageNo, const std::string& tag) {
    // A missing block is allowed: the length becomes 0, and textAdd then passes straight on to the
    // block's end, so the game goes on without the text.
    scenarioDataArr.clear();
    scenarioDataArr = main._tables->getScenarioArr(stageNo, tag);
    if (scenarioDataArr.empty())
        Log::logWarning(kLog, "readBlock() @ シナリオ " + tag + " がありません。飛ばします。");
    scenarioLength = static_cast<int>(scenarioDataArr.size());
    scenarioIndex = 0;
}

// The flags and delay counters are cleared before textAdd, since the first row's commands set them
// anew and a hold left from the previous block would stop the text. scenarioInit also comes before
// textAdd, because it hides the lights and the cart that the first row's commands may show.
void GameScenarioPlayer::setScenario(int _scenarioNo) {
    const std::string n = std::to_string(_scenarioNo);
    playScenarioTag = std::string(Tables::TAG_SCENARIO) + n;
    screen.changeStageStat(GameScene::scenarioStep(_scenarioNo));
    mesStopFlg = false;
    mesSkipFlg = false;
    textStartDelayMax = 0;
    textStartDelayCnt = 0;
    scenarioInit();
    rt::trace("GameScene block " + playScenarioTag);
    // The opening and the after-story read rows under another tag than playScenarioTag. With
    // verdict 1 the after-story reads the rows ending in "3_1", while playScenarioTag ends in
    // plain "3".
    if (_scenarioNo == SCENARIO_OP)
        readBlock(SCENARIO_OP, std::string(Tables::TAG_SCENARIO) + "1");
    else if (_scenarioNo == SCENARIO_AFTER)
        readBlock(screen.getSelectNo(),
                  std::string(Tables::TAG_SCENARIO) + "3_" + std::to_string(screen.getJudgeStat()));
    else
        readBlock(screen.getSelectNo(), playScenarioTag);
    textAdd();
    // The stage gets the tag without the verdict and the verdict as a separate value.
    if (const auto& stage = screen.getStageMC())
        stage->changeStep(playScenarioTag, screen.getJudgeStat());
}

void GameScenarioPlayer::setTalk(const std::string& _tag) {
    // Compared before the tag is overwritten: playing the same talk twice in a row shows it again
    // but does not log it a second time. kaiwaEnd clears the flag.
    ngLogFlg = _tag == playScenarioTag;
    playScenarioTag = _tag;
    screen.changeStageStat(GameScene::STEP_TALK);
    screen.showUiBtn(UiBtn::ITEM1, false);
    screen.showUiBtn(UiBtn::SAGYO, false);
    screen.cutIn().showTapArea(false);
    rt::trace("GameScene block " + _tag);
    readBlock(screen.getSelectNo(), _tag);
    textAdd();
}

// Shows one fixed line without touching scenarioDataArr, which still holds the previous block.
// With length 1 and index 0, the next advance makes the index 1 and goes to kaiwaEnd, so those old
// rows are not read.
void GameScenarioPlayer::setCMTalk() {
    textWrite->clearText();
    textWrite->setFontSize(FONT_SIZE);
    textWrite->setWriteSpeed(1);
    pushLogTxt(std::string(CM_SPEAKER), std::string(CM_SPEECH));
    nameTxt->setText(CM_SPEAKER);
    setMes(std::string(CM_SPEECH));
    setTextDelay(12);
    scenarioLength = 1;
    scenarioIndex = 0;
}

// Brings the screen to a known state whatever the last block left behind: fade clear, cart parked,
// lights and stand hidden, open pop-ups closed. The three lamps are made visible inside the hidden
// lightMC because commandSpotlight switches them off one by one.
void GameScenarioPlayer::scenarioInit() {
    screen.setUiBtnVisible(false);
    screen.showUiBtn(UiBtn::LOG, true);
    screen.items().upSwipeItem();
    screen.restoreMenuBtn();
    stageFade->setAlpha(0);
    stageFadeStep = STAGE_FADE_STEP_END;
    links.cartLightMC->setVisible(false);
    links.stageFg->setVisible(true);
    darkMC->setVisible(false);
    links.cartMC->gotoAndStop(GameScene::CART_PARKED);
    links.cartMC->setVisible(false);
    screen.stand().hide();
    links.headerMC->gotoAndStop(GameScene::HEADER_STAGE);
    lightMC->setVisible(false);
    for (const char* lamp : {"_top", "_lightL", "_lightR"}) lightMC->child(lamp)->setVisible(true);
    spotMC->setVisible(false);
    if (const auto& itemPop = screen.getItemPop(); itemPop && itemPop->isOpen())
        itemPop->closeCommon();
    if (const auto& hakoPop = screen.getHakoPop(); hakoPop && hakoPop->isOpen())
        hakoPop->closeCommon();
    screen.cutIn().hideClearButton();
    if (const auto& stage = screen.getStageMC()) stage->init();
}

// The step the screen is in, not the block's tag, decides what follows. In a step not listed the
// window just closes.
void GameScenarioPlayer::kaiwaEnd() {
    kaiwaWindowMC->setVisible(false);
    ngLogFlg = false;
    switch (screen.getStageStat()) {
        case GameScene::STEP_TALK:
            screen.changeStageStat(GameScene::STEP_NAZOTOKI);
            if (const auto& stage = screen.getStageMC()) stage->changeStep("nazotoki");
            // Gives back what setTalk hid. The fade is cleared as well, or a talk ending on
            // "fadeOut_" would leave the layer covering the stage.
            screen.showUiBtn(UiBtn::SAGYO, true);
            screen.cutIn().showTapArea(true);
            screen.showUiBtn(UiBtn::ITEM1, true);
            stageFade->setAlpha(0);
            stageFadeStep = STAGE_FADE_STEP_END;
            break;
        case GameScene::STEP_OP:
            screen.changeStageStat(GameScene::STEP_OP_END);
            links.fadeMC->setFadeOut(24, FadeMC::BG_CHECKER_B, 0);
            sound().stopFadeBGM(1000);
            break;
        case GameScene::STEP_SCENARIO_1:
            screen.changeStageStat(GameScene::STEP_NAZOTOKI_START);
            break;
        case GameScene::STEP_INTERSTITIAL_START:
            links.fadeMC->setFadeOut(24, FadeMC::BG_BLACK, 0);
            screen.changeStageStat(GameScene::STEP_INTERSTITIAL);
            break;
        case GameScene::STEP_SCENARIO_2:
            screen.startEndDelay(GameScene::STEP_SCENARIO_2_END);
            break;
        case GameScene::STEP_SCENARIO_3:
            screen.startEndDelay(GameScene::STEP_SCENARIO_3_END);
            break;
        default:
            break;
    }
}

// --- rows

void GameScenarioPlayer::textAdd() {
    if (scenarioIndex < 0 || scenarioIndex >= scenarioLength) {
        // An empty block: the row is skipped, and the next tick ends the block.
        mesSkipFlg = true;
        setTextDelay(1);
        return;
    }
    const Tables::Line& row = scenarioDataArr[static_cast<std::size_t>(scenarioIndex)];
    const std::string& cell = row[0];
    const std::string& speaker = row[1];

    // Shown first and hidden again by setTextDelay if one of the commands below delays or holds
    // the row.
    kaiwaWindowMC->setVisible(true);
    textWrite->clearText();
    textWrite->setFontSize(FONT_SIZE);
    textWrite->setWriteSpeed(1);
    const std::string speech = kaigyo(row[2]);
    // The speech is loaded before the commands run, so whichever of them starts the typing, or
    // textLoop after a delay, finds it ready.
    setMes(speech);
    logSerifu.clear();
    for (char c : speech)
        if (c != '$') logSerifu += c;
    // Delays add up within a row but must not carry over from the row before.
    textStartDelayMax = 0;

    bool found = false;
    for (const Command& cmd : COMMANDS) {
        if (cell.find(cmd.word) == std::string::npos) continue;
        found = true;
        const int number = cmd.arg == Arg::Number ? numberAfter(cell, cmd.word) : 0;
        const std::string name = cmd.arg == Arg::Name ? nameAfter(cell, cmd.word) : std::string();
        // Entries that return false let the scan go on, so several commands can share a row:
        // "delay12,spotlight" waits 12 + 12 = 24 ticks.
        if (cmd.act(*this, number, name)) return;
    }
    if (!mesSkipFlg) nameTxt->setText(speaker);
    if (!found) {
        // The first row may hold any other text in its cell without a warning. Later rows are
        // expected to say "line" or name a command.
        if (scenarioIndex > 0 && cell != "line")
            Log::logWarning(kLog,
                            "textAdd() @ 命令 " + cell + " を知りません。台詞として表示します。");
        textWriteStart();
        pushLogTxt(speaker, logSerifu);
    } else if (!mesSkipFlg) {
        pushLogTxt(speaker, logSerifu);
    }
    nextMC->setVisible(false);
}

// Each closing "$" ends a chunk. For "a$bc$d" the word is "bc", the chunk "a$bc" loses its opening
// mark at position 1 and is added as "abc", and "d" follows as the uncoloured rest. A "$" that is
// not closed colours nothing and stays in the text. Going byte by byte is sound in UTF-8, where no
// part of a multibyte character equals "$".
void GameScenarioPlayer::setMes(const std::string& text) {
    textWrite->clearColor();
    std::size_t chunkStart = 0, open = 0;
    bool inside = false;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inside) {
            if (c == '$') {
                inside = true;
                open = i;
                word.clear();
            }
            continue;
        }
        if (c != '$') {
            word += c;
            continue;
        }
        textWrite->setColor(word, std::string(TEXT_COLOR));
        std::string chunk = text.substr(chunkStart, i - chunkStart);
        chunk.erase(open - chunkStart, 1);
        textWrite->addText(chunk, false);
        textWrite->clearColor();
        chunkStart = i + 1;
        inside = false;
    }
    if (chunkStart < text.size()) {
        textWrite->addText(std::string_view(text).substr(chunkStart), false);
        textWrite->clearColor();
    }
}

// Adds to the row's total instead of replacing it. A hold also adds one tick so that the total is
// above 0: after the release textLoop then takes the branch that starts the text. If an earlier
// command in the row has already started the typing, it still does not advance, because textLoop
// returns before writeLoop during the wait.
void GameScenarioPlayer::setTextDelay(int delay) {
    if (delay == TEXT_HOLD) {
        textStartDelayMax += 1;
        mesStopFlg = true;
    } else {
        textStartDelayMax += delay;
    }
    textStartDelayCnt = 0;
    kaiwaWindowMC->setVisible(false);
}

void GameScenarioPlayer::nextTalk() {
    // Taps have no effect while a delay or hold is pending.
    if (textStartDelayMax > 0) return;
    // A skipped row gives way to the next without the message sound.
    if (mesSkipFlg) {
        mesSkipFlg = false;
        ++scenarioIndex;
        if (scenarioIndex < scenarioLength)
            textAdd();
        else
            kaiwaEnd();
        return;
    }
    // While the row is still being typed, the first call completes it and the index stays; the
    // next call moves on.
    if (textWrite->isStart()) {
        textWrite->textAllWrite();
        return;
    }
    playSound("SE_MES");
    ++scenarioIndex;
    if (scenarioIndex < scenarioLength)
        textAdd();
    else
        kaiwaEnd();
}

void GameScenarioPlayer::textWriteStart() {
    textWrite->writeStart();
}

// --- the commands' own parts

bool GameScenarioPlayer::commandItem(int n) {
    // 0 is also what a cell without a number gives. A bad number turns the row into a skipped one,
    // so the block goes on instead of holding for a pop-up that was not opened.
    if (n < 1 || n > ItemPop::ITEM_MAX) {
        Log::logWarning(kLog, "textAdd() @ アイテム番号 " + std::to_string(n) +
                                  " は使えません。行を飛ばします。");
        mesSkipFlg = true;
        setTextDelay(1);
        return true;
    }
    screen.items().getItemMC(
        n, [&link = screen](const std::string& tag) { link.itemPopCallBackFunc(tag); });
    setTextDelay();
    // Once the hold is released, textLoop passes to the next row without typing this one or
    // waiting for a tap.
    mesSkipFlg = true;
    return true;
}

// Returning true ends textAdd before it writes the name plate, so the name is set here. The log
// receives the separator but not this row's speech. As the skip flag is not set here, the speech
// is typed after the hold.
bool GameScenarioPlayer::commandJudge() {
    screen.stand().start();
    pushSeparator();
    setTextDelay();
    const Tables::Line& row = scenarioDataArr[static_cast<std::size_t>(scenarioIndex)];
    nameTxt->setText(row[1]);
    return true;
}

void GameScenarioPlayer::commandMesSkip() {
    mesSkipFlg = true;
    setTextDelay(1);
}

void GameScenarioPlayer::commandKyaku(bool exit) {
    if (const auto& stage = screen.getStageMC()) {
        if (exit)
            stage->kyakuExit();
        else
            stage->kyakuEnter();
    }
    // One tick is enough: textLoop does not count while either of the stage's flags is non-zero,
    // so the text starts on the first tick after both are back at 0.
    setTextDelay(1);
}

// Without a stage the row is typed at once. If stageEvent returns false, the typing is not started
// here.
void GameScenarioPlayer::commandStageEvent() {
    const auto& stage = screen.getStageMC();
    if (!stage || stage->stageEvent()) textWriteStart();
}

void GameScenarioPlayer::commandLightStart() {
    lightStep = LIGHT_STEP_START;
    // With 0 the first call of light_loop acts immediately instead of waiting out an old count.
    lightCnt = 0;
    setTextDelay();
}

void GameScenarioPlayer::commandCartIn() {
    links.cartMC->setVisible(true);
    links.cartMC->gotoAndPlay(GameScene::CART_ROLL_IN);
    setTextDelay(48);
    playSound("SE_CASTER");
}

void GameScenarioPlayer::commandSpotlight() {
    playSound("SE_LIGHT");
    lightMC->setVisible(true);
    for (const char* lamp : {"_top", "_lightL", "_lightR"}) lightMC->child(lamp)->setVisible(false);
    spotMC->setVisible(true);
    spotMC->gotoAndPlay("CUT_IN_START");
    setTextDelay(12);
}

// The alpha is that of a layer over the stage, so fading in runs from 1 down to 0 and fading out
// from 0 up to 1: "fadeOut_24" adds 1/24 per tick while the row types alongside. For the stop
// variant n is not a speed but the number of ticks the stage stays covered, and the text is held
// until the layer is clear again.
void GameScenarioPlayer::commandStageFade(int step, int n) {
    // A fade of 0 ticks would divide by zero: it takes one tick instead.
    const double perTick = 1.0 / (n > 0 ? n : 1);
    if (step == STAGE_FADE_STEP_STOP_OUT) {
        stageFade->setAlpha(0);
        stageFadeStep = STAGE_FADE_STEP_STOP_OUT;
        stageFadeDelay = n;
        setTextDelay();
        return;
    }
    stageFade->setAlpha(step == STAGE_FADE_STEP_IN ? 1 : 0);
    stageFadeStep = step;
    stageFadeAlpha = perTick;
    textWriteStart();
}

SoundMaster& GameScenarioPlayer::sound() const {
    return *main.soundMaster;
}

void GameScenarioPlayer::playSound(const std::string& name) {
    sound().playSE(name);
}

void GameScenarioPlayer::soundCall(const std::function<void(SoundMaster&)>& f) {
    f(sound());
}

// --- ticks

void GameScenarioPlayer::textLoop() {
    const auto& stage = screen.getStageMC();
    if (stage && (stage->getKyakuExitFlg() != 0 || stage->getKyakuEnterFlg() != 0)) return;
    if (mesStopFlg) return;
    ++textStartDelayCnt;
    if (textStartDelayCnt < textStartDelayMax) return;
    if (textStartDelayMax > 0) {
        kaiwaWindowMC->setVisible(true);
        // Must be cleared before nextTalk, which returns at once while a delay is pending and
        // would leave the skipped row in place.
        textStartDelayMax = 0;
        if (mesSkipFlg)
            nextTalk();
        else
            textWriteStart();
        return;
    }
    textWrite->writeLoop();
    if (textWrite->isStart()) {
        nextMC->setVisible(false);
    } else {
        nextMC->setVisible(true);
        Tutility::toEnabled(*kaiwaWindowMC, true);
    }
}

// The delay must be above 0: with 0, textLoop goes straight to writeLoop and does not start the
// row. The count begins at 0 because setTextDelay reset it and textLoop does not raise it during a
// hold.
void GameScenarioPlayer::releaseHold(int delay) {
    mesStopFlg = false;
    textStartDelayMax = delay;
}

void GameScenarioPlayer::stage_fade_loop() {
    auto& fade = *stageFade;
    switch (stageFadeStep) {
        case STAGE_FADE_STEP_OUT:
            fade.setAlpha(fade.alpha() + stageFadeAlpha);
            // Steps such as 1/24 do not add up exactly in floating point, so the end is tested
            // with a bound and the alpha then set to the exact value.
            if (fade.alpha() >= 1) {
                fade.setAlpha(1);
                stageFadeStep = STAGE_FADE_STEP_END;
            }
            break;
        case STAGE_FADE_STEP_IN:
            fade.setAlpha(fade.alpha() - stageFadeAlpha);
            if (fade.alpha() <= 0) {
                fade.setAlpha(0);
                stageFadeStep = STAGE_FADE_STEP_END;
            }
            break;
        case STAGE_FADE_STEP_STOP_OUT:
            fade.setAlpha(fade.alpha() + 1.0 / 6);
            if (fade.alpha() >= 1) {
                fade.setAlpha(1);
                stageFadeStep = STAGE_FADE_STEP_STOP_DELAY;
            }
            break;
        case STAGE_FADE_STEP_STOP_DELAY:
            // "fadeInOutStop_30" keeps the stage covered for 30 ticks, between about 6 ticks of
            // covering and 6 of clearing. With 0 it still spends one tick here.
            if (--stageFadeDelay <= 0) stageFadeStep = STAGE_FADE_STEP_STOP_IN;
            break;
        case STAGE_FADE_STEP_STOP_IN:
            fade.setAlpha(fade.alpha() - 1.0 / 6);
            if (fade.alpha() <= 0) {
                fade.setAlpha(0);
                stageFadeStep = STAGE_FADE_STEP_END;
                // The delay total is still at least 1 from the hold, so the row's text starts on
                // the next count of textLoop.
                mesStopFlg = false;
                textStartDelayCnt = 0;
            }
            break;
        default:
            break;
    }
}

// lightCnt is the wait before the next step. Counting the first call as tick 1, the dark layer
// appears on tick 1, the top lamp on 25, the side lamps on 34, the front on 43, and the stage is
// fully lit on 52.
void GameScenarioPlayer::light_loop() {
    if (lightStep == LIGHT_STEP_END) return;
    if (--lightCnt > 0) return;
    const int before = lightStep;
    auto lamp = [this](const char* name) { return lightMC->child(name); };
    switch (lightStep) {
        case LIGHT_STEP_START:
            lightCnt = 24;
            links.stageFg->setVisible(true);
            darkMC->setVisible(true);
            lightStep = LIGHT_STEP_DARK;
            break;
        case LIGHT_STEP_DARK:
            lightCnt = 9;
            darkMC->setAlpha(darkMC->alpha() - 0.05);
            lightMC->setVisible(true);
            for (const char* l : {"_top", "_lightL", "_lightR"}) lamp(l)->setVisible(false);
            spotMC->setVisible(false);
            playSound("SE_LIGHT");
            lamp("_top")->setVisible(true);
            lightStep = LIGHT_STEP_TOP;
            break;
        case LIGHT_STEP_TOP:
            playSound("SE_LIGHT");
            lightCnt = 9;
            darkMC->setAlpha(darkMC->alpha() - 0.05);
            lamp("_lightL")->setVisible(true);
            lamp("_lightR")->setVisible(true);
            lightStep = LIGHT_STEP_CENTER;
            break;
        case LIGHT_STEP_CENTER:
            playSound("SE_LIGHT");
            lightCnt = 9;
            darkMC->setAlpha(darkMC->alpha() - 0.05);
            links.fgMC->gotoAndStop(links.fgMC->totalFrames());
            lightStep = LIGHT_STEP_FRONT;
            break;
        case LIGHT_STEP_FRONT:
            playSound("SE_LIGHT");
            spotMC->gotoAndPlay("OUT_START");
            darkMC->setVisible(false);
            spotMC->setVisible(true);
            lightStep = LIGHT_STEP_FLOOR;
            lightMC->gotoAndStop(LIT);
            links.bg->gotoAndStop(LIT);
            // The text may start here, before the spotlight's closing animation is over. lightCnt
            // is not set in this step, so the next one is checked on every tick until the label
            // "OUT_END" is reached.
            mesStopFlg = false;
            break;
        case LIGHT_STEP_FLOOR:
            if (spotMC->currentFrameLabel() == "OUT_END") lightStep = LIGHT_STEP_END;
            break;
        default:
            break;
    }
    if (lightStep != before) rt::trace("GameScene light step " + std::to_string(lightStep));
}

void GameScenarioPlayer::showLights(bool visible) {
    lightMC->setVisible(visible);
}

void GameScenarioPlayer::opEvent() {
    // Tested for equality so that the animation starts once. The count then moves to 2, and a
    // further "opEvent" command makes it 3, which starts nothing.
    if (opEventCnt != OP_EVENT_GUEST) return;
    links.opMC->child("_tv")->gotoAndPlay("GUEST_1");
    opEventCnt = OP_EVENT_GUEST_SHOWN;
}

// --- log

void GameScenarioPlayer::pushLogTxt(const std::string& _logName, const std::string& _logSerifu) {
    const auto& logPop = screen.getLogPop();
    // A repeated talk is left out of the log. pushSeparator does not look at this flag, so
    // separators are still written.
    if (ngLogFlg || !logPop) return;
    std::string serifu;
    for (char c : _logSerifu)
        if (c != '$') serifu += c;
    logPop->pushLogTxt("\n[" + _logName + "]\n" + serifu + "\n");
}

void GameScenarioPlayer::pushSeparator() {
    if (const auto& logPop = screen.getLogPop()) logPop->pushLogTxt(LOG_SEPARATOR);
}

}  // namespace zemdo
