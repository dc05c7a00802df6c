// Sections: field readers | colours and frames | text, look, children | scripts and labels |
// symbols | parse

#include "runtime/library/ManifestParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace rt {

// Turns the text of one JSON manifest into checked symbols plus a list of fault lines.
// ManifestParser::parse reads the text twice, once into a tree and once as a stream of events that
// finds keys given twice, then passes each entry of "symbols" to readSymbol, which picks the
// readers for its kind. The readers share one Faults list per symbol: they note a fault and carry
// on, so a single run reports many faults, and a symbol with any line in its list is dropped
// whole. Malformed JSON, or a document without a "symbols" list, ends the parse with one error.
// Within a clip the order of reading matters: the frame count comes first, then children, then
// labels and scripts, which are checked against what was read before them.
const char* symbolKindName(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Clip:
            return "clip";
        case SymbolKind::Picture:
            return "picture";
        case SymbolKind::Sound:
            return "sound";
        case SymbolKind::Text:
            return "text";
    }
    // Reached only for a value outside the listed enumerators; the switch has no default.
    return "?";
}

// Unnamed children are skipped, so an empty name finds nothing even when such children exist. The
// pointer goes into the children vector and holds only until that vector is changed or moved from.
const ArtSymbol::Child* ArtSymbol::findChild(const std::string& childName) const {
    for (const auto& c : children)
        if (!c.name.empty() && c.name == childName) return &c;
    return nullptr;
}

// A linear scan that returns the first match; readLabels reports repeated names, so in a symbol
// that passed the parser there is at most one. The pointer is good only while the labels vector
// stays unchanged.
const ArtSymbol::Label* ArtSymbol::findLabel(const std::string& labelName) const {
    for (const auto& l : labels)
        if (l.name == labelName) return &l;
    return nullptr;
}

namespace {

using Json = nlohmann::json;

// --- field readers: each reports a wrong type under `where` and answers nothing.

struct Faults {
    // Put before every line as it stands, so it must carry its own separator, as `where` must. A
    // full line is built like this: art.json: symbol "Door": child 2: must be an object.
    std::string prefix;
    std::vector<std::string> lines;
    void add(const std::string& where, const std::string& what) {
        lines.push_back(prefix + where + what);
    }
};

std::string inQuotes(const std::string& s) {
    return "\"" + s + "\"";
}

// Makes a misspelt optional field a fault instead of a silently used default. The list of allowed
// keys must therefore grow with every new field a reader learns, or manifests using that field are
// refused.
void checkKeys(const Json& obj, std::initializer_list<std::string_view> allowed,
               const std::string& where, Faults& f) {
    for (const auto& [key, value] : obj.items()) {
        (void)value;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            f.add(where, "unknown field " + inQuotes(key));
    }
}

// Null means the key is absent; a key written with the value null still gives a pointer, so the
// readers report it as a wrong type. The pointer goes into the parsed document and is valid only
// as long as that is.
const Json* field(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// An empty answer means either absent (no fault) or of the wrong type (fault already noted).
// Callers that must tell the two apart ask field() as well, as the sound length does.
std::optional<double> readNumber(const Json& obj, const char* key, const std::string& where,
                                 Faults& f) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        f.add(where, "field " + inQuotes(key) + " must be a number");
        return std::nullopt;
    }
    return v->get<double>();
}

// Works on a value rather than a key, so list elements and goto targets can use it too; `what`
// names the value in the message. A number written with a fraction is refused even when it is
// whole: 3 passes, 3.0 does not.
std::optional<int> asInt(const Json& v, const std::string& what, const std::string& where,
                         Faults& f) {
    if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
        v.get<std::int64_t>() <= std::numeric_limits<int>::max())
        return static_cast<int>(v.get<std::int64_t>());
    f.add(where, what + " must be a whole number");
    return std::nullopt;
}

std::optional<int> readInt(const Json& obj, const char* key, const std::string& where, Faults& f) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    return asInt(*v, "field " + inQuotes(key), where, f);
}

std::optional<std::string> readString(const Json& obj, const char* key, const std::string& where,
                                      Faults& f) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        f.add(where, "field " + inQuotes(key) + " must be a string");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<bool> readBool(const Json& obj, const char* key, const std::string& where,
                             Faults& f) {
    const Json* v = field(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        f.add(where, "field " + inQuotes(key) + " must be true or false");
        return std::nullopt;
    }
    return v->get<bool>();
}

