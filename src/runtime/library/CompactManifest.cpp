// Sections: byte order and hash | reading | writing | packing a folder

#include "runtime/library/CompactManifest.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "runtime/library/Library.h"
#include "runtime/library/ManifestParser.h"

namespace rt {

namespace {

// The length is given because the literal holds a NUL, which would otherwise end the view early.
constexpr std::string_view kMagic{"ARTPACK\0", 8};

// --- byte order and hash

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, p, sizeof v);
    } else {
        // Starts from the highest byte, so the value matches the little-endian branch and hashes
        // and files agree across machines.
        for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    }
    return v;
}

std::uint64_t rotl(std::uint64_t v, int by) {
    // Valid for 1 to 63 only, as a shift by the full 64 bits is undefined; the hash uses 31 and
    // 27.
    return (v << by) | (v >> (64 - by));
}

// The smallest encoded size of each listed item, so a count can be checked against the bytes
// left before its list is allocated.
constexpr std::size_t kMinString = 4;
// These sums follow the write functions with every string empty and every optional absent. They
// must not exceed what is really written, or count() would refuse valid data; a new field should
// be added here too.
constexpr std::size_t kMinLabel = 4 + kMinString;
constexpr std::size_t kMinAction = 1 + kMinString + 4 + kMinString;
constexpr std::size_t kMinScript = 4 + 4;
// Comes to 64 bytes: two string lengths 8, text flag 1, x and y 16, width and height flags 2,
// visible 1, three integers 12, alpha and registration 24.
constexpr std::size_t kMinChild = 2 * kMinString + 1 + 2 * 8 + 2 + 1 + 3 * 4 + 3 * 8;
constexpr std::size_t kMinSymbol =
    kMinString + 1 + 2 * 8 + 4 + 8 + 3 * 4 + 1 + 1 + kMinString + 1 + 1 + 1;

// --- reading

