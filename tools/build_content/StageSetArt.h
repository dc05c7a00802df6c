#pragma once
// The stage sets' placeholder art from one compact table (assets-src/art/stage_sets.txt): for
// every stage a clip symbol "stage.STAGE_<TAG>" with the six clips every set places and the
// stage's extras, each a placeholder clip of its own ("stage.<TAG>.<child>") captioned with the
// tag and the figure (the guest's figures with the guest's name where it is known), the touch
// area invisible yet hit (alpha 0), event clips with their labels EVENT1 to EVENT4. Output is
// deterministic.

#include <map>
#include <string>
#include <vector>

namespace zemdo::content {

class StageSetArt {
public:
    struct Result {
        std::string manifest;             // JSON
        std::vector<std::string> faults;  // "file:line: message"; nothing to write when any
        bool ok() const { return faults.empty(); }
    };

    // Every stage of the stage table needs exactly one line. `guests`: the guest's name by tag.
    static Result build(const std::string& table, const std::string& file,
                        const std::map<std::string, std::string>& guests = {});

    static constexpr const char* SOURCE_PATH = "assets-src/art/stage_sets.txt";
    static constexpr const char* MANIFEST_PATH = "assets/art/stage_sets.json";
};

}  // namespace zemdo::content
