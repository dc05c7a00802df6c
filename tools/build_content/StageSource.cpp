#include "build_content/StageSource.h"

namespace zemdo::content {

namespace {

// Keeps empty cells, also after a trailing TAB: "a<TAB>b<TAB>" gives three cells, the last one
// empty. Such a row passes the cell count and is caught by the empty cell test instead.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        std::size_t at = line.find('\t', start);
        if (at == std::string_view::npos) {
            cells.emplace_back(line.substr(start));
            return cells;
        }
        cells.emplace_back(line.substr(start, at - start));
        start = at + 1;
    }
}

const std::vector<std::string_view>& knownKeys() {
    static const std::vector<std::string_view> keys = {"title",    "sin",     "item1",  "item2",
                                                       "item3",    "hint",    "answer", "itempic1",
                                                       "itempic2", "itempic3"};
    return keys;
}

// Only spaces, which the game's parser trims away at a line's end.
bool blank(std::string_view s) {
    // True for an empty string as well, as nothing but spaces is found in it.
    return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

StageSource StageSource::parse(std::string_view text, const std::string& fileName,
                               std::vector<std::string>& faults) {
    StageSource src;
    int lineNo = 0;
    // An editor's byte-order mark is not content; left in, it would join the first tag cell.
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // Reads lineNo by reference, so the number is that of the line being handled, counted from 1
    // with blank and comment lines included.
    auto fault = [&](const std::string& what) {
        faults.push_back(fileName + ":" + std::to_string(lineNo) + ": " + what);
    };
    // The position goes one past the size to end the loop. For "a" and a LF (size 2) the second
    // pass starts at 2, sees an empty line and moves to 3; an empty text likewise gives one empty
    // line.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.starts_with("//")) continue;
        // The game's loader reads any CR as a line end: one inside a line splits the row there.
        if (line.find('\r') != std::string_view::npos) {
            fault("a CR inside the line (line ends are LF or CR LF)");
            continue;
        }
        if (line.starts_with("#")) {
            std::size_t tab = line.find('\t');
            // In "#sin<TAB>x" the TAB is at 4, so 3 characters after the "#" are the key. Without
            // a TAB the whole rest is the key and the value is empty, which is reported as an
            // empty field.
            std::string key(line.substr(1, tab == std::string_view::npos ? line.size() : tab - 1));
            std::string value(tab == std::string_view::npos ? "" : line.substr(tab + 1));
            bool known = false;
            for (std::string_view k : knownKeys()) known = known || k == key;
            if (!known) {
                fault("unknown header field \"#" + key + "\"");
            } else if (blank(value)) {
                fault("header field \"#" + key + "\" is empty (or only spaces)");
            } else if (!src.fields.emplace(key, value).second) {
                // emplace does not overwrite, so the first value stays.
                fault("header field \"#" + key + "\" given twice");
            }
            continue;
        }
        std::vector<std::string> cells = splitTabs(line);
        if (cells.size() != 3) {
            fault("a row needs 3 cells (tag, speaker, speech), found " +
                  std::to_string(cells.size()));
            continue;
        }
        bool empty = false;
        for (const std::string& c : cells) empty = empty || blank(c);
        if (empty) {
            fault("a row has an empty cell (or one of only spaces)");
            continue;
        }
        src.rows.push_back({cells[0], cells[1], cells[2]});
    }
    return src;
}

StageSource StageSource::placeholder(const StageRow* stage) {
    StageSource src;
    src.isPlaceholder = true;
    const std::string name = stage ? std::string(stage->tag) : std::string(StageTable::OP_TAG);
    const std::string tbd = "（未作成）";
    const std::string line = name + " の台本は未作成です。";
    auto block = [&](const std::string& tag, const std::vector<ScenarioRow>& extra) {
        src.rows.push_back({tag, tbd, line});
        src.rows.push_back({std::string(PLACEHOLDER_TAG), tbd, line});
        for (const ScenarioRow& r : extra) src.rows.push_back(r);
        src.rows.push_back({"end", "-", "-"});
    };
    // The opening has one block and no header fields, since it has no row in the stage table.
    if (!stage) {
        block("scenario_1", {});
        return src;
    }
    src.fields["title"] = tbd;
    src.fields["sin"] = tbd;
    src.fields["hint"] = tbd;
    src.fields["answer"] = tbd;
    for (int n = 1; n <= stage->items; ++n) {
        src.fields["item" + std::to_string(n)] = "仮アイテム" + std::to_string(n);
        src.fields["itempic" + std::to_string(n)] = tbd;
    }
    block("scenario_1", {});
    for (int t = 1; t <= stage->talks; ++t) {
        std::vector<ScenarioRow> items;
        // The test on t keeps the items to the first talk: KINENBI, with 3 talks and 1 item, gets
        // "item1" in talk_1_1 and no item row in the other two.
        for (int n = 1; t == 1 && n <= stage->items; ++n)
            items.push_back({"item" + std::to_string(n), tbd, "-"});
        block("talk_1_" + std::to_string(t), items);
    }
    block("scenario_2", {{"judge", tbd, "判決をどうぞ。"}});
    block("scenario_3_1", {});
    block("scenario_3_2", {});
    return src;
}

// Returns a reference, so the absent case needs a static empty string that outlives the call. A
// found value stays valid as long as its entry in fields.
const std::string& StageSource::field(const std::string& key) const {
    static const std::string none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
}

}  // namespace zemdo::content
