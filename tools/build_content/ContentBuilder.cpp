/*
 * Turns one text per stage, plus one for the opening, into the game's stage table, its scenario
 * table and a JSON list of caption pictures. Texts are parsed and checked first, with faults
 * collected rather than thrown so that one run reports them together; the outputs are then made
 * from the parsed sources. Output is produced even when there are faults, so a caller must look at
 * the faults before using it. The stage order comes from StageTable, with the opening last, and
 * the list of sources runs parallel to it.
 */
#include "build_content/ContentBuilder.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zemdo::content {

namespace {

using Json = nlohmann::ordered_json;

// Cells are not escaped, so a TAB inside one would shift the columns after it.
std::string join(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += '\t';
        out += cells[i];
    }
    return out;
}

// Display width in ems: ASCII half, everything else full.
double emWidth(std::string_view text) {
    double w = 0;
    for (unsigned char c : text) {
        // Counts characters by their UTF-8 lead bytes: continuation bytes (10xxxxxx) add nothing.
        // "aあ" gives 0.5 + 1 = 1.5.
        if (c < 0x80)
            w += 0.5;
        else if ((c & 0xC0) != 0x80)
            w += 1;
    }
    return w;
}

// "@" and "＠" break lines, as in speech.
std::vector<std::string> paragraphs(const std::string& text) {
    // Starts with one empty paragraph, so even an empty text yields one; "a@b" yields two.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@') {
            out.emplace_back();
        } else if (text.compare(i, 3, "＠") == 0) {
            out.emplace_back();
            // The full-width sign takes three bytes in UTF-8; the loop's own step skips the third.
            i += 2;
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

// The renderer's caption size, used for a look that names none.
constexpr int kRendererCaptionSize = 12;
// The item dialog shows an item's picture unscaled: its text must read at the design size, and
// the picture as wide as the dialog's banner keeps the longest texts to a few lines.
constexpr int kItemPictureWidth = 440, kItemCaptionSize = 20;

// A picture of the given width whose caption is the text (line breaks as spaces) in
// `captionSize` pixels, tall enough for the text wrapped at the picture's width. A line is
// reckoned at a third more than the size (the font's line is less), so a line the wrap pushes
// down by a character or two still fits.
Json textPicture(const std::string& name, int width, const std::string& fill,
                 const std::string& border, const std::string& caption,
                 int captionSize = kRendererCaptionSize) {
    constexpr int margin = 8;
    // Four thirds of the size, rounded up: 12 gives 16 pixels, 20 gives 27.
    const int lineHeight = (captionSize * 4 + 2) / 3;
    // Ems that fit on a line inside the margins: (440 - 16) / 20 = 21.2 for an item, (560 - 16) /
    // 12 = 45.3 for a hint or an answer.
    const double perLine = static_cast<double>(width - 2 * margin) / captionSize;
    int lines = 0;
    std::string oneLine;
    for (const std::string& p : paragraphs(caption)) {
        // Each paragraph counts at least one line, even when empty; one of 50 ems in a hint counts
        // 1 + 1 = 2.
        lines += 1 + static_cast<int>(emWidth(p) / perLine);
        oneLine += (oneLine.empty() ? "" : " ") + p;
    }
    Json look{{"fill", fill}, {"border", border}, {"caption", oneLine}};
    // Written only when it differs from the renderer's default, which applies when the look names
    // no size.
    if (captionSize != kRendererCaptionSize) look["captionSize"] = captionSize;
    // The height is at least half the width, and the text takes over only when long: an item
    // picture stays at 220 for 7 lines (7 * 27 + 16 = 205) and grows to 232 for 8.
    return Json{{"name", name},
                {"kind", "picture"},
                {"width", width},
                {"height", std::max(width / 2, lines * lineHeight + 2 * margin)},
                {"look", look}};
}

// Checks the header against the stage's item count in both directions: items the stage has need a
// name and a picture text, and slots beyond the count must stay empty or, for the name, "none".
// With two items, #item3 may be "none" but #itempic3 may not be given at all.
void checkFields(const StageRow& stage, const StageSource& src, const std::string& file,
                 std::vector<std::string>& faults) {
    auto fault = [&](const std::string& what) { faults.push_back(file + ": " + what); };
    for (const char* key : {"title", "sin", "hint", "answer"})
        if (src.field(key).empty()) fault("header field \"#" + std::string(key) + "\" missing");
    for (int n = 1; n <= 3; ++n) {
        const std::string item = "item" + std::to_string(n), pic = "itempic" + std::to_string(n);
        if (n <= stage.items) {
            if (src.field(item).empty() || src.field(item) == "none")
                fault("\"#" + item + "\" must name item " + std::to_string(n) + " (the stage has " +
                      std::to_string(stage.items) + ")");
            if (src.field(pic).empty()) fault("header field \"#" + pic + "\" missing");
        } else {
            if (!src.field(item).empty() && src.field(item) != "none")
                fault("\"#" + item + "\" must be none: the stage has " +
                      std::to_string(stage.items) + " item(s)");
            if (!src.field(pic).empty())
                fault("\"#" + pic + "\" given for an item the stage does not have");
        }
    }
    // Header values become cells of the TAB-separated stage table, where a TAB would split one
    // cell in two.
    for (const auto& [key, value] : src.fields)
        if (value.find('\t') != std::string::npos)
            fault("header field \"#" + key + "\" holds a TAB");
}

// Opened in binary so that the bytes reach the parser unchanged.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ContentBuilder::Result ContentBuilder::build(const std::map<std::string, std::string>& texts,
                                             bool allowMissing) {
    Result res;
    std::vector<const StageRow*> order;
    for (const StageRow& row : StageTable::rows()) order.push_back(&row);
    // The null entry must stay last: the loops that stop at i + 1 < order.size() rely on it to
    // skip the opening, which has no stage row.
    order.push_back(nullptr);  // the opening

    // Catches a misspelt file name, which would otherwise show only as a missing stage.
    for (const auto& [tag, text] : texts)
        if (tag != StageTable::OP_TAG && !StageTable::find(tag))
            res.faults.push_back(tag + ".txt: no stage has the tag \"" + tag + "\"");

    std::vector<StageSource> sources;
    for (const StageRow* stage : order) {
        const std::string tag = stage ? std::string(stage->tag) : std::string(StageTable::OP_TAG);
        const std::string file = tag + ".txt";
        auto it = texts.find(tag);
        if (it == texts.end()) {
            // The stage gets a placeholder and is listed as such either way; allowMissing decides
            // only whether this is also a fault.
            if (!allowMissing) res.faults.push_back(file + ": missing");
            res.placeholders.push_back(tag);
            // Something must be pushed for each entry, or sources[i] would no longer belong to
            // order[i].
            sources.push_back(StageSource::placeholder(stage));
            continue;
        }
        StageSource src = StageSource::parse(it->second, file, res.faults);
        if (stage)
            checkFields(*stage, src, file, res.faults);
        else if (!src.fields.empty())
            res.faults.push_back(file + ": the opening takes no header fields");
        if (src.rows.empty()) res.faults.push_back(file + ": no scenario rows");
        sources.push_back(std::move(src));
    }

    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        for (const ScenarioRow& row : sources[i].rows)
            if (row.tag == "talk_1_1") {
                // The guest is the speaker of the stage's first "talk_1_1" row; a stage without
                // such a row gets no entry.
                res.guests[std::string(order[i]->tag)] = row.speaker;
                break;
            }

    // --- stage table
    std::string stageData =
        join({"no", "", "タイトル", "tag", "talk1Num", "talk2Num", "yurusuBgmNo", "batsuBgmNo",
              "ItemName1", "ItemName2", "ItemName3", "zemdoName"}) +
        "\n";
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const StageRow& s = *order[i];
        const StageSource& src = sources[i];
        // Fills the three fixed item columns: a stage with one item gives its name, then "none"
        // twice.
        auto item = [&](int n) {
            return n <= s.items ? src.field("item" + std::to_string(n)) : std::string("none");
        };
        // The cells must follow the order of the header above, twelve in each row.
        stageData +=
            join({std::to_string(s.oldNo), std::to_string(s.newNo), src.field("title"),
                  std::string(s.tag), std::to_string(s.talks), "0", std::to_string(s.yurusuBgm),
                  std::to_string(s.batsuBgm), item(1), item(2), item(3), src.field("sin")}) +
            "\n";
    }

    // --- scenario, one four-column group per stage
    std::size_t height = 0;
    // The tallest source sets the number of rows; the grid has one more for the header.
    for (const StageSource& src : sources) height = std::max(height, src.rows.size());
    std::vector<std::vector<std::string>> grid(height + 1);
    for (std::size_t g = 0; g < order.size(); ++g) {
        const std::string tag =
            order[g] ? std::string(order[g]->tag) : std::string(StageTable::OP_TAG);
        for (const char* c : {tag.c_str(), "tag", "char", "speech"}) grid[0].emplace_back(c);
        for (std::size_t r = 0; r < height; ++r) {
            std::vector<std::string>& row = grid[r + 1];
            if (r < sources[g].rows.size()) {
                const ScenarioRow& line = sources[g].rows[r];
                row.insert(row.end(), {"-", line.tag, line.speaker, line.speech});
            } else {
                // Shorter stages are padded with "-" so that later groups stay in their columns:
                // with 3 rows against a height of 5, the last two are padding.
                row.insert(row.end(), {"-", "-", "-", "-"});
            }
        }
    }
    std::string scenarioData;
    for (const auto& row : grid) scenarioData += join(row) + "\n";

    // --- pictures
    Json symbols = Json::array();
    // A stage with two items yields four pictures: hint, answer and one for each item. The opening
    // yields none.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        const StageRow& s = *order[i];
        const StageSource& src = sources[i];
        const std::string tag(s.tag);
        symbols.push_back(textPicture("HINT_" + tag + "_BMP", 560, "#FFF6D8", "#C89640",
                                      "ヒント：" + src.field("hint")));
        symbols.push_back(textPicture("ANS_" + tag + "_BMP", 560, "#E6F4FF", "#4A86C0",
                                      "答え：" + src.field("answer")));
        for (int n = 1; n <= s.items; ++n) {
            const std::string no = std::to_string(n);
            symbols.push_back(textPicture(
                "ITEM_" + tag + "_" + no + "_BMP", kItemPictureWidth, "#FFFFFF", "#808080",
                src.field("item" + no) + "：" + src.field("itempic" + no), kItemCaptionSize));
        }
    }
    res.files.stageData = std::move(stageData);
    res.files.scenarioData = std::move(scenarioData);
    // Passing false for ASCII escaping keeps Japanese text readable as UTF-8. The dump throws if a
    // caption is not valid UTF-8.
    res.files.pictures = Json{{"symbols", symbols}}.dump(2, ' ', false) + "\n";
    return res;
}

ContentBuilder::Result ContentBuilder::buildFromFolder(const std::filesystem::path& dir,
                                                       bool allowMissing) {
    std::map<std::string, std::string> texts;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, and every stage then counts as missing. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        // The file name without its extension is the tag: KAREPIPPI.txt belongs to the stage
        // tagged KAREPIPPI.
        texts[entry.path().stem().string()] = readFile(entry.path());
    }
    return build(texts, allowMissing);
}

}  // namespace zemdo::content
