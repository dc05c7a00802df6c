#pragma once
// The HTML subset of text fields, read into a TextDocument and written back in one fixed form.
//
// Read: <P ALIGN="LEFT|CENTER|RIGHT|JUSTIFY">, <FONT FACE SIZE COLOR> (SIZE as digits, or +n / -n
// relative to the enclosing size; COLOR as #RRGGBB), <B>, <BR> (any case, "<br/>" too); the
// entities &lt; &gt; &amp; &quot; &apos; &nbsp; &#NNN; &#xHH;. A <BR>, a raw CR or LF, and the
// start of a new <P> after text each begin a paragraph. Other tags are dropped with their text
// kept; a '<' or '&' that starts no tag or entity is text; nothing malformed throws.
//
// Written: every paragraph as
//   <P ALIGN="LEFT"><FONT FACE="IPAexGothic" SIZE="24" COLOR="#FFFFFF">text</FONT></P>
// one FONT element per run of equal style (with <B>text</B> inside it for bold), an empty
// paragraph as an empty FONT element in its style. Nothing separates the paragraphs. In text
// only <, > and & are escaped; in FACE also the double quote.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/TextDocument.h"
#include "runtime/display/TextFormat.h"

namespace rt {

class HtmlText {
public:
    // Where a parse stopped: the elements still open and the state of the paragraph, so that
    // more HTML can be read on after it.
    struct State {
        struct Open {
            std::string tag;
            TextStyle style;  // the style inside this element
        };
        TextFormat base;
        std::vector<Open> open;
        bool started = false;    // the current paragraph has begun
        bool needBreak = false;  // a paragraph ended; the next one starts with a break
        bool hasChars = false;   // the current paragraph has text
    };

    // base: the format outside every tag. With `state`, also where the parse stopped.
    static TextDocument parse(std::string_view html, const TextFormat& base,
                              State* state = nullptr);
    // Reads `html` on at the end of `doc`, where an earlier parse (or append) left `state`:
    // the document becomes what parsing the two texts joined would give, provided the earlier
    // text ended outside any tag, entity or comment.
    static void append(TextDocument& doc, State& state, std::string_view html);
    static std::string write(const TextDocument& doc);
};

}  // namespace rt
