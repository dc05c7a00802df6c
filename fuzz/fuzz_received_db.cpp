// Opens outside bytes as the database a transfer receives and runs the check that comes before
// it may replace anything. Any answer is fine; a crash, a hang or a sanitizer report is not.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/system/OneSQL.h"

namespace {
std::filesystem::path g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_file = std::filesystem::temp_directory_path() /
             ("zemdo-fuzz-received-" + std::to_string(::getpid()) + ".db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(g_file.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::string why = zemdo::OneSQL::verifyFile(g_file, "etc_data_zemdo", "AbCd1234");
    (void)why;
    return 0;
}
