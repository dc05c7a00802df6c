/*
 * Turns the stage set table into manifest JSON in two passes. The first reads the table line by
 * line and gathers faults without stopping, then looks for stages that got no line. Only when
 * nothing is wrong does the second pass walk the stage table and write each stage's part symbols,
 * followed by the set that places them. The symbol and its placement are built by separate helpers
 * and meet only through the name "stage.<tag>.<child>", so both must form it the same way.
 */
#include "build_content/StageSetArt.h"

#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "build_content/StageTable.h"

namespace zemdo::content {
namespace {

using Json = nlohmann::ordered_json;

// The child name must start with one extra character, the underscore, because the symbol name
// drops it: "_waiterMC" of SNOW becomes "stage.SNOW.waiterMC". Position is used where the part is
// placed, size in its symbol. An empty fill marks a group.
struct Part {
    const char* child;    // placed name
    const char* caption;  // the figure, after the tag
    int x, y, width, height;
    const char* fill;
    bool guest = false;  // a figure of the guest: captioned with the guest's name when known
};

// The six every set places, back to front: the after-story background under everything.
constexpr Part kHaikei{"_haikeiSotoMC", "外の背景", 0, 0, 640, 1120, "#c8d8c0"};
// Order matters twice: it is the stacking order after the background, and build takes entry 4, the
// second guest's after-story figure, by index when it fills the exit group.
constexpr Part kStandard[] = {
    {"_kyaku1Scenario1MC", "客1 スタジオ", 170, 300, 300, 560, "#e0c0b0", true},
    {"_kyaku1HitAreaMC", "客1 タッチ", 170, 300, 300, 560, "#ff0000", true},
    {"_kyaku1HukidasiMC", "吹き出し", 420, 240, 160, 120, "#ffffff"},
    {"_kyaku1Scenario3MC", "客1 後日談", 60, 420, 240, 480, "#d0b0a0", true},
    {"_kyaku2Scenario3MC", "客2 後日談", 340, 420, 240, 480, "#b0a0d0"},
};
// The keys are the words allowed in the table's second column. The map's own order has no effect
// on the result: extras are stacked in the order the line names them.
const std::map<std::string, Part> kExtras = {
    {"F3", {"_kyaku3Scenario3MC", "客3 後日談", 200, 380, 240, 480, "#a0c0d0"}},
    {"F4", {"_kyaku4Scenario3MC", "客4 後日談", 460, 380, 160, 480, "#a0d0b0"}},
    {"W", {"_waiterMC", "店員", 20, 380, 160, 480, "#d0d0a0"}},
    {"E1", {"_event1MC", "イベント1", 120, 160, 400, 300, "#f0e0a0"}},
    {"E2", {"_event2MC", "イベント2", 120, 480, 400, 300, "#f0c0a0"}},
    {"shadow", {"_shadow", "影", 0, 700, 640, 200, "#606060"}},
    {"cake", {"_cakeMC", "ケーキ", 240, 780, 160, 120, "#f0d0e0"}},
    {"exit", {"_exitMC", "退場", 0, 0, 640, 1120, ""}},
};
constexpr int kEventFrames = 48;  // four animations of 12 frames, EVENT1 on frame 1

// Builds the symbol a placement refers to. For the exit part it returns no look and no children;
// build adds the children afterwards.
Json partSymbol(const std::string& tag, const Part& p, const std::string& guest) {
    Json s;
    s["name"] = "stage." + tag + "." + std::string(p.child).substr(1);
    s["kind"] = "clip";
    s["width"] = p.width;
    s["height"] = p.height;
    const std::string child = p.child;
    if (child == "_event1MC" || child == "_event2MC") {
        s["frames"] = kEventFrames;
        Json labels = Json::object();
        // Labels fall on frames 1, 13, 25 and 37, and each run's stop on its twelfth frame: EVENT2
        // starts at 13 and stops at 24. The stop frames below are written out by hand, so they
        // must change together with the 12 here and the frame count.
        for (int i = 0; i < 4; ++i)
            labels[std::to_string(1 + 12 * i)] = "EVENT" + std::to_string(i + 1);
        s["labels"] = labels;
        s["scripts"] = {{"12", {"stop"}}, {"24", {"stop"}}, {"36", {"stop"}}, {"48", {"stop"}}};
    }
    if (std::string(p.fill).empty()) return s;  // a group: no look of its own
    // A known guest name replaces the whole caption, tag included; otherwise the waiter of SNOW
    // reads "SNOW 店員".
    const std::string caption = p.guest && !guest.empty() ? guest : tag + " " + p.caption;
    s["look"] = {{"fill", p.fill}, {"caption", caption}};
    return s;
}

Json placed(const std::string& tag, const Part& p) {
    Json c;
    c["name"] = p.child;
    c["symbol"] = "stage." + tag + "." + std::string(p.child).substr(1);
    c["x"] = p.x;
    c["y"] = p.y;
    if (std::string(p.child) == "_kyaku1HitAreaMC") c["alpha"] = 0;
    return c;
}

}  // namespace

StageSetArt::Result StageSetArt::build(const std::string& table, const std::string& file,
                                       const std::map<std::string, std::string>& guests) {
    Result r;
    std::map<std::string, std::vector<std::string>> extrasOf;
    std::istringstream in(table);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        const std::string where = file + ":" + std::to_string(n) + ": ";
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            r.faults.push_back(where + "expected the tag, a TAB and the extras");
            continue;
        }
        const std::string tag = line.substr(0, tab);
        // A line dropped here or for a missing TAB records nothing, so its stage is also reported
        // below as having no line.
        if (!StageTable::find(tag)) {
            r.faults.push_back(where + "unknown stage \"" + tag + "\"");
            continue;
        }
        if (extrasOf.contains(tag)) {
            r.faults.push_back(where + "stage \"" + tag + "\" is given twice");
            continue;
        }
        std::vector<std::string> extras;
        std::istringstream words(line.substr(tab + 1));
        std::set<std::string> seen;
        for (std::string w; words >> w;) {
            // "-" lets a stage without extras still have the TAB that every line needs.
            if (w == "-") continue;
            if (!kExtras.contains(w))
                r.faults.push_back(where + "unknown extra \"" + w + "\"");
            else if (!seen.insert(w).second)
                r.faults.push_back(where + "extra \"" + w + "\" is given twice");
            else
                extras.push_back(w);
        }
        // Recorded even when some words were faulty, so the stage is not reported a second time as
        // having no line.
        extrasOf[tag] = std::move(extras);
    }
    for (const StageRow& row : StageTable::rows())
        if (!extrasOf.contains(std::string(row.tag)))
            r.faults.push_back(file + ": stage \"" + std::string(row.tag) + "\" has no line");
    // Past this point every stage has an entry, which the at() lookups below rely on. On a fault
    // the manifest stays empty.
    if (!r.ok()) return r;

    Json symbols = Json::array();
    for (const StageRow& row : StageTable::rows()) {
        const std::string tag(row.tag);
        const std::vector<std::string>& extras = extrasOf.at(tag);
        const auto named = guests.find(tag);
        const std::string guest = named == guests.end() ? std::string() : named->second;
        auto has = [&](const char* e) {
            for (const auto& x : extras)
                if (x == e) return true;
            return false;
        };
        // The group _exitMC holds figure 2 and, with F4, figure 4 instead of the set.
        const bool group = has("exit");
        Json set;
        set["name"] = "stage.STAGE_" + tag;
        set["kind"] = "clip";
        set["width"] = 640;
        set["height"] = 1120;
        Json children = Json::array();
        // Pointers into the constant tables, in stacking order: background, standard parts, then
        // extras. With "exit", the second guest's after-story figure and F4 are left out here
        // because they go inside the group.
        std::vector<const Part*> parts = {&kHaikei};
        for (const Part& p : kStandard)
            if (!(group && std::string(p.child) == "_kyaku2Scenario3MC")) parts.push_back(&p);
        for (const auto& e : extras)
            if (!(group && e == "F4")) parts.push_back(&kExtras.at(e));
        // An index and not a reference, since symbols keeps growing and may move its elements. It
        // is used only when the stage has "exit", and then the loop below has set it.
        std::size_t exitSymbol = 0;
        for (const Part* p : parts) {
            children.push_back(placed(tag, *p));
            // Taken before the push, so it is the position the group's symbol is about to get.
            // Comparing with a std::string compares the text, not the pointers.
            if (p->child == std::string("_exitMC")) exitSymbol = symbols.size();
            symbols.push_back(partSymbol(tag, *p, guest));
        }
        if (group) {
            // The figures keep their set coordinates inside the group, which works because the
            // group itself is placed at 0, 0. Moving the group would shift them too.
            Json inner = Json::array({placed(tag, kStandard[4])});
            symbols.push_back(partSymbol(tag, kStandard[4], guest));
            if (has("F4")) {
                inner.push_back(placed(tag, kExtras.at("F4")));
                symbols.push_back(partSymbol(tag, kExtras.at("F4"), guest));
            }
            symbols[exitSymbol]["children"] = inner;
        }
        set["children"] = children;
        symbols.push_back(set);
    }
    Json out;
    out["symbols"] = symbols;
    // The ordered JSON type keeps keys in insertion order, so equal input gives equal bytes; the
    // check mode of build_content compares the text exactly.
    r.manifest = out.dump(1) + "\n";
    return r;
}

}  // namespace zemdo::content
