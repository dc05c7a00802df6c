#pragma once
// The content of a text field: characters with a style each, split into paragraphs by CR.
// Indexes count code points; a paragraph break is one character, as in the plain text.
//
// Sections: content · editing · paragraphs and runs

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/display/TextFormat.h"

namespace rt {

class TextDocument {
public:
    static constexpr char32_t kBreak = U'\r';

    // A stretch of one style inside a paragraph, [begin, end).
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        const TextStyle* style = nullptr;
    };
    // A paragraph's characters, [begin, end), without its break.
    struct Paragraph {
        std::size_t begin = 0;
        std::size_t end = 0;
        TextAlign align = TextAlign::Left;
        std::size_t index = 0;  // from 0
    };

    // base: the style of an empty document and the alignment of its first paragraph.
    explicit TextDocument(const TextFormat& base = {});
    // Back to an empty document in `base`, as a new one would be, keeping the storage.
    void reset(const TextFormat& base);

    // --- content
    std::size_t length() const { return chars_.size(); }
    bool empty() const { return chars_.empty(); }
    const std::u32string& chars() const { return chars_; }
    // UTF-8 with CR between paragraphs.
    std::string plainText() const;
    const TextFormat& base() const { return base_; }
    // The style of character i; past the end, the last character's; the base style when empty.
    const TextStyle& styleAt(std::size_t i) const;

    // --- editing (ranges are clamped to the content)
    // CR, LF and CR LF each become one paragraph break; a new paragraph keeps the alignment of
    // the one it was split from.
    void insert(std::size_t at, std::u32string_view text, const TextStyle& style);
    void append(std::u32string_view text, const TextStyle& style) { insert(length(), text, style); }
    void erase(std::size_t begin, std::size_t end);
    void setStyle(std::size_t begin, std::size_t end, const TextStyle& style);
    // Sets the alignment of every paragraph the range touches.
    void setAlign(std::size_t begin, std::size_t end, TextAlign align);
    void setLastParagraphAlign(TextAlign align) { paras_.back().align = align; }
    // The style the last paragraph shows while it is empty.
    void setLastParagraphStyle(const TextStyle& style) { paras_.back().style = intern(style); }

    // --- paragraphs and runs
    std::size_t paragraphCount() const { return paras_.size(); }
    std::vector<Paragraph> paragraphs() const;
    // The paragraphs from the one numbered `first` (from 0), which starts at character `begin`;
    // reads the characters from there on only.
    std::vector<Paragraph> paragraphsFrom(std::size_t first, std::size_t begin) const;
    // Maximal runs of equal style within [begin, end); the style pointers stay valid until the
    // next edit.
    std::vector<Run> runs(std::size_t begin, std::size_t end) const;
    // The style of a paragraph's first character; for an empty paragraph the style it was given
    // (that of the text whose break made it, or setLastParagraphStyle).
    const TextStyle& paragraphStyle(const Paragraph& p) const;

private:
    // A list that always holds its first element in place: most documents have one style and
    // one paragraph, and so allocate neither.
    template <class T>
    class FirstInPlace {
    public:
        explicit FirstInPlace(T first) : first_(std::move(first)) {}
        std::size_t size() const { return 1 + rest_.size(); }
        T& operator[](std::size_t i) { return i == 0 ? first_ : rest_[i - 1]; }
        const T& operator[](std::size_t i) const { return i == 0 ? first_ : rest_[i - 1]; }
        T& back() { return rest_.empty() ? first_ : rest_.back(); }
        void push_back(T v) { rest_.push_back(std::move(v)); }
        // Back to the one element `first`, keeping the storage.
        void reset(T first) {
            first_ = std::move(first);
            rest_.clear();
        }
        // n copies of v before element `at`, which is not the first.
        void insert(std::size_t at, std::size_t n, const T& v) {
            rest_.insert(rest_.begin() + static_cast<std::ptrdiff_t>(at - 1), n, v);
        }
        // n elements from `at`, which is not the first.
        void erase(std::size_t at, std::size_t n) {
            const auto from = rest_.begin() + static_cast<std::ptrdiff_t>(at - 1);
            rest_.erase(from, from + static_cast<std::ptrdiff_t>(n));
        }

    private:
        T first_;
        std::vector<T> rest_;
    };

    std::uint32_t intern(const TextStyle& style);
    std::size_t paragraphOf(std::size_t index) const;

    TextFormat base_;
    std::u32string chars_;
    std::vector<std::uint32_t> styleOf_;  // parallel to chars_, indexes into styles_
    FirstInPlace<TextStyle> styles_;      // styles_[0] is the base style
    struct ParagraphInfo {
        TextAlign align;
        std::uint32_t style;  // shown while the paragraph is empty
    };
    FirstInPlace<ParagraphInfo> paras_;  // one per paragraph
};

}  // namespace rt
