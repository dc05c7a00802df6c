// Libraries opened at first use: a function bound by name, and the fault a missing library or a
// missing function leaves.

#include <gtest/gtest.h>

#include "runtime/core/LoadedLibrary.h"

namespace {

using Cos = double (*)(double);

TEST(LoadedLibrary, BindsAFunctionThatCanBeCalled) {
    rt::LoadedLibrary so("libm.so.6");
    Cos cosine = nullptr;
    so.bind(cosine, "cos");
    ASSERT_TRUE(so.ok()) << so.fault();
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LoadedLibrary, AMissingFunctionIsTheFaultAndLaterOnesDoNotReplaceIt) {
    rt::LoadedLibrary so("libm.so.6");
    Cos first = nullptr, cosine = nullptr, second = nullptr;
    so.bind(first, "zemdo_no_such_function");
    so.bind(cosine, "cos");
    so.bind(second, "zemdo_another_missing_one");
    EXPECT_FALSE(so.ok());
    EXPECT_EQ(so.fault(), "libm.so.6 lacks zemdo_no_such_function");
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(cosine, nullptr);  // what is there is still bound
}

TEST(LoadedLibrary, AMissingLibraryBindsNothingAndSaysWhy) {
    rt::LoadedLibrary so("libzemdo_not_installed.so.1");
    Cos cosine = reinterpret_cast<Cos>(1);
    so.bind(cosine, "cos");
    EXPECT_FALSE(so.ok());
    EXPECT_EQ(cosine, nullptr);
    EXPECT_EQ(so.fault().rfind("cannot load libzemdo_not_installed.so.1: ", 0), 0u) << so.fault();
}

}  // namespace