// --- colours and frames

// "#rrggbb" -> 0xRRGGBB
std::optional<std::uint32_t> readColour(const Json& obj, const char* key, const std::string& where,
                                        Faults& f) {
    auto s = readString(obj, key, where, f);
    if (!s) return std::nullopt;
    std::uint32_t rgb = 0;
    // The length check fixes six digits, and comparing `end` with the end of the string makes sure
    // all of them were read: "#ff8000" gives 0xff8000, while "#ff80zz" stops at the first z and is
    // refused.
    if (s->size() == 7 && (*s)[0] == '#') {
        const char* b = s->data() + 1;
        auto [end, ec] = std::from_chars(b, s->data() + s->size(), rgb, 16);
        if (ec == std::errc() && end == s->data() + s->size()) return rgb;
    }
    f.add(where, "field " + inQuotes(key) + " must be a colour \"#rrggbb\", not " + inQuotes(*s));
    return std::nullopt;
}

// A frame number written as an object key ("12"), in its one plain form: no sign, no leading
// zero, so two keys never name one frame ("01" and "1").
std::optional<int> frameKey(const std::string& key) {
    int n = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The parse must use up the whole key: "12a" yields 12 but stops before the a, so it is
    // refused.
    if (ec != std::errc() || end != key.data() + key.size() || key.empty()) return std::nullopt;
    // Writing the number back and comparing catches other spellings: "01" parses to 1, which
    // prints as "1" and differs. The test is on form only; "0" passes here, and the callers refuse
    // it with their range check.
    if (key != std::to_string(n)) return std::nullopt;
    return n;
}

// Why a key is refused: "label key "01" is not a frame number (frames are written 1, 2, 3...)".
std::string badFrameKey(const char* what, const std::string& key) {
    return std::string(what) + " key " + inQuotes(key) +
           " is not a frame number (frames are written 1, 2, 3...)";
}

// --- text, look, children

std::optional<ArtSymbol::Text> readText(const Json& v, const std::string& where, Faults& f) {
    // Only a value that is not an object gives an empty answer. Other faults leave a partly filled
    // Text behind, which does no harm because the noted fault drops the whole symbol in parse.
    if (!v.is_object()) {
        f.add(where, "field \"text\" must be an object");
        return std::nullopt;
    }
    checkKeys(v, {"value", "size", "color", "box", "align", "bold", "multiline", "wordWrap"}, where,
              f);
    ArtSymbol::Text t;
    if (auto s = readString(v, "value", where, f)) t.value = *s;
    if (auto n = readInt(v, "size", where, f)) {
        if (*n <= 0) f.add(where, "text size must be positive");
        t.size = *n;
    }
    if (auto c = readColour(v, "color", where, f)) t.color = *c;
    if (const Json* box = field(v, "box")) {
        // The shape is tested before any element is read, since the reads below index four
        // elements and convert each to double. The size is checked afterwards, so [0, 0, 100, 0]
        // has the right shape but is reported for its height.
        if (!box->is_array() || box->size() != 4 ||
            !std::all_of(box->begin(), box->end(), [](const Json& e) { return e.is_number(); })) {
            f.add(where, "field \"box\" must be [x, y, width, height]");
        } else {
            t.x = (*box)[0].get<double>();
            t.y = (*box)[1].get<double>();
            t.width = (*box)[2].get<double>();
            t.height = (*box)[3].get<double>();
            if (t.width <= 0 || t.height <= 0) f.add(where, "text box must have a positive size");
        }
    }
    if (auto a = readString(v, "align", where, f)) {
        if (*a != "left" && *a != "center" && *a != "right")
            f.add(where, "text align must be left, center or right, not " + inQuotes(*a));
        t.align = *a;
    }
    if (auto b = readBool(v, "bold", where, f)) t.bold = *b;
    if (auto m = readBool(v, "multiline", where, f)) t.multiline = *m;
    if (auto w = readBool(v, "wordWrap", where, f)) t.wordWrap = *w;
    return t;
}

