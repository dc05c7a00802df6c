/*
 * Gathers text in logTxt and copies it into a masked scrolling field only when a tick or an
 * opening finds addLogFlg set. pushLogTxt touches no clip; putInView does the layout and notes the
 * length and field revision it leaves behind, so that the next call can append just the rest.
 * popOpen and play_loop then restart the scroller. popOpen needs the clips that _remove drops, so
 * it must not be called afterwards.
 */
#include "game/pop/LogPop.h"

#include "game/ButtonManager.h"
#include "game/Main.h"
#include "game/system/MyScroll.h"
#include "game/system/SoundMaster.h"
#include "runtime/core/Log.h"
#include "runtime/display/TextField.h"

namespace zemdo {

LogPop::LogPop() : BasePop(SYMBOL, STANDARD) {
    dialogMC = child("_dialogMC");
    closeBtn = dialogMC->child("_closeBtn");
    auto log = dialogMC->child("_log");
    logContainerMC = log->child("_logContainerMC");
    logMaskMC = log->child("_logMaskMC");
    auto bar = log->child("_scrollBar");
    ballMC = bar->child("_ballMC");
    barMC = bar->child("_barMC");
    logField = logContainerMC->child<rt::TextField>("_logTxt");
    main.buttonManager->addEventListenerDownUp(
        closeBtn, [this](rt::PointerEvent&) { buttonFlg = BTN_CLOSE; }, 0.9);
    main.buttonManager->changeSoundEfect(closeBtn, "");
    logContainerMC->setMask(logMaskMC);
    // Plain text only: speech is never read as markup.
    logField->setText("");
    logField->setAutoSize(rt::TextField::AutoSize::Left);
    shownRevision = logField->revision();
    // Measured while the field is empty: taller() compares later heights with this one, and
    // putInView restores this width after each layout.
    defaultLogContainerWidth = logContainerMC->width();
    defaultLogContainerHeight = logContainerMC->height();
    myScrollLog = std::make_unique<MyScroll>(logContainerMC, main.myClickManager);
    myScrollLog->checkMySize();
    myScrollLog->OrderDepth(0);
    myScrollLog->toUseDepthMeter(ballMC, barMC);
    for (const auto& c : {ballMC, barMC}) c->setMouseChildren(false);
}

LogPop::~LogPop() = default;

void LogPop::pushLogTxt(const std::string& _log) {
    logTxt += _log;
    addLogFlg = 1;
}

void LogPop::putInView() {
    addLogFlg = 0;
    // Only what was added since is laid out; the whole log again if something else wrote
    // into the field.
    if (shownRevision == logField->revision() && shownLength <= logTxt.size()) {
        // With 10 bytes shown and 14 in logTxt, only the 4 from offset 10 are laid out.
        std::string_view added = std::string_view(logTxt).substr(shownLength);
        // A CR shown and an LF added are one line break, as in the whole text.
        if (shownLength > 0 && logTxt[shownLength - 1] == '\r' && added.starts_with('\n'))
            added.remove_prefix(1);
        logField->appendText(added);
    } else
        logField->setText(logTxt);
    shownLength = logTxt.size();
    shownRevision = logField->revision();
    logContainerMC->setWidth(defaultLogContainerWidth);
    myScrollLog->checkMySize();
}

bool LogPop::taller() const {
    return logContainerMC->height() > defaultLogContainerHeight;
}

bool LogPop::barShown() const {
    return ballMC && ballMC->visible() && barMC->visible();
}

void LogPop::popOpen() {
    // Hidden while the text is laid out; the bar and ball come back only if the log is taller than
    // the empty container was.
    logContainerMC->setVisible(false);
    ballMC->setVisible(false);
    barMC->setVisible(false);
    myScrollLog->_stop();
    if (addLogFlg) putInView();
    logContainerMC->setVisible(true);
    if (taller()) {
        ballMC->setVisible(true);
        barMC->setVisible(true);
    }
    myScrollLog->_start();
    myScrollLog->OrderDepth(0);
    rt::trace("LogPop open");
    // A call on an open log still refreshes the text and restarts the scroller, but must not run
    // the opening again.
    if (isOpen()) return;
    openCommon();
}

void LogPop::play_loop() {
    // _remove drops the scroller, so a later tick does nothing.
    if (!myScrollLog) return;
    const int btn = buttonFlg;
    buttonFlg = 0;
    if (addLogFlg) {
        putInView();
        // The bar only ever needs showing here, not hiding, since logTxt does nothing but grow
        // until _remove.
        if (taller()) {
            ballMC->setVisible(true);
            barMC->setVisible(true);
        }
        myScrollLog->_start();
        myScrollLog->OrderDepth(0);
    }
    myScrollLog->play_loop();
    if (btn == BTN_CLOSE) {
        main.soundMaster->playSE("SE_TAP");
        myScrollLog->_stop();
        closeCommon();
    }
}

void LogPop::closeCommon() {
    BasePop::closeCommon();
}

void LogPop::_remove() {
    if (closeBtn) main.buttonManager->removeEventListenerAll(closeBtn);
    closeBtn.reset();
    // The scroller goes first, as it works on the container released below.
    if (myScrollLog) myScrollLog->_remove();
    myScrollLog.reset();
    logTxt.clear();
    logField.reset();
    logContainerMC.reset();
    logMaskMC.reset();
    ballMC.reset();
    barMC.reset();
    BasePop::_remove();
}

}  // namespace zemdo
