/*
 * Starts the game and, as a separate step, checks that its art, texts and seed files can be used.
 * Both checkInstall() and startGame() begin by registering the classes, so that step has to bear
 * being repeated on one registry. The request functions only collect names into a list, which
 * checkInstall() then has the library compare with the art. The two checks return their first
 * fault as text, or an empty string when they find none; a platform lacking a needed part throws
 * instead. startGame() runs neither check itself.
 */
#include "game/GameEntry.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <variant>

#include "game/AdShowcase.h"
#include "game/AfterSelectScene.h"
#include "game/Appjisha.h"
#include "game/DataIkouPopMc.h"
#include "game/GameScene.h"
#include "game/Main.h"
#include "game/SelectScene.h"
#include "game/Tables.h"
#include "game/TitleScene.h"
#include "game/Zengamen.h"
#include "game/ads/InterAdMC.h"
#include "game/art/ads/AdsArt.h"
#include "game/art/game/GameHaikei23.h"
#include "game/art/game/GameLight30.h"
#include "game/art/game/GameMirrorBall24.h"
#include "game/art/game/GameShinpan83.h"
#include "game/art/main/GuideClips.h"
#include "game/common/Loading.h"
#include "game/hako/CounterLockBoxes.h"
#include "game/hako/HakoClasses.h"
#include "game/kakudaiItem/IDOL_KAKUDAI_1_MC.h"
#include "game/kakudaiItem/KakudaiItemClasses.h"
#include "game/lib/TapEffect/EffectMC.h"
#include "game/mc/AfterSelectFlameMC.h"
#include "game/mc/DogaIconMC.h"
#include "game/mc/FadeMC.h"
#include "game/mc/HakoCartMC.h"
#include "game/mc/ItemMC.h"
#include "game/mc/ItemWakuMC.h"
#include "game/mc/StageBtnMC.h"
#include "game/mc/StageDisplayMC.h"
#include "game/mc/SwipeItemMC.h"
#include "game/pop/BaseDogaPop.h"
#include "game/pop/DogaPop.h"
#include "game/pop/HakoPop.h"
#include "game/pop/HintPop.h"
#include "game/pop/ItemPop.h"
#include "game/pop/LineAtPop.h"
#include "game/pop/LogPop.h"
#include "game/pop/MenuPop.h"
#include "game/pop/NoAdPop.h"
#include "game/pop/ResultPop.h"
#include "game/pop/ReviewPop.h"
#include "game/pop/SexPop.h"
#include "game/pop/SharePop.h"
#include "game/pop/TohyoDogaPop.h"
#include "game/pop/TohyoPop.h"
#include "game/pop/UpdatePop.h"
#include "game/stage/STAGE_SET.h"
#include "game/stage/StageClasses.h"
#include "game/stage/StageSets.h"
#include "game/system/SoundMaster.h"
#include "game/system/StoreSeed.h"
#include "runtime/device/Settings.h"
#include "runtime/display/ClipDef.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextField.h"
#include "runtime/fs/FileLoader.h"
#include "runtime/fs/FileSystem.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// Leaves a symbol that already has a class alone, so the first registration wins and a second pass
// over the same registry changes nothing.
template <class T>
void registerOnce(rt::ClassRegistry& classes) {
    if (!classes.hasClass(T::SYMBOL)) classes.registerClass<T>(std::string(T::SYMBOL));
}

}  // namespace

