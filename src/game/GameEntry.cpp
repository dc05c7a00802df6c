#include "game/GameEntry.h"

#include <stdexcept>

#include "game/Main.h"
#include "game/art/main/GuideClips.h"
#include "game/common/Loading.h"
#include "game/lib/TapEffect/EffectMC.h"
#include "game/mc/FadeMC.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

void registerGameClasses(rt::ClassRegistry& classes) {
    if (!classes.hasClass(Main::SYMBOL)) classes.registerClass<Main>(std::string(Main::SYMBOL));
    if (!classes.hasClass(Loading::SYMBOL))
        classes.registerClass<Loading>(std::string(Loading::SYMBOL));
    if (!classes.hasClass(FadeMC::SYMBOL)) classes.registerClass<FadeMC>(FadeMC::SYMBOL);
    if (!classes.hasClass(EffectMC::SYMBOL)) classes.registerClass<EffectMC>(EffectMC::SYMBOL);
    GuideClips::registerScripts(classes);
}

std::shared_ptr<Main> startGame(rt::Platform& platform) {
    if (!platform.stage || !platform.library || !platform.loop || !platform.audio ||
        !platform.sounds || !platform.files)
        throw std::logic_error(
            "startGame: the platform needs a loop, a stage, a library, audio, sounds and files");
    registerGameClasses(platform.library->classes());
    rt::registerTextFieldFactory();  // the placed text fields of the dialogs
    if (!rt::symbolResolver())       // non-owning: the backend owns the library
        rt::setSymbolResolver(std::shared_ptr<rt::SymbolResolver>(
            std::shared_ptr<rt::SymbolResolver>{}, platform.library));
    auto app = std::make_shared<Main>();
    platform.stage->addChild(app);
    return app;
}

}  // namespace zemdo
