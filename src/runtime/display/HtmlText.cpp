/*
 * Converts between a small HTML dialect (P, BR, FONT and B) and a styled text document. The parser
 * walks the markup once, passing the text between tags to the document in the style of the
 * innermost open element, while tags change the stack of open elements or begin paragraphs.
 * Paragraph breaks are held back until another paragraph really starts, so a closing tag at the
 * end leaves no empty paragraph. The open elements and paragraph flags can be taken out as a
 * state, which lets append() continue where an earlier parse ended. The writer emits each
 * paragraph with explicit font, size and colour, so its output doesn't lean on enclosing elements.
 */
#include "runtime/display/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/TextUtf8.h"

namespace rt {

// Sections: scanning helpers · tags · parser · writer

namespace {

// --- scanning helpers

char lower(char c) {
    // std::tolower is undefined for negative values, which bytes of multi-byte UTF-8 characters
    // have where char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// Decodes the entity at text[i] == '&'; on success appends it and moves i past it.
bool decodeEntity(std::string_view text, std::size_t& i, std::u32string& out) {
    const std::size_t semi = text.find(';', i + 1);
    // Accepts at most 11 characters between '&' and ';', so a semicolon further along in the text
    // doesn't turn a plain ampersand into an entity. On failure i and out are untouched.
    if (semi == std::string_view::npos || semi - i > 12) return false;
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    char32_t cp = 0;
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        std::uint32_t v = 0;
        const auto [end, err] =
            std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
        // Every digit must be used and the value must fit 32 bits, otherwise the text isn't an
        // entity: "&#12x;" stays as written.
        if (err != std::errc() || end != digits.data() + digits.size()) return false;
        // Well-formed numbers that name no usable character (zero, surrogates, beyond U+10FFFF)
        // become the replacement character.
        cp = (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) ? 0xFFFD : v;
    } else {
        static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
            {"lt", U'<'},   {"gt", U'>'},    {"amp", U'&'},
            {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0x00A0},
        };
        const auto it = std::find_if(std::begin(kNamed), std::end(kNamed),
                                     [&](const auto& e) { return equalsNoCase(e.first, name); });
        if (it == std::end(kNamed)) return false;
        cp = it->second;
    }
    out.push_back(cp);
    i = semi + 1;
    return true;
}

// Copies the stretches between ampersands in bulk and decodes entities in between. Cutting at '&'
// can't split a character, as UTF-8 uses no ASCII byte inside a longer sequence. An ampersand that
// starts no entity is kept: "a&lt;b&c" gives "a<b&c".
std::u32string decodeText(std::string_view text) {
    std::u32string out;
    std::size_t i = 0, plain = 0;
    auto flush = [&](std::size_t upTo) { out += utf8ToU32(text.substr(plain, upTo - plain)); };
    while (i < text.size()) {
        if (text[i] == '&') {
            flush(i);
            if (!decodeEntity(text, i, out)) {
                out.push_back(U'&');
                ++i;
            }
            plain = i;
        } else {
            ++i;
        }
    }
    flush(text.size());
    return out;
}

// --- tags

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::u32string>> attrs;  // names lower case

    // The first of several attributes with the same name wins. The result points into this tag and
    // is null when the attribute is absent.
    const std::u32string* attr(std::string_view n) const {
        for (const auto& [k, v] : attrs)
            if (k == n) return &v;
        return nullptr;
    }
};

// Reads a tag from the text between its '<' and '>'.
Tag readTag(std::string_view body) {
    Tag tag;
    std::size_t i = 0;
    if (i < body.size() && body[i] == '/') {
        tag.closing = true;
        ++i;
    }
    while (i < body.size() && isNameChar(body[i])) tag.name.push_back(lower(body[i++]));
    // Each round reads one attribute. Slashes between attributes are skipped like spaces, so "br/"
    // and "br /" both read as a plain br.
    while (i < body.size()) {
        while (i < body.size() && (isSpace(body[i]) || body[i] == '/')) ++i;
        std::string name;
        while (i < body.size() && !isSpace(body[i]) && body[i] != '=' && body[i] != '/')
            name.push_back(lower(body[i++]));
        // Happens at a stray '=' or at the end of the body; stepping on keeps the loop from
        // standing still.
        if (name.empty()) {
            ++i;
            continue;
        }
        while (i < body.size() && isSpace(body[i])) ++i;
        std::u32string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            while (i < body.size() && isSpace(body[i])) ++i;
            std::size_t start = i, end = i;
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char quote = body[i];
                start = i + 1;
                end = body.find(quote, start);
                // Without a closing quote the value takes the rest of the body.
                if (end == std::string_view::npos) end = body.size();
                i = std::min(end + 1, body.size());
            } else {
                while (i < body.size() && !isSpace(body[i])) ++i;
                // An unquoted value ends only at white space, so a slash directly behind it
                // belongs to it: size=12/ has the value "12/".
                end = i;
            }
            value = decodeText(body.substr(start, end - start));
        }
        // An attribute written without '=' is kept with an empty value.
        tag.attrs.emplace_back(std::move(name), std::move(value));
    }
    return tag;
}

