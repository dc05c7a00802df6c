// build_content: writes the stage table, the scenario and the stage picture manifest from the
// per-stage sources and the stage sets' manifest from its table, and checks the shipped files.
//
//   build_content [--root DIR] [--allow-missing]
//       generate from DIR/assets-src/stages (DIR defaults to the current folder); with
//       --allow-missing a stage without a source gets a stand-in block set
//   build_content [--root DIR] --check [--allow-placeholders]
//       lint the shipped files and compare them with a fresh generation
//
// Exit status 0 when nothing is wrong, 1 on any fault, 2 on a usage error.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "build_content/ContentBuilder.h"
#include "build_content/ScenarioLint.h"
#include "build_content/StageSetArt.h"

namespace {

namespace fs = std::filesystem;
using zemdo::content::ContentBuilder;
using zemdo::content::ScenarioLint;
using zemdo::content::StageSetArt;

// Binary mode keeps line ends as they are on disk, which the exact comparison in check mode needs.
// ok tells whether the file could be opened; when it could not, the text is empty.
std::string readFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes beside the target and then renames over it, so a failed write leaves the previous file in
// place.
bool writeFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    // Appends to the file name without a separator: "x.json" becomes "x.json.tmp" in the same
    // folder, so the rename stays within one file system.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // The flush brings out errors still hidden in the buffer. The surrounding scope then
        // closes the stream before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// Its result is the exit status: 0 for an empty list, 1 otherwise.
int report(const std::vector<std::string>& faults) {
    for (const std::string& f : faults) std::cerr << f << "\n";
    return faults.empty() ? 0 : 1;
}

std::vector<std::string> lint(const std::string& stageData, const std::string& scenarioData,
                              bool allowPlaceholders) {
    // Sets only the first option; the item sources and sound names keep the defaults, the game's
    // own.
    std::vector<std::string> faults =
        ScenarioLint::check(stageData, scenarioData, {allowPlaceholders});
    for (std::string& f : ScenarioLint::checkFixedTable(stageData)) faults.push_back(std::move(f));
    std::vector<std::string> unused = ScenarioLint::unusedCommands(stageData, scenarioData);
    for (const std::string& w : unused) {
        std::string line = "coverage: the command \"" + w + "\" is used nowhere it can run";
        if (allowPlaceholders)
            std::cerr << "warning: " << line << "\n";
        else
            faults.push_back(line);
    }
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path root = ".";
    bool check = false, allowMissing = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // "--root" as the last argument has no value, matches none of the branches and ends in the
        // usage message.
        if (a == "--root" && i + 1 < argc)
            root = argv[++i];
        else if (a == "--check")
            check = true;
        else if (a == "--allow-missing" || a == "--allow-placeholders")
            allowMissing = true;
        else {
            std::cerr << "usage: build_content [--root DIR] [--allow-missing]\n"
                         "       build_content [--root DIR] --check [--allow-placeholders]\n";
            return 2;
        }
    }
    // Generation runs in both modes, because check mode needs the fresh text to compare with.
    ContentBuilder::Result built =
        ContentBuilder::buildFromFolder(root / ContentBuilder::SOURCE_DIR, allowMissing);
    for (const std::string& tag : built.placeholders)
        std::cerr << "note: " << tag << ": no source, stand-in blocks\n";
    if (!built.ok()) return report(built.faults);

    bool tableRead = false;
    const StageSetArt::Result sets =
        StageSetArt::build(readFile(root / StageSetArt::SOURCE_PATH, tableRead),
                           StageSetArt::SOURCE_PATH, built.guests);
    // Tested before the set faults: an unreadable table arrives as empty text, and build would
    // then report every stage as having no line. One message replaces all of those.
    if (!tableRead) return report({std::string(StageSetArt::SOURCE_PATH) + ": cannot read"});
    if (!sets.ok()) return report(sets.faults);

    // Stage data and scenario must stay first and second, as check mode picks them by index for
    // the lint. The pointers refer to built and sets, which live until main returns.
    const std::vector<std::pair<const char*, const std::string*>> files = {
        {ContentBuilder::STAGE_DATA_PATH, &built.files.stageData},
        {ContentBuilder::SCENARIO_DATA_PATH, &built.files.scenarioData},
        {ContentBuilder::PICTURES_PATH, &built.files.pictures},
        {StageSetArt::MANIFEST_PATH, &sets.manifest}};

    // The files are written before the lint runs, so lint faults give status 1 but leave the new
    // files on disk. A failed write stops at once, with the earlier files already replaced.
    if (!check) {
        for (const auto& [path, text] : files)
            if (!writeFile(root / path, *text)) {
                std::cerr << path << ": cannot write\n";
                return 1;
            }
        return report(lint(built.files.stageData, built.files.scenarioData, allowMissing));
    }

    std::vector<std::string> faults;
    std::vector<std::string> shipped;
    for (const auto& [path, text] : files) {
        bool ok = false;
        // Pushed even when reading failed, so the indexes of shipped keep matching those of files.
        shipped.push_back(readFile(root / path, ok));
        if (!ok)
            faults.push_back(std::string("stale: ") + path + ": cannot read");
        else if (shipped.back() != *text)
            faults.push_back(std::string("stale: ") + path +
                             " differs from a fresh generation (run build_content)");
    }
    // Lints the text read from disk, not the fresh one, so a stale file is judged by what it
    // really holds.
    for (std::string& f : lint(shipped[0], shipped[1], allowMissing))
        faults.push_back(std::move(f));
    return report(faults);
}