void registerGameClasses(rt::ClassRegistry& classes) {
    if (!classes.hasClass(Main::SYMBOL)) classes.registerClass<Main>(std::string(Main::SYMBOL));
    if (!classes.hasClass(Loading::SYMBOL))
        classes.registerClass<Loading>(std::string(Loading::SYMBOL));
    if (!classes.hasClass(FadeMC::SYMBOL)) classes.registerClass<FadeMC>(FadeMC::SYMBOL);
    if (!classes.hasClass(EffectMC::SYMBOL)) classes.registerClass<EffectMC>(EffectMC::SYMBOL);
    registerOnce<TitleScene>(classes);
    registerOnce<SelectScene>(classes);
    registerOnce<AfterSelectScene>(classes);
    registerOnce<StageBtnMC>(classes);
    registerOnce<StageDisplayMC>(classes);
    registerOnce<AfterSelectFlameMC>(classes);
    registerOnce<ReviewPop>(classes);
    registerOnce<SexPop>(classes);
    registerOnce<SharePop>(classes);
    registerOnce<UpdatePop>(classes);
    registerOnce<LineAtPop>(classes);
    registerOnce<AfterDogaPop>(classes);
    registerOnce<NoAdPop>(classes);
    registerOnce<DogaPop>(classes);
    registerOnce<HakoPop>(classes);
    registerOnce<ItemPop>(classes);
    // These three add whole families of classes. checkInstall() later looks up a box and a stage
    // class for each tag in the texts, so they have to be registered by then.
    registerHakoClasses(classes);
    registerStageClasses(classes);
    registerKakudaiItemClasses(classes);
    // the play screen, its clips, the frame scripts of its art and its dialogs
    registerOnce<GameScene>(classes);
    registerOnce<ItemMC>(classes);
    registerOnce<ItemWakuMC>(classes);
    registerOnce<SwipeItemMC>(classes);
    registerOnce<DogaIconMC>(classes);
    registerOnce<HakoCartMC>(classes);
    registerOnce<GameLight30>(classes);
    registerOnce<GameShinpan83>(classes);
    registerOnce<GameHaikei23>(classes);
    registerOnce<GameMirrorBall24>(classes);
    registerOnce<HintPop>(classes);
    registerOnce<LogPop>(classes);
    registerOnce<MenuPop>(classes);
    registerOnce<ResultPop>(classes);
    registerOnce<TohyoDogaPop>(classes);
    registerOnce<TohyoPop>(classes);
    GuideClips::registerScripts(classes);
    AdsArt::registerScripts(classes);
}

