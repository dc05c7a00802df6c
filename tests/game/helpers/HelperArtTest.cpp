// Every symbol the helpers build or play exists in the shipped art, which loads together with
// every other manifest of the package.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/HelperShowcase.h"
#include "game/lib/TapEffect/EffectMC.h"
#include "game/mc/FadeMC.h"
#include "game/system/SoundMaster.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

// Loads the whole art folder, collects the symbols and child names the helper classes depend on,
// and compares them with the library in one go.
TEST(HelperArt, ShippedArtHoldsWhatTheHelpersAskFor) {
    rt::Library library;
    auto report = library.loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    // The message reads errors.front() only when the check fails, so an empty error list is not
    // touched on success.
    ASSERT_TRUE(report.ok()) << report.errors.front();
    library.classes().registerClass<FadeMC>(FadeMC::SYMBOL);
    library.classes().registerClass<EffectMC>(EffectMC::SYMBOL);
    library.classes().registerClass<HelperShowcase>(HelperShowcase::SYMBOL);

    // Requests are gathered first and checked together, so one failure lists each problem found
    // instead of stopping at the first.
    rt::ArtRequests wanted;
    wanted.requireSymbol("scrollDummyBmp");
    for (const char* child : {"_checker", "_black"}) wanted.requireChild(FadeMC::SYMBOL, child);
    for (const char* child : {"_okBtn", "_ngBtn", "_list", "_listMask", "_track", "_knob",
                              "_kaiwaTxt", "_reel", "_pieHolder", "_fadeMC"})
        wanted.requireChild(HelperShowcase::SYMBOL, child);
    for (const auto& e : SoundMaster::SE_TABLE) wanted.requireSymbol(e.asset);
    for (const auto& e : SoundMaster::BGM_TABLE) wanted.requireSymbol(e.asset);
    // Compared with an empty list rather than tested for emptiness, so that the failure message
    // prints the entries.
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});

    const auto* effect = library.find(EffectMC::SYMBOL);
    // Stops here when the symbol is absent, since the next line reads through the pointer.
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->frames, 12) << "an effect is freed on its last frame, 12";
    // The overlay selects its background by frame number, so its clip needs both frames.
    EXPECT_EQ(library.find(FadeMC::SYMBOL)->frames, 2);
    EXPECT_TRUE(library.picture("scrollDummyBmp"));
}

}  // namespace
}  // namespace zemdo::test