// A cursor over the body: the first fault stops every later read, which then answers zeros.
// A fault leaves nothing to read, so the reads need no test of their own beyond the bytes left;
// what a fault says is made out of line, off the common path.
class Reader {
public:
    // Only borrows the bytes, so they must outlive the reader.
    explicit Reader(std::string_view bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())),
          end_(p_ + bytes.size()),
          begin_(p_) {}

    bool failed() const { return !fault_.empty(); }
    const std::string& fault() const { return fault_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    // The position is taken before the cursor jumps to the end, and counts from the start of the
    // body, not of the file. Later faults are ignored, so the message names the first cause.
    [[gnu::cold, gnu::noinline]] void fail(const std::string& what) {
        if (fault_.empty()) fault_ = "damaged at byte " + std::to_string(p_ - begin_) + ": " + what;
        p_ = end_;
    }

    std::uint8_t u8() {
        if (!take(1)) return 0;
        // take() has already moved the cursor, so the bytes just granted lie behind it.
        return p_[-1];
    }
    std::uint32_t u32() {
        if (!take(4)) return 0;
        // Assembled by shifts, so the host's byte order does not matter: 2C 01 00 00 gives 300.
        return static_cast<std::uint32_t>(p_[-4]) | static_cast<std::uint32_t>(p_[-3]) << 8 |
               static_cast<std::uint32_t>(p_[-2]) << 16 | static_cast<std::uint32_t>(p_[-1]) << 24;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64(const char* what) {
        if (!take(8)) return 0;
        const std::uint64_t bits = load64(p_ - 8);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // Refuses NaN and infinities here, so code using the decoded numbers need not test for
        // them.
        if (!std::isfinite(v)) {
            notFinite(what);
            return 0;
        }
        return v;
    }
    bool flag(const char* what) {
        const std::uint8_t b = u8();
        if (b > 1) notAFlag(what, b);
        return b == 1;
    }
    void str(std::string& into, const char* what) {
        const std::uint32_t n = u32();
        // Compared with the bytes left before anything is copied, so a damaged length cannot cause
        // a huge allocation or a read past the end.
        if (n > left()) {
            pastTheEnd(what, n);
            return;
        }
        if (n == 0) {
            into.clear();  // most optional texts are empty: no call into the string
            return;
        }
        into.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
    }
    // A list length whose items take at least `minSize` bytes each.
    std::size_t count(const char* what, std::size_t minSize) {
        const std::uint32_t n = u32();
        // Dividing avoids the overflow a multiplication could have. With 640 bytes left and 64 per
        // child, 10 is accepted and 11 refused, before the caller reserves memory.
        if (n > left() / minSize) {
            badCount(what, n);
            return 0;
        }
        return n;
    }
    template <typename T, typename Read>
    void maybe(std::optional<T>& into, const char* what, Read read) {
        // Absent, or after an earlier fault, the optional is left as it was, which is empty in a
        // freshly made symbol.
        if (!flag(what)) return;
        // Read into a value of its own, then moved in: emplace() with no argument would ask
        // whether T is default-constructible, which clang answers too early for a type nested
        // in the struct that holds the optional.
        T value{};
        // A fault inside still stores a value; decodeBody discards all symbols in that case.
        read(value);
        into = std::move(value);
    }

private:
    bool take(std::size_t n) {
        // Tested before advancing, so the cursor never passes the end. After a fault nothing is
        // left, and every read of one byte or more fails here.
        if (left() < n) {
            fail("truncated");
            return false;
        }
        p_ += n;
        return true;
    }
    [[gnu::cold, gnu::noinline]] void notFinite(const char* what) {
        fail(std::string(what) + " is not a finite number");
    }
    [[gnu::cold, gnu::noinline]] void notAFlag(const char* what, std::uint8_t b) {
        fail(std::string(what) + " must be 0 or 1, not " + std::to_string(b));
    }
    [[gnu::cold, gnu::noinline]] void pastTheEnd(const char* what, std::uint32_t n) {
        fail(std::string(what) + ": " + std::to_string(n) + " bytes, past the end");
    }
    [[gnu::cold, gnu::noinline]] void badCount(const char* what, std::uint32_t n) {
        fail("bad count " + std::to_string(n) + " of " + what + ": past the end");
    }

    const unsigned char* p_;
    const unsigned char* end_;
    const unsigned char* begin_;
    std::string fault_;
};

// Each read fills its item in place, where it will stay.
void readText(Reader& in, ArtSymbol::Text& t) {
    // The fields carry no tags, so the order here must match writeText exactly; a swap of two
    // fields of the same type would go unnoticed.
    in.str(t.value, "text value");
    t.size = in.i32();
    t.color = in.u32();
    t.x = in.f64("text box");
    t.y = in.f64("text box");
    t.width = in.f64("text box");
    t.height = in.f64("text box");
    in.str(t.align, "text align");
    t.bold = in.flag("bold");
    t.multiline = in.flag("multiline");
    t.wordWrap = in.flag("wordWrap");
}

// The enums are written as their ordinal: their order is part of the format (kVersion).
void readAction(Reader& in, ArtSymbol::Action& a) {
    using Op = ArtSymbol::Action::Op;
    const std::uint8_t op = in.u8();
    // The bound names the last accepted operation, so one added after it must move the bound as
    // well.
    if (op > static_cast<std::uint8_t>(Op::ChildGotoAndPlay))
        in.fail("unknown action " + std::to_string(op));
    // Runs even after the fault above; the odd value goes no further, because the symbols are
    // dropped.
    a.op = static_cast<Op>(op);
    in.str(a.child, "action child");
    a.frame = in.i32();
    in.str(a.label, "action label");
}

// Mirrors writeChild field by field.
void readChild(Reader& in, ArtSymbol::Child& c) {
    in.str(c.name, "child name");
    in.str(c.symbol, "child symbol");
    in.maybe(c.text, "child text", [&](ArtSymbol::Text& t) { readText(in, t); });
    c.x = in.f64("child x");
    c.y = in.f64("child y");
    in.maybe(c.width, "child width", [&](double& v) { v = in.f64("child width"); });
    in.maybe(c.height, "child height", [&](double& v) { v = in.f64("child height"); });
    c.visible = in.flag("visible");
    c.firstFrame = in.i32();
    c.lastFrame = in.i32();
    c.z = in.i32();
    c.alpha = in.f64("alpha");
    c.regX = in.f64("registration");
    c.regY = in.f64("registration");
}

void readSymbol(Reader& in, const ArtSymbol::FileName& file, ArtSymbol& s) {
    // The file name is not part of the encoded bytes; it comes from the caller, and the symbols
    // share one copy.
    s.file = file;
    in.str(s.name, "symbol name");
    const std::uint8_t kind = in.u8();
    // Text is the highest kind accepted; a kind added behind it needs this bound changed.
    if (kind > static_cast<std::uint8_t>(SymbolKind::Text))
        in.fail("unknown kind " + std::to_string(kind));
    s.kind = static_cast<SymbolKind>(kind);
    s.width = in.f64("width");
    s.height = in.f64("height");
    s.frames = in.i32();
    s.lengthMs = in.f64("lengthMs");
    // The length is checked against the remaining bytes before reserve, so the allocation stays in
    // proportion to the input.
    std::size_t n = in.count("labels", kMinLabel);
    s.labels.reserve(n);
    // Testing for a fault in each round stops the list from filling up with zeroed items after
    // damage.
    for (; n > 0 && !in.failed(); --n) {
        ArtSymbol::Label& l = s.labels.emplace_back();
        l.frame = in.i32();
        in.str(l.name, "label");
    }
    n = in.count("scripts", kMinScript);
    s.scripts.reserve(n);
    for (; n > 0 && !in.failed(); --n) {
        ArtSymbol::Script& sc = s.scripts.emplace_back();
        sc.frame = in.i32();
        std::size_t k = in.count("actions", kMinAction);
        sc.actions.reserve(k);
        // Actions are nested in their script and bring their own count, checked in the same way.
        for (; k > 0 && !in.failed(); --k) readAction(in, sc.actions.emplace_back());
    }
    n = in.count("children", kMinChild);
    s.children.reserve(n);
    for (; n > 0 && !in.failed(); --n) readChild(in, s.children.emplace_back());
    in.maybe(s.look.fill, "fill", [&](std::uint32_t& v) { v = in.u32(); });
    in.maybe(s.look.border, "border", [&](std::uint32_t& v) { v = in.u32(); });
    in.str(s.look.caption, "caption");
    in.maybe(s.look.captionSize, "captionSize", [&](int& v) { v = in.i32(); });
    s.look.round = in.flag("round");
    in.maybe(s.text, "text", [&](ArtSymbol::Text& t) { readText(in, t); });
}

// --- writing

class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        // Low byte first whatever the host, the order Reader::u32 expects.
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f64(double v) {
        std::uint64_t bits = 0;
        // Copies the bit pattern, so a number comes back exactly, with no rounding through text.
        std::memcpy(&bits, &v, sizeof v);
        u64(bits);
    }
    void flag(bool v) { u8(v ? 1 : 0); }
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out_ += s;
    }
    void count(std::size_t n) { u32(static_cast<std::uint32_t>(n)); }
    template <typename T, typename Write>
    void maybe(const std::optional<T>& v, Write write) {
        // The flag is written in either case, since the reader needs it to know whether a value
        // follows.
        flag(v.has_value());
        if (v) write(*v);
    }
    // Empties the writer by moving its buffer out, so it is the last call on a writer.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// The counterpart of readText; a change to either needs the same change in the other, a new