namespace {

// The box and item dialogs and the zoomed item views.
void requestStageContentArt(rt::ArtRequests& wanted) {
    // Requirements reach one level down: each call names a symbol and the children expected
    // directly inside it.
    auto children = [&](const char* symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireChild(symbol, n);
    };
    // Both dialogs have the same outer timeline. The opening wait is requested with the openEnd of
    // BasePop::STANDARD, so art whose opening has another length has to be changed together with
    // that timeline.
    for (std::string_view v : {HakoPop::SYMBOL, ItemPop::SYMBOL}) {
        const std::string pop(v);
        wanted.requireChild(pop, "_dialogMC");
        wanted.requireWait(pop, "POP_OPEN", "POP_ANIM_END", BasePop::STANDARD.openEnd);
        wanted.requireLabel(pop, "POP_CLOSE");
    }
    // The contents of a dialog are requested on the symbols of its nested clips, one after
    // another: HakoPop holds _dialogMC, pop.HakoPopDialog holds _base, and pop.HakoPopBase holds
    // _returnBtn. A renamed clip therefore has to be changed at each level that mentions it.
    children("pop.HakoPopDialog",
             {"_base", "_completeBtn", "_hakoAreaMC", "_kakudaiBackMC", "_resetBtn",
              "_kakudaiBackBtn", "_tutorialMC", "_tutorialSwipeMC"});
    children("pop.HakoPopBase", {"_returnBtn"});
    children("pop.HakoPopHakoArea", {"_animMC"});
    wanted.requireLabel("pop.HakoPopHakoArea", "ANIM_START");
    children("pop.HakoPopTutorial", {"_tuto"});
    children("pop.ItemPopDialog", {"_base", "_closeBtn", "_itemGetMC", "_itemAnimMC",
                                   "_kakudaiBackBtn", "_kakudaiBackMC", "_itemHitAreaMC"});
    children("pop.ItemPopBase", {"_returnBtn"});
    children("pop.ItemPopCloseBtn", {"_itemNameTxt"});
    children("pop.ItemPopItemAnim", {"_itemMC"});
    wanted.requireLabel("pop.ItemPopItemAnim", "ANIM_START");
    for (const char* n : {"_reelMC", "_outputMask", "_dummy"})
        wanted.requireChild(std::string(IDOL_KAKUDAI_1_MC::SYMBOL), n);
    // The lock and stage set modules add their own needs to the same list.
    requestCounterLockArt(wanted);
    requestStageSetArt(wanted);
}

// The play screen's dialogs and the video offers.
void requestDialogArt(rt::ArtRequests& wanted) {
    // Takes a std::string, unlike the helper of the same name above, because several symbols below
    // are put together from a prefix.
    auto children = [&](const std::string& symbol, std::initializer_list<const char*> names) {
        for (const char* n : names) wanted.requireChild(symbol, n);
    };
    // Each dialog is paired with the timeline it is checked against. One listed under the wrong
    // timeline would have its opening compared with the wrong end, so a new dialog needs the same
    // choice here as in its class.
    const std::pair<std::string_view, BasePop::Timeline> pops[] = {
        {HintPop::SYMBOL, BasePop::STANDARD},  {LogPop::SYMBOL, BasePop::STANDARD},
        {MenuPop::SYMBOL, BasePop::STANDARD},  {NoAdPop::SYMBOL, BasePop::STANDARD},
        {TohyoPop::SYMBOL, BasePop::STANDARD}, {ResultPop::SYMBOL, BasePop::LONG},
        {TohyoDogaPop::SYMBOL, BasePop::LONG}, {AfterDogaPop::SYMBOL, BasePop::LONG},
        {DogaPop::SYMBOL, BasePop::LONG}};
    for (const auto& [v, timeline] : pops) {
        const std::string pop(v);
        wanted.requireChild(pop, "_dialogMC");
        wanted.requireWait(pop, "POP_OPEN", "POP_ANIM_END", timeline.openEnd);
        wanted.requireLabel(pop, "POP_CLOSE");
    }
    children("pop.NoAdPopDialog", {"_closeBtn"});
    // These three carry the no-ad dialog beside their _dialogMC, whereas the hint dialog further
    // down has it inside its dialog clip.
    for (const char* pop : {"pop.AfterDogaPop", "pop.DogaPop", "pop.TohyoDogaPop"})
        wanted.requireChild(pop, "_noAdPop");
    children("pop.AfterDogaPopDialog", {"_adBtn", "_closeBtn"});
    children("pop.DogaPopDialog", {"_adBtn", "_closeBtn", "_judgeMC", "_bgMC", "_iconMC"});
    // What both vote dialogs share is listed once; the calls that follow add what each has of its
    // own.
    const std::initializer_list<const char*> shares{"_tohyo", "_reload", "_judgeMC"};
    children("pop.TohyoPopDialog", shares);
    children("pop.TohyoPopDialog", {"_closeBtn"});
    children("pop.TohyoDogaPopDialog", shares);
    children("pop.TohyoDogaPopDialog", {"_adBtn", "_closeBtn", "_iconMC"});
    // The two vote dialogs have parallel clips under different prefixes. With pop.TohyoPop and
    // ManChart the names become pop.TohyoPopManChart and, for the mark inside it,
    // pop.TohyoPopManChartYouJudge, which needs an _icon.
    for (const std::string prefix : {"pop.TohyoPop", "pop.TohyoDogaPop"}) {
        children(prefix + "Tohyo", {"_manChart", "_womanChart", "_youJudge", "_anotherJudgeText"});
        children(prefix + "Badge", {"_text"});
        children(prefix + "Reload", {"_reloadBtn"});
        for (const char* chart : {"ManChart", "WomanChart"}) {
            children(prefix + chart,
                     {"_batsuChartMC", "_yurusuNumText", "_batsuNumText", "_youJudge"});
            children(prefix + chart + "YouJudge", {"_icon"});
        }
    }
    // These two sit on the result dialog itself, next to its _dialogMC, and so are requested on
    // its own symbol.
    wanted.requireChild(std::string(ResultPop::SYMBOL), "_adDummy");
    wanted.requireChild(std::string(ResultPop::SYMBOL), "_noAdPop");
    children("pop.ResultPopDialog", {"_afterDogaPop", "_fadeMC", "_headerAnimMC", "_baseMC"});
    children("pop.ResultHeaderAnim", {"_headerMC"});
    children("pop.ResultHeader", {"_stageNameTxt", "_judge"});
    children("pop.ResultBase", {"_adWakuMC", "_bgMC", "_anotherMC", "_footerMC", "_selectBtn",
                                "_nextBtn", "_tohyoBtn", "_anotherYurusuBtn", "_anotherBatsuBtn"});
    children("pop.ResultFooter", {"_shareBtn", "_sintyakuBtn", "_osusumeBtn"});
    children("pop.LogPopDialog", {"_closeBtn", "_log"});
    children("pop.LogPopLogScroll", {"_logContainerMC", "_logMaskMC", "_scrollBar"});
    children("pop.LogPopLogContainer", {"_logTxt"});
    children("pop.LogPopLogBar", {"_ballMC", "_barMC"});
    children("pop.HintPopDialog", {"_hintBtn", "_anserBtn", "_adBtn", "_minaiBtn", "_bastuBtn",
                                   "_closeBtn", "_setumeiMC", "_containerMC", "_noAdPop"});
    children("pop.HintPopContainer", {"_hint", "_ans"});
    // The hint and answer pages are built alike, so pop.HintPage leads to pop.HintPageScroll and
    // pop.HintPageBar, and pop.AnsPage to its own pair.
    for (const std::string page : {"pop.HintPage", "pop.AnsPage"}) {
        children(page, {"_scrollMC"});
        children(page + "Scroll", {"_logContainerMC", "_logMaskMC", "_scrollBar"});
        children(page + "Bar", {"_ballMC", "_barMC"});
    }
    children("pop.MenuPopDialog",
             {"_stageSelectBtn", "_lineBtn", "_osusumeBtn", "_shereBtn", "_bgmBtn", "_seBtn"});
}

}  // namespace

