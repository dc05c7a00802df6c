/*
 * Reads starting values for the store from lines of "key = value" and writes them into a data map.
 * read() loads the file and hands it to parse(), which checks each line against the table in
 * keys() and converts the value by the key's kind. The first bad line ends the parse with a
 * message in place of the seed, so a seed is never half read. applyTo() then writes the entries in
 * the order of their lines, so a later line can refine an earlier one.
 */
#include "game/system/StoreSeed.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace zemdo {
namespace {

// Highest stage index of the per-stage arrays (stage numbers run from 1 to 43).
constexpr std::size_t kMaxCell = 43;

// Thrown by the value readers below and caught in parse(), which puts the file and line number in
// front of the message.
struct Fail {
    std::string message;
};

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

std::int32_t wholeNumber(const std::string& s) {
    std::int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer must reach the end of the text, so "12a" and "1.5" fail, as do "+5" and
    // numbers beyond 32 bits.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        throw Fail{"\"" + s + "\" is not a whole number"};
    return v;
}

double number(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars() also reads "inf" and "nan", which the finite test refuses.
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        throw Fail{"\"" + s + "\" is not a number"};
    return v;
}

std::string text(const std::string& s) {
    // The length test matters for a lone quote, which would otherwise be both the opening and the
    // closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        throw Fail{"text values are written in double quotes, got " + s};
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            // The escaped character must come before the closing quote: in "a\" the backslash
            // would otherwise use up that quote.
            if (i + 2 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\'))
                throw Fail{"only \\\" and \\\\ escapes are known in " + s};
            // Steps over the escaped character, so the next round does not take it for a bare
            // quote.
            out += s[++i];
        } else if (c == '"') {
            throw Fail{"a quote inside the text needs \\\" in " + s};
        } else {
            out += c;
        }
    }
    return out;
}

