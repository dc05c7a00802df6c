/*
 * Loads the shared test art and registers factories that build a new box or stage set on each
 * request. Both steps check what is already there, so it can be called again for the same tag or
 * for further tags.
 */
#include "support/TestStageContent.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "runtime/library/Library.h"
#include "support/TestHako.h"
#include "support/TestStage.h"

namespace zemdo::test {

void useTestStageContent(rt::Library& library, const std::string& tag) {
    // The box's symbol stands for the whole art file: once it is found, nothing is loaded again.
    if (!library.symbol(TestHako::SYMBOL)) {
        auto report = library.loadFiles({std::filesystem::path(ZEMDO_SOURCE_DIR) /
                                         "tests/support/art/test_stage_content.json"});
        if (!report.ok()) throw std::runtime_error("test stage art: " + report.errors.front());
    }
    auto& classes = library.classes();
    const std::string hako = "hako.HAKO_" + tag, stage = "stage.STAGE_" + tag;
    // A class already registered under the name is kept.
    if (!classes.hasClass(hako))
        classes.registerClass(hako, [] { return std::make_shared<TestHako>(); });
    if (!classes.hasClass(stage))
        classes.registerClass(stage, [] { return std::make_shared<TestStage>(); });
}

}  // namespace zemdo::test
