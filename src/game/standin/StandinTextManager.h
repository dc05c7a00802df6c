#pragma once
// Stand-in for the text-file registry until it lands: remembers the names, loads nothing.

#include <string>
#include <vector>

namespace zemdo {

class StandinTextManager {
public:
    void addFile(const std::string& fileName) { files.push_back(fileName); }
    std::vector<std::string> files;
};

}  // namespace zemdo