rt::Array intArray(const std::string& s) {
    if (s.size() < 2 || s.front() != '[' || s.back() != ']')
        throw Fail{"array values are written [a, b, ...], got " + s};
    rt::Array out;
    const std::string inner = trim(std::string_view(s).substr(1, s.size() - 2));
    // "[]" and "[ ]" are empty arrays; without this the loop would pass an empty piece to
    // wholeNumber() and fail. Inside a list an empty piece does fail, so "[1,,2]" and "[1,2,]" are
    // refused.
    if (inner.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = inner.find(',', start);
        out.push(wholeNumber(trim(std::string_view(inner).substr(
            start, comma == std::string::npos ? std::string::npos : comma - start))));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Index 0 counts as well, so 44 cells fit.
    if (out.length() > kMaxCell + 1)
        throw Fail{"the array has " + std::to_string(out.length()) + " cells, at most " +
                   std::to_string(kMaxCell + 1) + " (index 0 to " + std::to_string(kMaxCell) + ")"};
    return out;
}

const StoreSeed::Key* findKey(std::string_view name) {
    for (const auto& k : StoreSeed::keys())
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace

// The kind chooses the reader in parse(), and a key outside this table is refused. The table is
// built once and kept, so the pointers findKey() gives out stay good.
const std::vector<StoreSeed::Key>& StoreSeed::keys() {
    using K = Kind;
    // The play data's keys, then the framework's (install ping, activity, transfer, sound).
    static const std::vector<Key> k = {
        {"ini", K::Int},
        {"soundBgmFlg", K::Int},
        {"soundSeFlg", K::Int},
        {"reviewFlg", K::Int},
        {"allClearEffectFlg", K::Int},
        {"tutorial", K::Int},
        {"lastStageNo", K::Int},
        {"tapEffectFlg", K::Int},
        {"updateUserFlg", K::Int},
        {"sexState", K::Int},
        {"lastStageMax", K::Int},
        {"iniStage", K::Int},
        {"stageStatArr", K::IntArray},
        {"judgeStatArr", K::IntArray},
        {"tohyoStatArr", K::IntArray},
        {"hintKaihoArr", K::IntArray},
        {"anserKaihoArr", K::IntArray},
        {"afterFreeStock", K::Int},
        {"afterFreeLastTime", K::Number},
        {"install", K::Int},
        {"install_date_label", K::Text},
        {"active_label", K::Text},
        {"event_user_kubun", K::Int},
        {"lastAppData", K::Number},
        {"dataikou", K::Int},
        {"savekey", K::Text},
        {"rand_id", K::Text},
        {"bv_user_id", K::Text},
        {"soundNg", K::Int},
        {"masterVolIni", K::Int},
        {"bgmVol", K::Number},
        {"seVol", K::Number},
    };
    return k;
}

std::variant<StoreSeed, std::string> StoreSeed::parse(const std::string& text_,
                                                      const std::string& file) {
    StoreSeed seed;
    std::set<std::string> seen;
    std::istringstream in(text_);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline() cuts at LF only, and read() opens the file as binary, so a CR LF file leaves
        // its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string t = trim(line);
        // A # starts a comment only at the front of a line; after a value it is part of the value,
        // so "ini = 1 # x" fails.
        if (t.empty() || t.front() == '#') continue;
        try {
            // Only the first = divides the line, so a text value may hold more of them.
            const auto eq = t.find('=');
            if (eq == std::string::npos) throw Fail{"expected key = value"};
            std::string key = trim(std::string_view(t).substr(0, eq));
            const std::string value = trim(std::string_view(t).substr(eq + 1));
            Entry e;
            if (auto open = key.find('['); open != std::string::npos) {
                if (key.back() != ']') throw Fail{"bad cell \"" + key + "\" (expected key[n])"};
                // For "stageStatArr[3]" this takes the "3" between the brackets. Blanks inside the
                // brackets are refused.
                const std::int32_t cell = wholeNumber(key.substr(open + 1, key.size() - open - 2));
                if (cell < 0 || static_cast<std::size_t>(cell) > kMaxCell)
                    throw Fail{"cell " + std::to_string(cell) + " of \"" + key.substr(0, open) +
                               "\" is outside 0 to " + std::to_string(kMaxCell)};
                e.cell = static_cast<std::size_t>(cell);
                key = trim(std::string_view(key).substr(0, open));
            }
            const Key* k = findKey(key);
            if (!k) throw Fail{"unknown key \"" + key + "\""};
            if (e.cell && k->kind != Kind::IntArray)
                throw Fail{"\"" + key + "\" is not an array key"};
            // Built from the parsed number, so key[3] and key[03] count as the same cell. A whole
            // array and one of its cells have different ids and may both be given.
            const std::string id = e.cell ? key + "[" + std::to_string(*e.cell) + "]" : key;
            if (!seen.insert(id).second) throw Fail{"\"" + id + "\" is given twice"};
            if (value.empty()) throw Fail{"\"" + id + "\" has no value"};
            // A single cell of an array key takes one whole number, not a list.
            switch (e.cell ? Kind::Int : k->kind) {
                case Kind::Int:
                    e.value = wholeNumber(value);
                    break;
                case Kind::Number:
                    e.value = number(value);
                    break;
                case Kind::Text:
                    e.value = text(value);
                    break;
                case Kind::IntArray:
                    e.value = intArray(value);
                    break;
            }
            e.key = std::move(key);
            seed.entries_.push_back(std::move(e));
        } catch (const Fail& f) {
            return file + ":" + std::to_string(n) + ": " + f.message;
        }
    }
    return seed;
}

std::variant<StoreSeed, std::string> StoreSeed::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read the store seed " + path;
    std::ostringstream ss;
    ss << in.rdbuf();
    // The path also serves as the prefix of messages, as in "<path>:3: ...".
    return parse(ss.str(), path);
}

// With stageStatArr = [1, 2] and then stageStatArr[3] = 5 the result is [1, 2, 0, 5]. In the other
// order the whole array replaces the cell. Keys the seed does not name keep their values.
void StoreSeed::applyTo(rt::Map& data) const {
    for (const Entry& e : entries_) {
        if (!e.cell) {
            data.set(e.key, e.value);
            continue;
        }
        rt::Value& v = data[e.key];
        // Whatever is under the key, if it is not an array, gives way to an empty one before the
        // cell is written.
        if (!v.isArray()) v = rt::Array{};
        rt::Array& a = v.asArray();
        while (a.length() < *e.cell) a.push(0);  // no holes: the cells before read as 0
        a.set(*e.cell, e.value);
    }
}

}  // namespace zemdo
