#pragma once
// UTF-8 <-> code points for the text engine, and the character classes its line breaking uses.

#include <string>
#include <string_view>

namespace rt {

// Malformed sequences decode to U+FFFD, one per bad byte; nothing is dropped silently.
std::u32string utf8ToU32(std::string_view text);
// The same into `out`, replacing what it held (its storage is reused).
void utf8ToU32(std::string_view text, std::u32string& out);
std::string u32ToUtf8(std::u32string_view text);
void appendUtf8(std::string& out, char32_t cp);
// Bytes of the character that starts at byte i (a stray or cut-off byte counts as one).
std::size_t utf8CharLength(std::string_view text, std::size_t i);

// East Asian wide and fullwidth characters (kana, kanji, hangul, fullwidth forms, CJK punctuation).
bool isWideChar(char32_t cp);
// Space and tab: Latin words wrap after them (a no-break space joins words).
bool isBreakSpace(char32_t cp);
// The character's canonical decomposition: a first character and a combining one (second 0
// when it decomposes to one character). False when it has none.
bool canonicalDecomposition(char32_t cp, char32_t& first, char32_t& second);

}  // namespace rt
