#pragma once
// The base of the zoomed item views the item dialog builds by name
// ("kakudaiItem.<TAG>_KAKUDAI_<n>_MC"): shown and hidden by the dialog, with an open mark that
// survives a close of the dialog. The dialog ticks the view while it is zoomed.

#include <string_view>

#include "runtime/display/Clip.h"

namespace zemdo {

class Main;

class KakudaiBaseMC : public rt::Clip {
public:
    explicit KakudaiBaseMC(std::string_view symbol);
    ~KakudaiBaseMC() override;

    virtual void play_loop() {}
    void changeVisible(bool _bool) { setVisible(_bool); }
    void changeStat(bool _bool) { openStat = _bool ? 1 : 0; }
    int getOpenStat() const { return openStat; }
    virtual bool getItemUseCheck() { return false; }
    // Stops every clip of the view and drops its pointer registrations.
    virtual void _remove();

protected:
    Main& main;
    int openStat = 0;
};

}  // namespace zemdo
