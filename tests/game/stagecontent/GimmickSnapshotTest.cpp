// One box of each gimmick family, and the counter locks whose faces are words, colours or a 0
// after 9, rendered in its box dialog with view 1 open after a few inputs, compared pixel by
// pixel with tests/golden/hako/<tag>.png (ZEMDO_UPDATE_GOLDEN=1 writes them; look at them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ScreenFixture.h"
#include "backend/render/PngFile.h"
#include "backend/render/SoftwareRenderer.h"
#include "support/HakoAnswers.h"
#include "support/HakoDriver.h"

namespace zemdo::test {
namespace {

namespace fs = std::filesystem;

struct ShotCase {
    const char* name;  // the stage tag
    int inputs;        // how many of the answer's inputs are entered (view 1 first)
};

class GimmickShot : public ScreenFixture, public ::testing::TestWithParam<ShotCase> {};

TEST_P(GimmickShot, MatchesItsGolden) {
    const auto& c = GetParam();
    HakoDriver driver(run, c.name);
    ASSERT_TRUE(driver.built);
    ASSERT_TRUE(driver.open());
    const HakoAnswer* row = nullptr;
    for (const auto& a : hakoAnswers())
        if (a.tag == c.name) row = &a;
    ASSERT_NE(row, nullptr);
    for (int i = 0; i < c.inputs; ++i) give(driver, row->inputs[static_cast<std::size_t>(i)]);
    driver.ticks(30);
    rt::render::PixelBuffer shot;
    rt::render::SoftwareRenderer renderer;
    renderer.render(*run.stage, shot);

    const auto dir = fs::path(ZEMDO_SOURCE_DIR) / "tests/golden/hako";
    const auto file = dir / (std::string(c.name) + ".png");
    const char* u = std::getenv("ZEMDO_UPDATE_GOLDEN");
    if (u && std::string(u) == "1") {
        fs::create_directories(dir);
        ASSERT_TRUE(rt::render::writePng(file, shot)) << file;
    }
    const auto golden = rt::render::readPng(file);
    ASSERT_EQ(golden.width, shot.width) << file;
    ASSERT_EQ(golden.height, shot.height) << file;
    EXPECT_TRUE(golden == shot) << c.name << " differs from " << file
                                << "; rerun with ZEMDO_UPDATE_GOLDEN=1 and look at it";
}

INSTANTIATE_TEST_SUITE_P(Box, GimmickShot,
                         ::testing::Values(ShotCase{"CINDERELLA", 4}, ShotCase{"FACE", 3},
                                           ShotCase{"ETO", 5}, ShotCase{"IZON", 4},
                                           ShotCase{"SHOKAI", 1}, ShotCase{"DELICACY", 3},
                                           ShotCase{"GAKUWARI", 1}, ShotCase{"SNOW", 3},
                                           ShotCase{"MINICAR", 5}, ShotCase{"XMAS", 1},
                                           ShotCase{"WARIKAN", 2}, ShotCase{"IDOL", 3},
                                           ShotCase{"KAREPIPPI", 2}, ShotCase{"MAZAKON", 2},
                                           ShotCase{"NANDEMO", 2}, ShotCase{"PRESENT", 3}),
                         CaseName{});

}  // namespace
}  // namespace zemdo::test