// Collects names without loading or testing anything. The install check covers only what is listed
// here or in the functions called from here, so code that starts to use another symbol, child or
// label needs an entry as well.
void requestGameArt(rt::ArtRequests& wanted) {
    const std::string main(Main::SYMBOL), loading(Loading::SYMBOL);
    wanted.requireChild(main, "dummy");
    wanted.requireChild(loading, "_in");
    wanted.requireSymbol(std::string(Loading::INNER_SYMBOL));
    for (const char* child : {"_checker", "_black"}) wanted.requireChild(FadeMC::SYMBOL, child);
    wanted.requireSymbol(EffectMC::SYMBOL);
    for (const char* child : {"top_in", "sousin_in", "sousin2_in", "jusin_in", "jusin2_in",
                              "tushinchu", "embeddedFonts"})
        wanted.requireChild(std::string(DataIkouPopMc::SYMBOL), child);
    wanted.requireSymbol("scrollDummyBmp");
    // The requests follow the sound tables, so a sound added to either table is checked without a
    // change here.
    for (const auto& e : SoundMaster::SE_TABLE) wanted.requireSymbol(e.asset);
    for (const auto& e : SoundMaster::BGM_TABLE) wanted.requireSymbol(e.asset);
    requestStageContentArt(wanted);
    GameScene::requestArt(wanted);
    requestDialogArt(wanted);
    wanted.requireChild(InterAdMC::SYMBOL, "houchiAd");
    wanted.requireChild("InterAdMCHouchiAd", "ad_dummy");
    wanted.requireChild("InterAdMCHouchiAd", "close_btn");
    for (const char* child : {"mc_haikei", "mc_adFrame", "mc_adDummy", "anim_loading"})
        wanted.requireChild(std::string(Zengamen::SYMBOL), child);
    wanted.requireChild("ZengamenAdFrame", "button_close");
    for (const char* child :
         {"mc_haikei", "mc_blackCover", "mc_moji", "mc_in", "button_close", "anim_loading"})
        wanted.requireChild(std::string(Appjisha::SYMBOL), child);
    // These pictures are symbols in their own right and not children of a clip, so only their
    // existence is requested.
    for (const char* picture : {"JishaHikei", "JishaCloseBtn", "JishaTitle"})
        wanted.requireSymbol(picture);
    for (const char* child : {"_w", "_b", "_p"}) wanted.requireChild(AdsArt::CAPTION_SYMBOL, child);
    for (const char* child :
         {"_rewardBtn", "_interBtn", "_rectBtn", "_againBtn", "_adDummy", "_resultTxt"})
        wanted.requireChild(AdShowcase::SYMBOL, child);
}

// Both settings are optional, and an empty path skips its test. The store seed comes first, so
// when both are bad only its fault is reported.
std::string checkSeeds(const rt::Settings& settings) {
    if (const std::string& path = settings.get("seed_store"); !path.empty()) {
        // The seed is read only to learn whether it can be; the parsed result is dropped.
        auto seed = StoreSeed::read(path);
        if (auto* error = std::get_if<std::string>(&seed)) return "seed_store: " + *error;
    }
    if (const std::string& path = settings.get("seed_db"); !path.empty()) {
        // An SQLite 3 database begins with these 15 characters and a zero byte. The length is
        // given because a string_view made from the bare literal would stop before the zero and
        // compare 15 bytes only.
        static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
        std::array<char, 16> head{};
        // Binary mode keeps the bytes as they are on every platform.
        std::ifstream in(path, std::ios::binary);
        if (!in) return "seed_db: cannot read " + path;
        in.read(head.data(), head.size());
        // A file of 10 bytes gives a count of 10 and is refused, as is an empty one. Nothing past
        // the header is looked at, so a damaged database with an intact header still passes.
        if (in.gcount() != 16 || std::string_view(head.data(), head.size()) != kHeader)
            return "seed_db: " + path + " is not a database file";
    }
    return {};
}

