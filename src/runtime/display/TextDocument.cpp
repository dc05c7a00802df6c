/*
 * Stores text as one code point string with a parallel list of style ids, and keeps beside it a
 * list of paragraph records, one more than there are CR characters in the string. Edits clamp
 * their range, work out the paragraph from the breaks before it, and then change the three lists
 * together, so the counts have to be taken while the characters still match the records. Styles
 * are shared through a table that grows until a reset, which keeps the stored ids valid. Reading
 * goes the other way: paragraphs are cut out of the string at its breaks, and runs are gathered
 * from neighbouring ids.
 */
#include "runtime/display/TextDocument.h"

#include <algorithm>

#include "runtime/display/TextUtf8.h"

namespace rt {

// Even with no characters there is one paragraph record, so the last paragraph can be aligned and
// styled before any text arrives. Style id 0 is the base style.
TextDocument::TextDocument(const TextFormat& base)
    : base_(base), styles_(base.style()), paras_({base.align, 0}) {}

void TextDocument::reset(const TextFormat& base) {
    // Already as new in this format (a field set again before anything was written).
    if (chars_.empty() && styles_.size() == 1 && paras_.size() == 1 && paras_[0].style == 0 &&
        paras_[0].align == base.align && base_ == base)
        return;
    base_ = base;
    // The ids go before the table they index is cut back to the base style, so none is left
    // pointing at a dropped entry.
    chars_.clear();
    styleOf_.clear();
    styles_.reset(base.style());
    paras_.reset({base.align, 0});
}

// --- content

std::string TextDocument::plainText() const {
    return u32ToUtf8(chars_);
}

const TextStyle& TextDocument::styleAt(std::size_t i) const {
    // Without this test the size minus one below would wrap around for an empty document.
    if (chars_.empty()) return styles_[0];
    return styles_[styleOf_[std::min(i, chars_.size() - 1)]];
}

std::uint32_t TextDocument::intern(const TextStyle& style) {
    // A linear search, as a document tends to hold few styles. Equal styles share one id, and
    // entries are not removed by edits, so erasing text can leave a style in the table that no
    // character uses.
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == style) return static_cast<std::uint32_t>(i);
    // This may move the table's storage, which ends the life of pointers handed out by runs() and
    // references from styleAt().
    styles_.push_back(style);
    return static_cast<std::uint32_t>(styles_.size() - 1);
}

std::size_t TextDocument::paragraphOf(std::size_t index) const {
    // The paragraph number is the number of breaks before the index, so a break belongs to the
    // paragraph it ends. In "ab\rcd" index 2 gives paragraph 0 and index 3 gives paragraph 1.
    if (index >= chars_.size()) return paras_.size() - 1;  // appending: no count needed
    return static_cast<std::size_t>(
        std::count(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(index), kBreak));
}

// --- editing

void TextDocument::insert(std::size_t at, std::u32string_view text, const TextStyle& style) {
    at = std::min(at, chars_.size());
    // Text without LF is taken as it is; else CR LF and LF become the break.
    std::u32string cleaned;
    std::u32string_view clean = text;
    if (text.find(U'\n') != std::u32string_view::npos) {
        cleaned.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The CR of a CR LF pair is skipped and the LF after it becomes the break; a lone CR
            // is copied and is a break already.
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
            cleaned.push_back(text[i] == U'\n' ? kBreak : text[i]);
        }
        clean = cleaned;
    }
    if (clean.empty()) return;
    const std::size_t para = paragraphOf(at);
    const auto breaks = static_cast<std::size_t>(std::count(clean.begin(), clean.end(), kBreak));
    const std::uint32_t id = intern(style);
    // Each inserted break adds one record after the paragraph split. Putting "x\ry" at index 1 of
    // "ab\rcd" gives "ax", "yb" and "cd": one break, one new record at position 1, and the record
    // of "cd" moves from 1 to 2.
    paras_.insert(para + 1, breaks, ParagraphInfo{paras_[para].align, id});
    chars_.insert(at, clean);
    styleOf_.insert(styleOf_.begin() + static_cast<std::ptrdiff_t>(at), clean.size(), id);
}

