/*
 * Gives a test a global symbol resolver for as long as the fixture lives: the constructor fills a
 * library from two manifests and installs it, and the destructor takes it away again. Used as a
 * base class, it is ready before the members of the test class are built.
 */
#pragma once
// The shipped helper art and the test art, loaded as the run's symbol resolver.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "runtime/display/ClipDef.h"
#include "runtime/display/TextField.h"
#include "runtime/library/Library.h"

namespace zemdo::test {

class LibraryFixture {
public:
    LibraryFixture() {
        const std::filesystem::path root = ZEMDO_SOURCE_DIR;
        auto report = library->loadFiles(
            {root / "assets/art/helpers.json", root / "tests/game/helpers/art/helpers_test.json"});
        // ASSERT cannot be used in a constructor, so a load error is recorded here and the test
        // goes on.
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        rt::setSymbolResolver(library);
        rt::registerTextFieldFactory();
    }
    ~LibraryFixture() { rt::setSymbolResolver(nullptr); }
    LibraryFixture(const LibraryFixture&) = delete;
    LibraryFixture& operator=(const LibraryFixture&) = delete;

    std::shared_ptr<rt::Library> library = std::make_shared<rt::Library>();
};

}  // namespace zemdo::test
