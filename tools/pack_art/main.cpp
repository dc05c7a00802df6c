// pack_art: checks every art manifest below a folder as the game's loader does (each file, then
// across files) and, when nothing is wrong, writes each one's compact file below the target
// folder at the same relative path (x.json -> x.artpack).
//
//   pack_art SOURCE_DIR TARGET_DIR
//
// Exit status 0 when every file was checked and written, 1 on any fault (one line each on
// stderr, naming the file and the symbol), 2 on a usage error.

#include <iostream>
#include <string>
#include <vector>

#include "runtime/library/CompactManifest.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_art SOURCE_DIR TARGET_DIR\n";
        return 2;
    }
    const std::vector<std::string> faults = rt::CompactManifest::packFolder(argv[1], argv[2]);
    for (const std::string& f : faults) std::cerr << f << "\n";
    return faults.empty() ? 0 : 1;
}
