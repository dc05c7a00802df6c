// Every manifest under assets/art, loaded together, meets what the game's registered code asks
// of it: its classes have symbols, the symbols, labels and children it looks up exist, and
// every label it waits for is reached before the clip stops.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameEntry.h"
#include "runtime/library/ArtRequests.h"
#include "runtime/library/Library.h"

namespace zemdo::test {
namespace {

TEST(GameArt, EveryManifestMeetsWhatTheGameAsks) {
    rt::Library library;
    auto report = library.loadFolder(std::filesystem::path(ZEMDO_SOURCE_DIR) / "assets/art");
    ASSERT_TRUE(report.ok()) << report.errors.front();
    registerGameClasses(library.classes());
    rt::ArtRequests wanted;
    requestGameArt(wanted);
    ASSERT_FALSE(wanted.entries().empty());
    EXPECT_EQ(library.checkRequested(wanted.entries()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zemdo::test