// version number and a look at the minimum sizes.
void writeText(Writer& out, const ArtSymbol::Text& t) {
    out.str(t.value);
    out.i32(t.size);
    out.u32(t.color);
    out.f64(t.x);
    out.f64(t.y);
    out.f64(t.width);
    out.f64(t.height);
    out.str(t.align);
    out.flag(t.bold);
    out.flag(t.multiline);
    out.flag(t.wordWrap);
}

void writeChild(Writer& out, const ArtSymbol::Child& c) {
    out.str(c.name);
    out.str(c.symbol);
    out.maybe(c.text, [&](const ArtSymbol::Text& t) { writeText(out, t); });
    out.f64(c.x);
    out.f64(c.y);
    out.maybe(c.width, [&](double v) { out.f64(v); });
    out.maybe(c.height, [&](double v) { out.f64(v); });
    out.flag(c.visible);
    out.i32(c.firstFrame);
    out.i32(c.lastFrame);
    out.i32(c.z);
    out.f64(c.alpha);
    out.f64(c.regX);
    out.f64(c.regY);
}

// Must stay in step with readSymbol. Lists are written as a count followed by their items, and the
// symbol's file name is left out.
void writeSymbol(Writer& out, const ArtSymbol& s) {
    out.str(s.name);
    out.u8(static_cast<std::uint8_t>(s.kind));
    out.f64(s.width);
    out.f64(s.height);
    out.i32(s.frames);
    out.f64(s.lengthMs);
    out.count(s.labels.size());
    for (const auto& l : s.labels) {
        out.i32(l.frame);
        out.str(l.name);
    }
    out.count(s.scripts.size());
    for (const auto& sc : s.scripts) {
        out.i32(sc.frame);
        out.count(sc.actions.size());
        for (const auto& a : sc.actions) {
            // Stored as the ordinal, so reordering the operations would change the meaning of
            // files already packed.
            out.u8(static_cast<std::uint8_t>(a.op));
            out.str(a.child);
            out.i32(a.frame);
            out.str(a.label);
        }
    }
    out.count(s.children.size());
    for (const auto& c : s.children) writeChild(out, c);
    out.maybe(s.look.fill, [&](std::uint32_t v) { out.u32(v); });
    out.maybe(s.look.border, [&](std::uint32_t v) { out.u32(v); });
    out.str(s.look.caption);
    out.maybe(s.look.captionSize, [&](int v) { out.i32(v); });
    out.flag(s.look.round);
    out.maybe(s.text, [&](const ArtSymbol::Text& t) { writeText(out, t); });
}

bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    // On this path out is left untouched.
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file counts as read: the stream copy then marks only the string stream as failed,
    // not the file stream tested here.
    return !in.bad();
}

// Written beside, then renamed over the old file, so a reader never sees half a file.
bool writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::error_code ec;
    // The error is not examined here, because a folder that could not be made causes the open
    // below to fail and the function to answer false.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::filesystem::path tmp = p;
    // Appended to the full name, so the temporary lies in the same folder and the rename stays
    // within one file system.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << bytes;
        // Reports a failed open, write or flush alike. The enclosing block then closes the stream
        // before the rename.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(tmp, p, ec);
    return !ec;
}

}  // namespace

// --- byte order and hash

std::uint64_t CompactManifest::hash(std::string_view bytes) {
    // Four independent lanes of 8 bytes, so the multiplies overlap: the JSON of a start is
    // hashed in a fraction of the time a byte-at-a-time hash takes.
    constexpr std::uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL;
    // The results are stored in packed files, so any change to this calculation makes existing
    // ones fail their checksum until they are packed again.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Different starting values keep equal data in two lanes from giving equal lane results.
    std::uint64_t lane[4] = {k1, k2, ~k1, ~k2};
    std::size_t i = 0;
    // Takes whole blocks of 32 bytes. For 70 bytes it runs twice and leaves 6 for the byte loop
    // below; under 32 bytes the lanes keep their starting values.
    for (; i + 32 <= n; i += 32)
        for (int j = 0; j < 4; ++j) lane[j] = rotl(lane[j] ^ (load64(p + i + 8 * j) * k2), 31) * k1;
    // Mixing in the length separates inputs that differ only in how many bytes they hold.
    std::uint64_t h = static_cast<std::uint64_t>(n) * k1;
    // The lanes are folded in one after another, so their order affects the result.
    for (int j = 0; j < 4; ++j) h = rotl(h ^ lane[j], 27) * k2 + k1;
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ULL;
    // The closing shifts and multiplications spread late input over all 64 bits; without them the
    // last bytes would barely affect some of them.
    h ^= h >> 33;
    h *= k2;
    h ^= h >> 29;
    h *= k1;
    h ^= h >> 32;
    return h;
}