// Takes '#' and exactly six hex digits of either case; short forms and colour names give nothing,
// and the caller then keeps the colour it had.
std::optional<std::uint32_t> parseColor(std::u32string_view v) {
    if (v.size() != 7 || v[0] != U'#') return std::nullopt;
    std::uint32_t rgb = 0;
    for (std::size_t k = 1; k < 7; ++k) {
        const char32_t c = v[k];
        std::uint32_t d = 0;
        if (c >= U'0' && c <= U'9')
            d = c - U'0';
        else if (c >= U'a' && c <= U'f')
            d = c - U'a' + 10;
        else if (c >= U'A' && c <= U'F')
            d = c - U'A' + 10;
        else
            return std::nullopt;
        rgb = rgb << 4 | d;
    }
    return rgb;
}

// A signed value is relative to the current size: with current = 12, "+2" gives 14, "-2" gives 10
// and "8" gives 8. Leading spaces are allowed, but any other character that isn't a digit,
// including a trailing space, makes the value invalid.
std::optional<int> parseSize(std::u32string_view v, int current) {
    int sign = 0;
    std::size_t k = 0;
    while (k < v.size() && (v[k] == U' ')) ++k;
    if (k < v.size() && (v[k] == U'+' || v[k] == U'-')) sign = v[k++] == U'+' ? 1 : -1;
    if (k == v.size()) return std::nullopt;
    long n = 0;
    for (; k < v.size(); ++k) {
        if (v[k] < U'0' || v[k] > U'9') return std::nullopt;
        // Capping at each digit keeps long digit strings from overflowing.
        n = std::min(n * 10 + static_cast<long>(v[k] - U'0'), 100000L);
    }
    const long size = sign == 0 ? n : current + sign * n;
    // A size that would drop below 1, such as "-20" from 12, is refused rather than clamped.
    if (size < 1) return std::nullopt;
    return static_cast<int>(std::min(size, 100000L));
}

std::optional<TextAlign> parseAlign(std::u32string_view v) {
    const std::string s = u32ToUtf8(v);
    if (equalsNoCase(s, "left")) return TextAlign::Left;
    if (equalsNoCase(s, "center")) return TextAlign::Center;
    if (equalsNoCase(s, "right")) return TextAlign::Right;
    if (equalsNoCase(s, "justify")) return TextAlign::Justify;
    return std::nullopt;
}

// --- parser

class Parser {
public:
    explicit Parser(const TextFormat& base) : doc_(base), base_(base) {}
    // Goes on from where another parse of `doc` stopped.
    Parser(TextDocument&& doc, HtmlText::State&& state)
        : doc_(std::move(doc)),
          base_(std::move(state.base)),
          open_(std::move(state.open)),
          started_(state.started),
          needBreak_(state.needBreak),
          hasChars_(state.hasChars) {}

    // Moves the base format and the open elements out, so it is called after run() and leaves the
    // parser spent.
    HtmlText::State state() && {
        return {std::move(base_), std::move(open_), started_, needBreak_, hasChars_};
    }

    TextDocument run(std::string_view html) {
        // Both memories hold positions in this particular text, so they have to start afresh with
        // it.
        deadEnds_.assign(html.size(), 0);
        openComments_ = std::string_view::npos;
        std::size_t i = 0, textStart = 0;
        while (i < html.size()) {
            if (html[i] != '<') {
                ++i;
                continue;
            }
            const std::size_t markup = markupEnd(html, i);
            if (markup == std::string_view::npos) {
                ++i;  // a '<' that starts no tag is text
                continue;
            }
            // Text before the tag goes in first, while the style and paragraph it belongs to are
            // still in force.
            text(html.substr(textStart, i - textStart));
            // Comments and "<!" declarations are cut from the text but have no other effect.
            if (html[i + 1] != '!') handle(readTag(html.substr(i + 1, markup - i - 1)));
            i = markup + 1;
            textStart = i;
        }
        text(html.substr(textStart));
        return std::move(doc_);
    }

private:
    using Open = HtmlText::State::Open;

