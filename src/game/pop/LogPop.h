#pragma once
// The play screen's talk log: everything said so far in the stage as one plain text in a drag
// scroller that jumps to the end of the log whenever text is appended or the dialog opens. The
// owner ticks it also while it is closed, so appended text reaches the field in the next tick.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace rt {
class TextField;
}

namespace zemdo {

class MyScroll;

class LogPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.LogPop";
    static constexpr int BTN_CLOSE = 1;

    LogPop();
    ~LogPop() override;
    // Appended unchanged: the log adds no separators of its own.
    void pushLogTxt(const std::string& _log);
    void popOpen();
    void play_loop();
    void closeCommon() override;
    void _remove() override;
    const std::string& getLogTxt() const { return logTxt; }

    // --- what tests read
    bool barShown() const;

private:
    void putInView();
    bool taller() const;

    std::string logTxt;
    std::size_t shownLength = 0;      // the bytes of logTxt the field holds
    std::uint64_t shownRevision = 0;  // the field's revision when it last took them
    int addLogFlg = 0;
    double defaultLogContainerWidth = 0;
    double defaultLogContainerHeight = 0;
    std::unique_ptr<MyScroll> myScrollLog;
    std::shared_ptr<rt::Clip> closeBtn, logContainerMC, logMaskMC, ballMC, barMC;
    std::shared_ptr<rt::TextField> logField;
};

}  // namespace zemdo