// --- reading

CompactManifest::Decoded CompactManifest::decode(std::string_view bytes, std::string_view source,
                                                 const std::string& file) {
    Decoded d;
    if (bytes.size() < kHeaderSize) {
        // Compares only as many bytes as there are, so a file cut off within the magic is reported
        // as truncated and not as a foreign one.
        d.fault = bytes.substr(0, kMagic.size()) == kMagic.substr(0, bytes.size())
                      ? "truncated: " + std::to_string(bytes.size()) + " bytes, not a whole header"
                      : "not a compact manifest";
        return d;
    }
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        d.fault = "not a compact manifest";
        return d;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    // One 8-byte word holds two fields: the version in the low half and the set's count in the
    // high half. The version is judged before the later fields because their layout depends on it.
    const std::uint32_t version = static_cast<std::uint32_t>(load64(h + 8) & 0xFFFFFFFFu);
    if (version != kVersion) {
        d.fault = "version " + std::to_string(version) + ", this build reads version " +
                  std::to_string(kVersion);
        return d;
    }
    const std::uint64_t bodyLength = load64(h + 32);
    // The size test at the top keeps this subtraction from wrapping below zero.
    if (bodyLength != bytes.size() - kHeaderSize) {
        d.fault = "truncated or overlong: the body holds " +
                  std::to_string(bytes.size() - kHeaderSize) + " bytes, the header says " +
                  std::to_string(bodyLength);
        return d;
    }
    const std::string_view body = bytes.substr(kHeaderSize);
    // Checked before parsing, so accidental damage is reported as such and not as some odd field
    // value.
    if (load64(h + 40) != hash(body)) {
        d.fault = "damaged: the body does not match its checksum";
        return d;
    }
    const Source made{load64(h + 16), load64(h + 24)};
    // Hashes the whole source text on each decode; this is what detects a manifest edited after
    // packing, even if its length is unchanged.
    const Source now{source.size(), hash(source)};
    if (made.length != now.length || made.hash != now.hash) {
        d.fault = "older than its source: made from another text of the manifest";
        return d;
    }
    // Replaces the whole result, so source and set have to be filled in afterwards. They are set
    // even when the body had a fault, so callers must look at fault.
    d = decodeBody(body, file);
    d.source = now;
    d.set = Set{static_cast<std::uint32_t>(load64(h + 8) >> 32), load64(h + 48)};
    return d;
}

CompactManifest::Decoded CompactManifest::decodeBody(std::string_view body,
                                                     const std::string& file) {
    Decoded d;
    Reader in(body);
    std::size_t n = in.count("symbols", kMinSymbol);
    d.symbols.reserve(n);
    const ArtSymbol::FileName shared(file);
    for (; n > 0 && !in.failed(); --n) readSymbol(in, shared, d.symbols.emplace_back());
    // Leftover bytes mean that the reading and writing sides disagree about the layout, so they
    // count as damage too.
    if (!in.failed() && in.left() != 0)
        in.fail(std::to_string(in.left()) + " bytes after the last symbol");
    if (in.failed()) {
        // All or nothing: symbols read before the fault are not handed out.
        d.symbols.clear();
        d.fault = in.fault();
    }
    return d;
}

// --- writing

std::string CompactManifest::encodeBody(const std::vector<ArtSymbol>& symbols) {
    // The body is a symbol count and the symbols, in the order given; the header is added by seal.
    Writer out;
    out.count(symbols.size());
    for (const auto& s : symbols) writeSymbol(out, s);
    return out.take();
}