    // Index of the '>' that ends the tag or comment at html[i] == '<', or npos.
    //
    // Linear over a whole text: the tag scan is a small automaton (quote, after '='), so a scan
    // that reaches a position in a state an earlier scan ran out of the text from fails the
    // same way; such (position, state) pairs are remembered. A comment with no "-->" after it
    // means no later comment ends either.
    std::size_t markupEnd(std::string_view html, std::size_t i) {
        if (i + 1 >= html.size()) return std::string_view::npos;
        const char next = html[i + 1];
        if (html.substr(i, 4) == "<!--") {
            if (i >= openComments_) return std::string_view::npos;
            const std::size_t end = html.find("-->", i + 4);
            if (end == std::string_view::npos) openComments_ = i;
            // Steps from the first dash of "-->" to its '>', the position callers expect.
            return end == std::string_view::npos ? end : end + 2;
        }
        // Only a letter, '/' or '!' can follow the '<' of a tag, so "a < b" stays text.
        if (!(std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!'))
            return std::string_view::npos;
        // A '>' inside a quoted attribute value does not end the tag.
        char quote = 0;
        // A quote opens a value only after '='. White space leaves the flag alone, so a = "x>y" is
        // still read as quoted, while an apostrophe elsewhere in a tag has no effect.
        bool afterEquals = false;
        std::size_t from = i + 1;
        for (std::size_t k = from; k < html.size(); ++k) {
            const std::uint8_t state = scanState(quote, afterEquals);
            // Checked before the character is consumed, because the marks describe the state on
            // arrival at k.
            if (deadEnds_[k] & state) return giveUp(from, k, html);
            const char c = html[k];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (afterEquals && (c == '"' || c == '\'')) {
                quote = c;
            } else if (c == '>') {
                return k;
            }
            if (!isSpace(c)) afterEquals = !quote && c == '=';
        }
        return giveUp(from, html.size(), html);
    }

    // One bit per combination of quote (none, double, single) and flag, six in all, so a byte
    // holds them. Inside double quotes with the flag off, that is 1 << 2 = 4.
    static std::uint8_t scanState(char quote, bool afterEquals) {
        const int q = quote == 0 ? 0 : quote == '"' ? 1 : 2;
        return static_cast<std::uint8_t>(1u << (q * 2 + (afterEquals ? 1 : 0)));
    }

    // Replays the failed scan over [from, stop) and marks every state it passed through.
    std::size_t giveUp(std::size_t from, std::size_t stop, std::string_view html) {
        char quote = 0;
        bool afterEquals = false;
        // The transitions must match those in markupEnd(), or the marks would belong to states it
        // never had. No case for '>' is needed, since the failed scan met none outside quotes.
        for (std::size_t k = from; k < stop; ++k) {
            deadEnds_[k] |= scanState(quote, afterEquals);
            const char c = html[k];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (afterEquals && (c == '"' || c == '\'')) {
                quote = c;
            }
            if (!isSpace(c)) afterEquals = !quote && c == '=';
        }
        return std::string_view::npos;
    }

    const TextStyle& style() const { return open_.empty() ? base_ : open_.back().style; }

    // The held-back break goes in before the alignment and style are set, so that these apply to
    // the new paragraph and not to the one that ended.
    void startParagraph(TextAlign align) {
        if (needBreak_) doc_.append(std::u32string(1, TextDocument::kBreak), style());
        needBreak_ = false;
        started_ = true;
        hasChars_ = false;
        doc_.setLastParagraphAlign(align);
        doc_.setLastParagraphStyle(style());
    }

    void lineBreak() {
        if (!started_) startParagraph(base_.align);
        doc_.append(std::u32string(1, TextDocument::kBreak), style());
        // The line after the break is empty so far, so an element opened next may still give it
        // its style.
        hasChars_ = false;
    }

    void text(std::string_view raw) {
        if (raw.empty()) return;
        const std::u32string decoded = decodeText(raw);
        // Text outside any P opens a paragraph of its own with the base alignment; after a closing
        // P this also releases the held-back break.
        if (!started_) startParagraph(base_.align);
        doc_.append(decoded, style());
        // Text that ends in a line break leaves an empty last line, which counts as having no text
        // yet.
        hasChars_ = decoded.back() != U'\r' && decoded.back() != U'\n';
    }

    // An element opened in a paragraph that has no text yet gives the paragraph its style, so
    // an empty paragraph reads back as it was written.
    void push(const std::string& tag, TextStyle s) {
        open_.push_back({tag, std::move(s)});
        if (started_ && !hasChars_) doc_.setLastParagraphStyle(style());
    }

    // Closes the innermost open element of this name and those opened inside it.
    void pop(const std::string& tag) {
        // Searches from the innermost element outwards. For a B holding an open FONT, closing the
        // B drops both; a closing tag without a partner changes nothing.
        for (std::size_t k = open_.size(); k-- > 0;)
            if (open_[k].tag == tag) {
                open_.resize(k);
                return;
            }
    }

    void handle(const Tag& tag) {
        if (tag.name == "br") {
            if (!tag.closing) lineBreak();
        } else if (tag.name == "p") {
            // Only a paragraph that has begun asks for a break. In "<p>a</p><p>b</p>" the first P
            // finds none begun, its closing tag sets needBreak_, and the second P inserts the
            // single break. A repeated closing tag adds no more.
            if (started_) needBreak_ = true;
            started_ = false;
            if (!tag.closing) {
                TextAlign align = base_.align;
                // A missing or unknown alignment leaves the base one.
                if (const auto* a = tag.attr("align"))
                    if (auto parsed = parseAlign(*a)) align = *parsed;
                startParagraph(align);
            }
        } else if (tag.name == "font" || tag.name == "b") {
            if (tag.closing) return pop(tag.name);
            // Starts from a copy of the enclosing style, so a nested element changes only what its
            // attributes name. The attributes below are honoured on B as well as on FONT, and a
            // relative size counts from the enclosing one.
            TextStyle s = style();
            if (tag.name == "b") s.bold = true;
            if (const auto* face = tag.attr("face"); face && !face->empty())
                s.font = u32ToUtf8(*face);
            if (const auto* size = tag.attr("size"))
                if (auto parsed = parseSize(*size, s.size)) s.size = *parsed;
            if (const auto* color = tag.attr("color"))
                if (auto parsed = parseColor(*color)) s.color = *parsed;
            push(tag.name, std::move(s));
        }
    }

    TextDocument doc_;
    TextFormat base_;
    std::vector<Open> open_;
    std::vector<std::uint8_t> deadEnds_;                 // per byte: scan states that find no end
    std::size_t openComments_ = std::string_view::npos;  // a comment here or later never ends
    bool started_ = false;                               // the current paragraph has begun
    bool needBreak_ = false;  // a paragraph ended; the next one starts with a break
    bool hasChars_ = false;   // the current paragraph has text
};

// --- writer

const char* alignName(TextAlign a) {
    switch (a) {
        case TextAlign::Center:
            return "CENTER";
        case TextAlign::Right:
            return "RIGHT";
        case TextAlign::Justify:
            return "JUSTIFY";
        case TextAlign::Left:
            break;
    }
    return "LEFT";
}

// Double quotes are escaped only in attributes, since writeFont() delimits those with double
// quotes; in running text they can stand as they are.
void escapeInto(std::string& out, std::u32string_view text, bool attribute) {
    for (char32_t c : text) {
        if (c == U'<')
            out += "&lt;";
        else if (c == U'>')
            out += "&gt;";
        else if (c == U'&')
            out += "&amp;";
        else if (attribute && c == U'"')
            out += "&quot;";
        else
            appendUtf8(out, c);
    }
}

void writeFont(std::string& out, const TextStyle& s, std::u32string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "<FONT FACE=\"";
    escapeInto(out, utf8ToU32(s.font), true);
    out += "\" SIZE=\"" + std::to_string(s.size) + "\" COLOR=\"#";
    // Six digits from the highest down, leading zeros included, as parseColor() needs exactly six:
    // 0x00FF80 is written 00FF80.
    for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kHex[(s.color >> shift) & 0xF]);
    out += "\">";
    if (s.bold) out += "<B>";
    escapeInto(out, text, false);
    if (s.bold) out += "</B>";
    out += "</FONT>";
}

}  // namespace

