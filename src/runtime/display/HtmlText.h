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

#include "runtime/display/TextDocument.h"
#include "runtime/display/TextFormat.h"

namespace rt {

class HtmlText {
public:
    // base: the format outside every tag.
    static TextDocument parse(std::string_view html, const TextFormat& base);
    static std::string write(const TextDocument& doc);
};

}  // namespace rt