std::string CompactManifest::seal(std::string_view body, std::string_view source) {
    // An empty Set stands for a manifest packed without reference to others.
    return seal(body, source, Set{});
}

std::string CompactManifest::encode(const std::vector<ArtSymbol>& symbols,
                                    std::string_view source) {
    return encode(symbols, source, Set{});
}

std::string CompactManifest::seal(std::string_view body, std::string_view source, Set set) {
    Writer out;
    // The field order fixes the offsets decode reads: version at 8, set count at 12, source length
    // at 16, source hash at 24, body length at 32, body hash at 40 and set digest at 48. The body
    // starts at 56.
    for (char c : kMagic) out.u8(static_cast<std::uint8_t>(c));
    out.u32(kVersion);
    out.u32(set.count);
    out.u64(source.size());
    out.u64(hash(source));
    out.u64(body.size());
    out.u64(hash(body));
    out.u64(set.digest);
    std::string bytes = out.take();
    bytes += body;
    return bytes;
}

std::string CompactManifest::encode(const std::vector<ArtSymbol>& symbols, std::string_view source,
                                    Set set) {
    return seal(encodeBody(symbols), source, set);
}

CompactManifest::Set CompactManifest::setOf(std::vector<Source> sources) {
    // Sorting makes the digest independent of the order in which files were found; length breaks
    // ties between equal hashes.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.length < b.length;
    });
    Writer out;
    for (const Source& s : sources) {
        out.u64(s.length);
        out.u64(s.hash);
    }
    // The digest covers 16 bytes per source, so adding, removing or editing one manifest changes
    // the set of all of them.
    return Set{static_cast<std::uint32_t>(sources.size()), hash(out.take())};
}

// --- packing a folder

std::filesystem::path CompactManifest::compactPath(const std::filesystem::path& manifest) {
    std::filesystem::path p = manifest;
    // Only the last extension is replaced, so "a.b.json" keeps its "a.b".
    p.replace_extension(kExtension);
    return p;
}

std::vector<std::string> CompactManifest::packFolder(const std::filesystem::path& source,
                                                     const std::filesystem::path& target) {
    // The returned list holds the faults; an empty one means every file was written.
    std::string fault;
    const std::vector<std::filesystem::path> files = Library::manifestFiles(source, fault);
    if (!fault.empty()) return {fault};
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<std::string> faults;
    for (const auto& p : files) {
        std::string text;
        if (readFile(p, text))
            texts.emplace_back(p.string(), std::move(text));
        else
            faults.push_back(p.string() + ": cannot read the file");
    }
    // Stopping here also guarantees that texts and files have the same length and order, which the
    // indexed loop below relies on.
    if (!faults.empty()) return faults;
    // The library's own checks, every file and across files; only then is anything written.
    Library checked;
    Library::LoadReport report = checked.loadTexts(texts);
    if (!report.ok()) return report.errors;
    std::vector<Source> sources;
    sources.reserve(texts.size());
    for (const auto& t : texts) sources.push_back(Source{t.second.size(), hash(t.second)});
    // Needs all the sources first, because each packed file carries the same set in its header.
    const Set set = setOf(std::move(sources));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto& [name, text] = texts[i];
        // Parsed again, with the same text and name that the library has just accepted, to get
        // this file's symbols on their own.
        const ManifestParser::Result parsed = ManifestParser::parse(text, name);
        // Keeps the folder structure: "sub/a.json" under the source ends up in "sub" under the
        // target.
        const std::filesystem::path out = compactPath(target / files[i].lexically_relative(source));
        // A failed write is noted and the loop goes on, so the target may then hold a mix of new
        // and old files.
        if (!writeFile(out, encode(parsed.symbols, text, set)))
            faults.push_back(out.string() + ": cannot write the file");
    }
    return faults;
}

}  // namespace rt