// Goes through the art first and the two texts afterwards, and stops at the first stage that has a
// fault. Text faults therefore stay hidden until the art is complete.
std::string checkInstall(rt::Platform& platform) {
    // An incomplete platform is a mistake of the caller and throws, while a fault in the installed
    // files is returned as text.
    if (!platform.library || !platform.files)
        throw std::logic_error("checkInstall: the platform needs a library and files");
    rt::Library& library = *platform.library;
    // Has to come before the text check at the end, which asks this registry for the classes.
    registerGameClasses(library.classes());
    rt::ArtRequests wanted;
    requestGameArt(wanted);
    const std::vector<std::string> faults = library.checkRequested(wanted.entries());
    if (!faults.empty()) {
        const std::string art = (platform.files->packageDirectory() / "art").string();
        std::string first = faults.front();
        // Makes the message name the art folder once: a fault that already starts with its path
        // stays as it is, any other gets the path in front. With three faults the first is shown
        // and " (and 2 more)" follows.
        if (!first.starts_with(art)) first = art + ": " + first;
        if (faults.size() > 1) first += " (and " + std::to_string(faults.size() - 1) + " more)";
        return first;
    }

    // Read as the text loaders read them: BOM dropped, UTF-8 only (the tab parser makes the
    // line ends and the trim of their arrival itself).
    const std::filesystem::path folder =
        platform.files->packageDirectory() / rt::FileSystem::kTextFolder;
    // The two arrays run in parallel, texts[i] holding the contents of names[i]. The order
    // matters, since checkTexts() gets the stage text first and the scenario text second.
    std::array<std::string, 2> texts;
    const std::array<std::string_view, 2> names{Tables::STAGE_FILE, Tables::SCENARIO_FILE};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = (folder / names[i]).string();
        auto file = platform.files->textFile(names[i]);
        using Read = rt::FileLoader::TextRead;
        // A file the platform cannot supply counts as missing and ends in the same message as one
        // that cannot be read; only a wrong encoding is told apart.
        const Read read = file ? rt::FileLoader::readText(*file, texts[i]) : Read::Missing;
        if (read == Read::NotUtf8) return path + ": not UTF-8 text";
        if (read != Read::Read) return path + ": cannot read the file";
    }
    // Passes the number of stage set rows to the check along with a test for tags. A tag is
    // accepted only when both of its classes are registered: for a tag of 5 these are
    // stage.STAGE_5 and hako.HAKO_5.
    const std::string fault =
        Tables::checkTexts(texts[0], texts[1], static_cast<int>(STAGE_SET::rows().size()),
                           [&](const std::string& tag) {
                               return library.classes().hasClass("stage.STAGE_" + tag) &&
                                      library.classes().hasClass("hako.HAKO_" + tag);
                           });
    // The empty result must be returned by itself, because joining it to the folder would give a
    // path and look like a fault. Any other text is appended to the folder, which reads properly
    // as long as it begins with the file's name.
    return fault.empty() ? fault : (folder / fault).string();
}

std::shared_ptr<Main> startGame(rt::Platform& platform) {
    // Every part is tested before anything is registered or created, so a refused start leaves the
    // platform unchanged.
    if (!platform.stage || !platform.library || !platform.loop || !platform.audio ||
        !platform.sounds || !platform.files)
        throw std::logic_error(
            "startGame: the platform needs a loop, a stage, a library, audio, sounds and files");
    registerGameClasses(platform.library->classes());
    rt::registerTextFieldFactory();  // the placed text fields of the dialogs
    // A resolver that is already set is kept. The new one is an aliasing pointer with an empty
    // owner: it points to the library but never deletes it, so the library has to outlive every
    // use of the resolver.
    if (!rt::symbolResolver())       // non-owning: the backend owns the library
        rt::setSymbolResolver(std::shared_ptr<rt::SymbolResolver>(
            std::shared_ptr<rt::SymbolResolver>{}, platform.library));
    // Main is created last, once the classes, the text field factory and the resolver are in place
    // for anything it builds from the art.
    auto app = std::make_shared<Main>();
    platform.stage->addChild(app);
    return app;
}

}  // namespace zemdo