// Returns a plain Look, not an optional: on a wrong type the caller gets a default one, and the
// noted fault keeps it from leaving the parser.
ArtSymbol::Look readLook(const Json& v, const std::string& where, Faults& f) {
    ArtSymbol::Look look;
    if (!v.is_object()) {
        f.add(where, "field \"look\" must be an object");
        return look;
    }
    checkKeys(v, {"fill", "border", "caption", "captionSize", "round"}, where, f);
    // These take the optional as it is, so a look without a fill or border stays distinguishable
    // from one that names a colour.
    look.fill = readColour(v, "fill", where, f);
    look.border = readColour(v, "border", where, f);
    if (auto c = readString(v, "caption", where, f)) look.caption = *c;
    if (auto n = readInt(v, "captionSize", where, f)) {
        if (*n <= 0)
            f.add(where, "caption size must be positive, not " + std::to_string(*n));
        else
            look.captionSize = *n;
    }
    if (auto r = readBool(v, "round", where, f)) look.round = *r;
    return look;
}

// A placed child's opacity (0 to 1) and registration point [x, y].
void readAlphaAndRegistration(const Json& c, ArtSymbol::Child& child, const std::string& where,
                              Faults& f) {
    if (auto a = readNumber(c, "alpha", where, f)) {
        if (*a < 0 || *a > 1)
            f.add(where, "alpha must lie between 0 and 1");
        else
            child.alpha = *a;
    }
    if (const Json* reg = field(c, "registration")) {
        // Tested on both elements before either is converted, because get<double>() throws on a
        // value that is not a number.
        auto finite = [](const Json& n) { return n.is_number() && std::isfinite(n.get<double>()); };
        if (!reg->is_array() || reg->size() != 2 || !finite((*reg)[0]) || !finite((*reg)[1]))
            f.add(where, "field \"registration\" must be [x, y]");
        else if (field(c, "text"))
            f.add(where, "a registration point needs a clip symbol");
        else {
            child.regX = (*reg)[0].get<double>();
            child.regY = (*reg)[1].get<double>();
        }
    }
}

// Needs s.frames to be set already, for the frame spans, and must run before readScripts, whose
// gotos look up the children stored here.
void readChildren(const Json& v, ArtSymbol& s, Faults& f) {
    if (!v.is_array()) {
        f.add("", "field \"children\" must be a list");
        return;
    }
    std::set<std::string> names;
    int index = 0;
    for (const Json& c : v) {
        ++index;
        // Messages go by the 1-based position until the name is known, then by the name, which is
        // easier to find in the manifest.
        std::string where = "child " + std::to_string(index) + ": ";
        if (!c.is_object()) {
            f.add(where, "must be an object");
            continue;
        }
        ArtSymbol::Child child;
        if (auto n = readString(c, "name", where, f)) {
            child.name = *n;
            where = "child " + inQuotes(child.name) + ": ";
            // Any number of children may go unnamed; only real names have to be unique, because
            // gotos address children by name.
            if (!child.name.empty() && !names.insert(child.name).second)
                f.add("", "duplicate child name " + inQuotes(child.name));
        }
        checkKeys(c,
                  {"name", "symbol", "text", "x", "y", "width", "height", "visible", "frames", "z",
                   "alpha", "registration"},
                  where, f);
        if (auto sym = readString(c, "symbol", where, f)) child.symbol = *sym;
        if (const Json* t = field(c, "text")) child.text = readText(*t, where, f);
        // Presence is taken from the JSON and not from the values read, so a "text" of the wrong
        // type still counts as given. Equal flags mean both or neither, and either case is a
        // fault.
        bool hasSymbol = field(c, "symbol") != nullptr, hasText = field(c, "text") != nullptr;
        if (hasSymbol == hasText) f.add(where, "needs exactly one of \"symbol\" and \"text\"");
        if (hasSymbol && child.symbol.empty()) f.add(where, "field \"symbol\" is empty");
        if (auto x = readNumber(c, "x", where, f)) child.x = *x;
        if (auto y = readNumber(c, "y", where, f)) child.y = *y;
        // Kept as optionals, so a child that gives no size differs from one that gives 0.
        child.width = readNumber(c, "width", where, f);
        child.height = readNumber(c, "height", where, f);
        if ((child.width && *child.width < 0) || (child.height && *child.height < 0))
            f.add(where, "size must not be negative");
        if (auto vis = readBool(c, "visible", where, f)) child.visible = *vis;
        if (auto z = readInt(c, "z", where, f)) child.z = *z;
        readAlphaAndRegistration(c, child, where, f);
        if (const Json* span = field(c, "frames")) {
            if (!span->is_array() || span->size() != 2) {
                f.add(where, "field \"frames\" must be [first, last]");
            } else {
                auto a = asInt((*span)[0], "first frame", where, f);
                auto b = asInt((*span)[1], "last frame", where, f);
                // The range is checked only when both ends are whole numbers, otherwise asInt has
                // already reported the bad one. With 10 frames, [3, 12] fails on its end and [5,
                // 4] fails because the last frame precedes the first; [4, 4] is a valid span of
                // one frame.
                if (a && b) {
                    child.firstFrame = *a;
                    child.lastFrame = *b;
                    if (*a < 1 || *b < *a || *b > s.frames)
                        f.add(where, "frame span " + std::to_string(*a) + ".." +
                                         std::to_string(*b) + " is outside frames 1.." +
                                         std::to_string(s.frames));
                }
            }
        }
        s.children.push_back(std::move(child));
    }
    // Orders the children by depth, lowest z first. The sort has to be stable: children of equal z
    // keep their manifest order, so z values 5, 0, 0 put the second child first, then the third,
    // then the first.
    std::stable_sort(s.children.begin(), s.children.end(),
                     [](const auto& a, const auto& b) { return a.z < b.z; });
}