// When given, state receives what append() needs to go on from the end of this text, including
// elements still open.
TextDocument HtmlText::parse(std::string_view html, const TextFormat& base, State* state) {
    Parser parser(base);
    TextDocument doc = parser.run(html);
    if (state) *state = std::move(parser).state();
    return doc;
}

void HtmlText::append(TextDocument& doc, State& state, std::string_view html) {
    // The document and state live in the parser during the run and are both put back afterwards.
    // Each call scans its html by itself: a tag cut off at the end of one piece becomes text and
    // isn't completed by the next.
    Parser parser(std::move(doc), std::move(state));
    doc = parser.run(html);
    state = std::move(parser).state();
}

std::string HtmlText::write(const TextDocument& doc) {
    std::string out;
    const std::u32string& chars = doc.chars();
    for (const auto& p : doc.paragraphs()) {
        out += "<P ALIGN=\"";
        out += alignName(p.align);
        out += "\">";
        const auto runs = doc.runs(p.begin, p.end);
        // A paragraph without runs still gets an empty FONT element carrying its style. On
        // reading, push() finds no text yet and hands that style to the paragraph.
        if (runs.empty()) writeFont(out, doc.paragraphStyle(p), {});
        for (const auto& r : runs)
            writeFont(out, *r.style, std::u32string_view(chars).substr(r.begin, r.end - r.begin));
        out += "</P>";
    }
    return out;
}

}  // namespace rt
