#pragma once
// Stand-in for the talk-log dialog until it lands: keeps the log text as appended and shows it
// as plain text when opened; closes with its button.

#include <memory>
#include <string>

#include "game/pop/BasePop.h"

namespace rt {
class TextField;
}

namespace zemdo {

class StandinLogPop : public BasePop {
public:
    static constexpr std::string_view SYMBOL = "pop.LogPop";

    StandinLogPop();
    void pushLogTxt(const std::string& _log) { logTxt += _log; }
    void popOpen();
    bool play_loop();
    const std::string& getLogTxt() const { return logTxt; }
    void _remove() override;

private:
    std::shared_ptr<rt::Clip> closeBtn;
    std::shared_ptr<rt::TextField> logField;
    std::string logTxt;
};

}  // namespace zemdo