void TextDocument::erase(std::size_t begin, std::size_t end) {
    end = std::min(end, chars_.size());
    if (begin >= end) return;
    // Both the paragraph and the number of breaks are read before the characters go. Erasing [1,
    // 4) from "ab\rcd" takes one break, so record 1 is removed and "ad" remains as paragraph 0.
    const std::size_t para = paragraphOf(begin);
    const auto breaks = static_cast<std::size_t>(
        std::count(chars_.begin() + static_cast<std::ptrdiff_t>(begin),
                   chars_.begin() + static_cast<std::ptrdiff_t>(end), kBreak));
    // The joined paragraph keeps the alignment of the first.
    paras_.erase(para + 1, breaks);
    chars_.erase(begin, end - begin);
    styleOf_.erase(styleOf_.begin() + static_cast<std::ptrdiff_t>(begin),
                   styleOf_.begin() + static_cast<std::ptrdiff_t>(end));
}

void TextDocument::setStyle(std::size_t begin, std::size_t end, const TextStyle& style) {
    end = std::min(end, chars_.size());
    if (begin >= end) return;
    const std::uint32_t id = intern(style);
    std::fill(styleOf_.begin() + static_cast<std::ptrdiff_t>(begin),
              styleOf_.begin() + static_cast<std::ptrdiff_t>(end), id);
    // The paragraph records get the style too, so a paragraph whose text is erased later still
    // shows it.
    for (std::size_t p = paragraphOf(begin), last = paragraphOf(end - 1); p <= last; ++p)
        paras_[p].style = id;
}

void TextDocument::setAlign(std::size_t begin, std::size_t end, TextAlign align) {
    end = std::min(end, chars_.size());
    const std::size_t first = paragraphOf(begin);
    // An empty range still aligns the paragraph at its start, which is how an empty document can
    // be aligned.
    const std::size_t last = end > begin ? paragraphOf(end - 1) : first;
    for (std::size_t p = first; p <= last; ++p) paras_[p].align = align;
}

// --- paragraphs and runs

std::vector<TextDocument::Paragraph> TextDocument::paragraphs() const {
    return paragraphsFrom(0, 0);
}

std::vector<TextDocument::Paragraph> TextDocument::paragraphsFrom(std::size_t first,
                                                                  std::size_t begin) const {
    std::vector<Paragraph> out;
    if (first >= paras_.size()) return out;
    out.reserve(paras_.size() - first);
    std::size_t start = std::min(begin, chars_.size());
    // The loop runs one step past the last character so that the final paragraph, which has no
    // break, is closed as well. "ab\r" gives [0, 2) and an empty [3, 3).
    for (std::size_t i = start; i <= chars_.size(); ++i) {
        if (i == chars_.size() || chars_[i] == kBreak) {
            // The record is found by counting on from `first`, so `begin` must be the start of
            // that very paragraph; an earlier one would run past the records.
            const std::size_t k = first + out.size();
            out.push_back({start, i, paras_[k].align, k});
            start = i + 1;
        }
    }
    return out;
}

std::vector<TextDocument::Run> TextDocument::runs(std::size_t begin, std::size_t end) const {
    std::vector<Run> out;
    end = std::min(end, chars_.size());
    for (std::size_t i = begin; i < end; ++i) {
        // Runs are not cut at breaks, so a caller that wants them per paragraph passes one
        // paragraph's range.
        const TextStyle* s = &styles_[styleOf_[i]];
        if (!out.empty() && *out.back().style == *s)
            out.back().end = i + 1;
        else
            out.push_back({i, i + 1, s});
    }
    return out;
}

const TextStyle& TextDocument::paragraphStyle(const Paragraph& p) const {
    if (p.begin < p.end) return styles_[styleOf_[p.begin]];
    return styles_[paras_[p.index].style];
}

}  // namespace rt