// --- scripts and labels

void readLabels(const Json& v, ArtSymbol& s, Faults& f) {
    if (!v.is_object()) {
        f.add("", "field \"labels\" must be an object of frame: name");
        return;
    }
    std::set<std::string> names;
    for (const auto& [key, name] : v.items()) {
        auto frame = frameKey(key);
        if (!frame) {
            f.add("", badFrameKey("label", key));
            continue;
        }
        if (!name.is_string() || name.get<std::string>().empty()) {
            f.add("", "label on frame " + key + " must be a non-empty string");
            continue;
        }
        std::string n = name.get<std::string>();
        // The lower bound is needed because frameKey lets "0" through.
        if (*frame < 1 || *frame > s.frames) {
            f.add("", "label " + inQuotes(n) + " on frame " + key + " is beyond the frame count " +
                          std::to_string(s.frames));
            continue;
        }
        // A repeated name is still stored after the fault is noted; the symbol as a whole is
        // dropped later. Two labels on one frame cannot be written, since the frame is the key of
        // the object.
        if (!names.insert(n).second) f.add("", "duplicate label " + inQuotes(n));
        s.labels.push_back({*frame, n});
    }
    // The JSON object hands out its keys in text order, "1", "10", "2", so the labels have to be
    // sorted by number.
    std::stable_sort(s.labels.begin(), s.labels.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

// Every path that returns nothing has noted a fault first, so the caller can simply skip the
// action. The symbol's children must have been read by now.
std::optional<ArtSymbol::Action> readAction(const Json& a, const ArtSymbol& s,
                                            const std::string& where, Faults& f) {
    using Op = ArtSymbol::Action::Op;
    ArtSymbol::Action act;
    if (a.is_string()) {
        const std::string& name = a.get_ref<const std::string&>();
        if (name == "stop")
            act.op = Op::Stop;
        else if (name == "play")
            act.op = Op::Play;
        else if (name == "hide")
            act.op = Op::Hide;
        else if (name == "show")
            act.op = Op::Show;
        else {
            f.add(where, "unknown action " + inQuotes(name));
            return std::nullopt;
        }
        return act;
    }
    if (!a.is_object()) {
        f.add(where, "an action must be a name or an object");
        return std::nullopt;
    }
    checkKeys(a, {"child", "gotoAndStop", "gotoAndPlay"}, where, f);
    const Json* stop = field(a, "gotoAndStop");
    const Json* play = field(a, "gotoAndPlay");
    // True when both are given or neither is. Exactly one is left after this, which is why the
    // lines below may take `play` as non-null whenever `stop` is null.
    if ((stop != nullptr) == (play != nullptr)) {
        f.add(where, "an action object needs exactly one of \"gotoAndStop\" and \"gotoAndPlay\"");
        return std::nullopt;
    }
    act.op = stop ? Op::ChildGotoAndStop : Op::ChildGotoAndPlay;
    const Json& target = stop ? *stop : *play;
    auto child = readString(a, "child", where, f);
    if (!child) {
        f.add(where, "a goto needs a \"child\"");
        return std::nullopt;
    }
    act.child = *child;
    // Resolved by name among this clip's own children only. An empty "child" ends here too, as
    // findChild never matches an empty name.
    if (!s.findChild(act.child)) {
        f.add(where, "goto names no placed child " + inQuotes(act.child));
        return std::nullopt;
    }
    // A target is a label or a frame number. An empty string is not taken as a label; it falls
    // through to asInt, which reports it as not a whole number.
    if (target.is_string() && !target.get<std::string>().empty()) {
        act.label = target.get<std::string>();
    } else if (auto n = asInt(target, "goto target", where, f)) {
        // Only the lower bound can be checked here. The target belongs to the child's symbol,
        // which may stand in another manifest, so neither its frame count nor its labels are
        // known.
        if (*n < 1) {
            f.add(where, "goto frame " + std::to_string(*n) + " is below 1");
            return std::nullopt;
        }
        act.frame = *n;
    } else {
        return std::nullopt;
    }
    return act;
}

void readScripts(const Json& v, ArtSymbol& s, Faults& f) {
    if (!v.is_object()) {
        f.add("", "field \"scripts\" must be an object of frame: [actions]");
        return;
    }
    for (const auto& [key, list] : v.items()) {
        auto frame = frameKey(key);
        if (!frame) {
            f.add("", badFrameKey("script", key));
            continue;
        }
        std::string where = "frame " + key + " script: ";
        if (*frame < 1 || *frame > s.frames) {
            f.add("", "frame script on frame " + key + " is beyond the frame count " +
                          std::to_string(s.frames));
            continue;
        }
        if (!list.is_array()) {
            f.add(where, "must be a list of actions");
            continue;
        }
        // An empty list of actions is accepted and gives a script that does nothing. Actions keep
        // their order from the list.
        ArtSymbol::Script script{*frame, {}};
        for (const Json& a : list)
            if (auto act = readAction(a, s, where, f)) script.actions.push_back(std::move(*act));
        s.scripts.push_back(std::move(script));
    }
    // Needed for the same reason as with labels: the keys come in text order, so frame 10 would
    // otherwise precede frame 2.
    std::stable_sort(s.scripts.begin(), s.scripts.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

// --- symbols

std::optional<SymbolKind> kindOf(const std::string& k) {
    if (k == "clip") return SymbolKind::Clip;
    if (k == "picture") return SymbolKind::Picture;
    if (k == "sound") return SymbolKind::Sound;
    if (k == "text") return SymbolKind::Text;
    return std::nullopt;
}

// Missing sizes become 0. With `required` a missing one is a fault; a required size of the wrong
// type yields two lines, one from readNumber and one from here.
void readSize(const Json& v, ArtSymbol& s, bool required, Faults& f) {
    auto w = readNumber(v, "width", "", f);
    auto h = readNumber(v, "height", "", f);
    if (required && (!w || !h)) f.add("", "needs a \"width\" and a \"height\"");
    if ((w && *w < 0) || (h && *h < 0)) f.add("", "size must not be negative");
    s.width = w.value_or(0);
    s.height = h.value_or(0);
}

void readSymbol(const Json& v, ArtSymbol& s, Faults& f) {
    auto kindText = readString(v, "kind", "", f);
    // No "kind" means a clip. A "kind" that is not a string is also read on as a clip, but
    // readString has noted the fault, so that symbol is not kept.
    auto kind = kindText ? kindOf(*kindText) : std::optional<SymbolKind>(SymbolKind::Clip);
    // Stops here because the allowed fields depend on the kind; checking them against a guess
    // would only add misleading lines.
    if (!kind) {
        f.add("", "unknown kind " + inQuotes(*kindText) + " (clip, picture, sound, text)");
        return;
    }
    s.kind = *kind;
    switch (s.kind) {
        case SymbolKind::Clip: {
            checkKeys(v,
                      {"name", "kind", "width", "height", "frames", "labels", "scripts", "children",
                       "look"},
                      "", f);
            readSize(v, s, false, f);
            // Must come before the three readers below, which check against s.frames. When the
            // count is refused, s.frames keeps its earlier value and their messages refer to that.
            if (auto n = readInt(v, "frames", "", f)) {
                if (*n < 1)
                    f.add("", "frame count " + std::to_string(*n) + " is below 1");
                else
                    s.frames = *n;
            }
            if (const Json* c = field(v, "children")) readChildren(*c, s, f);
            if (const Json* l = field(v, "labels")) readLabels(*l, s, f);
            if (const Json* sc = field(v, "scripts")) readScripts(*sc, s, f);
            if (const Json* lk = field(v, "look")) s.look = readLook(*lk, "look: ", f);
            break;
        }
        case SymbolKind::Picture:
            checkKeys(v, {"name", "kind", "width", "height", "look"}, "", f);
            readSize(v, s, true, f);
            if (const Json* lk = field(v, "look")) s.look = readLook(*lk, "look: ", f);
            break;
        case SymbolKind::Sound:
            checkKeys(v, {"name", "kind", "lengthMs"}, "", f);
            if (auto ms = readNumber(v, "lengthMs", "", f)) {
                if (*ms <= 0) f.add("", "sound length must be positive");
                s.lengthMs = *ms;
            } else if (!field(v, "lengthMs")) {
                f.add("", "needs a \"lengthMs\"");
            }
            break;
        case SymbolKind::Text:
            checkKeys(v, {"name", "kind", "text"}, "", f);
            if (const Json* t = field(v, "text")) {
                s.text = readText(*t, "", f);
                if (s.text) {
                    // A text symbol has no size fields of its own; its size is that of its text
                    // box.
                    s.width = s.text->width;
                    s.height = s.text->height;
                }
            } else {
                f.add("", "needs a \"text\"");
            }
            break;
    }
}

// A key given twice in one object (the parser would keep the last one silently).
struct DuplicateKey {
    int symbol = 0;  // 1-based index in "symbols"; 0 outside any symbol
    std::string key;
    std::string in;  // the enclosing field below the symbol; empty for the symbol's own fields
};

// Reports keys given twice in one object (the parser keeps the last one silently). A pass of
// its own over the text: the parser's callback form rescans a list after each element, which
// made a long "symbols" list quadratic.
class DuplicateKeyFinder {
public:
    // Receives the parser's events and appends to the caller's list, which must outlive it. Each
    // event returns true so that the pass runs to the end of the text.
    explicit DuplicateKeyFinder(std::vector<DuplicateKey>& out) : out_(out) {}

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(Json::number_integer_t) { return value(); }
    bool number_unsigned(Json::number_unsigned_t) { return value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return value(); }
    bool string(Json::string_t&) { return value(); }
    bool binary(Json::binary_t&) { return value(); }
    bool start_object(std::size_t) { return start(true); }
    bool start_array(std::size_t) { return start(false); }
    bool end_object() { return end(); }
    bool end_array() { return end(); }
    bool key(Json::string_t& k) {
        auto& top = stack_.back();
        top.lastKey = k;
        // The insert fails on the second sight of a key at this level, so a key given three times
        // is reported twice. Level 1 is the document, level 2 the "symbols" list, and from level 3
        // on the key lies in a symbol. A label "1" given twice in the second symbol is stored as
        // {2, "1", "labels"}.
        if (!top.keys.insert(top.lastKey).second)
            out_.push_back({stack_.size() >= 3 ? symbol_ : 0, top.lastKey, top.name});
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    struct Level {
        bool object;
        std::string name;  // the field this object or list is the value of
        std::string lastKey;
        std::set<std::string> keys;
    };

    // True only while directly inside the top-level list: the stack then holds the document and
    // the list itself. A field named "symbols" deeper down has a longer stack and does not match.
    bool inSymbols() const {
        return stack_.size() == 2 && !stack_[1].object && stack_[1].name == "symbols";
    }
    bool start(bool object) {
        std::string name;
        // A value in an object is named by the key just read, while an element of a list takes
        // over the list's name. A child object therefore counts as being in "children", which is
        // what the message shows.
        if (!stack_.empty())
            name = stack_.back().object ? stack_.back().lastKey : stack_.back().name;
        // Has to be asked before the push, since inSymbols() looks at the depth of the enclosing
        // list.
        const bool isSymbol = object && inSymbols();
        if (isSymbol) ++symbol_;
        stack_.push_back({object, isSymbol ? "" : name, {}, {}});
        return true;
    }
    bool end() {
        if (!stack_.empty()) stack_.pop_back();
        return true;
    }
    // a scalar where a symbol belongs still takes a symbol's place in the count
    bool value() {
        if (inSymbols()) ++symbol_;
        return true;
    }

    std::vector<DuplicateKey>& out_;
    std::vector<Level> stack_;
    int symbol_ = 0;  // 1-based index in "symbols"
};

// 1-based line and column (in bytes) of a byte offset.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

}  // namespace

// --- parse

ManifestParser::Result ManifestParser::parse(std::string_view text, const std::string& file) {
    Result r;
    Json doc;
    std::vector<DuplicateKey> duplicates;
    try {
        doc = Json::parse(text.begin(), text.end());
        DuplicateKeyFinder finder(duplicates);
        // Runs second on purpose: the first parse throws on malformed text, so this pass only sees
        // text that is known to parse.
        Json::sax_parse(text.begin(), text.end(), &finder);
    } catch (const Json::parse_error& e) {
        // e.byte is one past the offending character.
        auto [line, col] = lineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // Drops the library's own prefix, with its position, up to the first ": " after
        // "parse_error", since the line already begins with file, line and column.
        auto cut = what.find(": ", what.find("parse_error"));
        r.errors.push_back(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                           ": malformed JSON" + (cut == std::string::npos ? "" : what.substr(cut)));
        return r;
    } catch (const Json::exception& e) {
        // Any other fault of the reader (a number beyond the range of a double) has no
        // position; it is still the one fault of the file.
        std::string what = e.what();
        auto cut = what.find("] ");
        r.errors.push_back(
            file + ": malformed JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
        return r;
    }
    Faults top{file + ": ", {}};
    if (!doc.is_object() || !doc.contains("symbols") || !doc["symbols"].is_array()) {
        r.errors.push_back(file + ": a manifest is an object with a \"symbols\" list");
        return r;
    }
    checkKeys(doc, {"symbols"}, "", top);
    for (const auto& d : duplicates)
        if (d.symbol == 0) top.add("", "duplicate key " + inQuotes(d.key));
    // Names enter this set even when their symbol turns out faulty, so a second symbol of that
    // name is reported as a duplicate either way.
    std::set<std::string> names;
    const ArtSymbol::FileName shared(file);
    int index = 0;
    for (const Json& v : doc["symbols"]) {
        // Raised before the entry is checked, so a refused entry still takes its number.
        ++index;
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
            v["name"].get<std::string>().empty()) {
            // Goes to the file's own faults, because without a name there is no symbol prefix to
            // report under.
            top.add("", "symbol " + std::to_string(index) + " needs a non-empty \"name\"");
            continue;
        }
        ArtSymbol s;
        s.name = v["name"].get<std::string>();
        s.file = shared;
        // A fresh list for each symbol, so that its being empty later says that this symbol, and
        // no other, had no fault.
        Faults f{file + ": symbol " + inQuotes(s.name) + ": ", {}};
        for (const auto& d : duplicates)
            if (d.symbol == index)
                f.add(d.in.empty() ? "" : "in " + inQuotes(d.in) + ": ",
                      "duplicate key " + inQuotes(d.key));
        if (!names.insert(s.name).second) f.add("", "duplicate symbol in the same file");
        readSymbol(v, s, f);
        // The only way into r.symbols. Symbols without fault are returned even when others failed,
        // so a caller that wants the whole file or nothing has to look at r.errors.
        if (f.lines.empty())
            r.symbols.push_back(std::move(s));
        else
            r.errors.insert(r.errors.end(), f.lines.begin(), f.lines.end());
    }
    // Faults of the file as a whole are collected during the loop but placed ahead of those of
    // single symbols.
    r.errors.insert(r.errors.begin(), top.lines.begin(), top.lines.end());
    return r;
}

}  // namespace rt
