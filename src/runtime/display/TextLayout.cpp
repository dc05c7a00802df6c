#include "runtime/display/TextLayout.h"

#include <algorithm>
#include <vector>

#include "runtime/display/TextUtf8.h"

namespace rt {

// Sections: measuring · breaking a paragraph · placing a line

namespace {

// --- measuring

// Width of doc[begin, end) as drawn: the runs of equal style measured whole and added up.
double spanWidth(const TextDocument& doc, std::size_t begin, std::size_t end,
                 FontMetrics& metrics) {
    double w = 0;
    const std::u32string_view chars = doc.chars();
    for (const auto& r : doc.runs(begin, end))
        w +=
            metrics.textWidth(chars.substr(r.begin, r.end - r.begin), r.style->size, r.style->bold);
    return w;
}

bool canBreakBefore(const std::u32string& chars, std::size_t i) {
    const char32_t prev = chars[i - 1], c = chars[i];
    if (isBreakSpace(c)) return false;
    return isBreakSpace(prev) || isWideChar(c) || isWideChar(prev);
}

// --- breaking a paragraph

// Where the line starting at `begin` ends, within [begin, end): at the last break opportunity
// whose text (without its trailing spaces) fits the room. A longer span is never narrower, so
// the opportunities are searched by doubling steps and then halving, which measures a handful
// of spans per line instead of one per character of Japanese text.
std::size_t lineEnd(const TextDocument& doc, std::size_t begin, std::size_t end, double room,
                    FontMetrics& metrics) {
    const std::u32string& chars = doc.chars();
    auto fits = [&](std::size_t i) {
        std::size_t visible = i;
        while (visible > begin && isBreakSpace(chars[visible - 1])) --visible;
        return visible == begin || spanWidth(doc, begin, visible, metrics) <= room;
    };
    // The break opportunities after `begin`, found as far as the search needs them: whether
    // there are more than k.
    std::vector<std::size_t> breaks;
    std::size_t scanned = begin + 1;
    auto found = [&](std::size_t k) {
        while (breaks.size() <= k && scanned <= end) {
            if (scanned == end || canBreakBefore(chars, scanned)) breaks.push_back(scanned);
            ++scanned;
        }
        return k < breaks.size();
    };
    // The opportunities before `fitting` fit; the one at `first` does not (or `first` is past
    // the last). Doubling steps find such a pair, halving closes it.
    std::size_t fitting = 0, first = 0;
    for (std::size_t step = 1;; step *= 2) {
        const std::size_t k = fitting + step - 1;
        if (!found(k)) {
            first = breaks.size();
            break;
        }
        if (!fits(breaks[k])) {
            first = k;
            break;
        }
        fitting = k + 1;
    }
    while (fitting < first) {
        const std::size_t mid = fitting + (first - fitting) / 2;
        if (fits(breaks[mid]))
            fitting = mid + 1;
        else
            first = mid;
    }
    if (first == breaks.size()) return end;  // everything fits
    if (first > 0) return breaks[first - 1];
    // One word wider than the line: cut it before the first character that overflows.
    const std::size_t i = breaks[0];
    std::size_t cut = begin + 1;
    while (cut < i && spanWidth(doc, begin, cut + 1, metrics) <= room) ++cut;
    return cut;
}

// --- placing a line

TextLine makeLine(const TextDocument& doc, std::size_t begin, std::size_t end, bool softBreak,
                  const TextStyle& emptyStyle, FontMetrics& metrics) {
    TextLine line;
    line.begin = begin;
    line.end = end;
    std::size_t visible = end;
    if (softBreak)
        while (visible > begin && isBreakSpace(doc.chars()[visible - 1])) --visible;
    double ascent = 0, descent = 0;
    double x = 0;
    const std::u32string_view chars = doc.chars();
    for (const auto& r : doc.runs(begin, end)) {
        const auto m = metrics.lineMetrics(r.style->size, r.style->bold);
        ascent = std::max(ascent, m.ascent);
        descent = std::max(descent, m.descent);
        TextLineRun run;
        run.text = u32ToUtf8(chars.substr(r.begin, r.end - r.begin));
        run.style = *r.style;
        run.x = x;
        run.width = metrics.textWidth(run.text, r.style->size, r.style->bold);
        x += run.width;
        line.runs.push_back(std::move(run));
    }
    if (line.runs.empty()) {
        const auto m = metrics.lineMetrics(emptyStyle.size, emptyStyle.bold);
        ascent = m.ascent;
        descent = m.descent;
    }
    line.width = visible == end ? x : spanWidth(doc, begin, visible, metrics);
    line.ascent = ascent;
    line.height = ascent + descent;
    return line;
}

}  // namespace

namespace {

bool cacheFits(const TextLayout::Cache& cache, const TextLayout::Options& options,
               const FontMetrics& metrics) {
    return cache.metrics == &metrics && cache.fontGeneration == metrics.generation() &&
           cache.options.wordWrap == options.wordWrap && cache.options.width == options.width;
}

// Lays out `paras` (the document's paragraphs from some paragraph on), the first at `y`, onto
// `lines`. With `next`, each paragraph's entry goes there, its lines taken over from `old`
// (when `reuse`) where its content is that of the old entry at the same paragraph number.
// `head`: the first lines of the first paragraph, known to stand as they are (begin and end
// from the paragraph's start, y from its top); the paragraph is laid out on from the end of the
// last.
void layoutParagraphs(const TextDocument& doc, const std::vector<TextDocument::Paragraph>& paras,
                      double y, const TextLayout::Options& options, FontMetrics& metrics,
                      TextLayout::Cache* old, bool reuse, TextLayout::Cache* next,
                      std::vector<TextLine>& lines, std::vector<TextLine> head = {}) {
    for (const auto& p : paras) {
        const std::size_t k = p.index;
        const TextStyle& pstyle = doc.paragraphStyle(p);
        TextLayout::Cache::Paragraph entry;
        if (next && head.empty()) {
            entry.chars.assign(doc.chars(), p.begin, p.end - p.begin);
            for (const auto& r : doc.runs(p.begin, p.end))
                entry.runs.emplace_back(r.end - r.begin, *r.style);
            entry.emptyStyle = pstyle;
            entry.align = p.align;
            if (reuse && k < old->paragraphs.size() && old->paragraphs[k] == entry) {
                entry.lines = std::move(old->paragraphs[k].lines);
                for (TextLine line : entry.lines) {
                    line.begin += p.begin;
                    line.end += p.begin;
                    line.y += y;
                    lines.push_back(std::move(line));
                }
                y = lines.back().y + lines.back().height;
                next->paragraphs.push_back(std::move(entry));
                continue;
            }
        }
        const std::size_t first = lines.size();
        const double top = y;
        std::size_t pos = p.begin;
        if (!head.empty()) {
            for (TextLine& line : head) {
                line.begin += p.begin;
                line.end += p.begin;
                line.y += top;
                lines.push_back(std::move(line));
            }
            head.clear();
            pos = lines.back().end;
            y = lines.back().y + lines.back().height;
            if (next) {
                entry.chars.assign(doc.chars(), p.begin, p.end - p.begin);
                for (const auto& r : doc.runs(p.begin, p.end))
                    entry.runs.emplace_back(r.end - r.begin, *r.style);
                entry.emptyStyle = pstyle;
                entry.align = p.align;
            }
        }
        do {
            const std::size_t end = options.wordWrap && pos < p.end
                                        ? lineEnd(doc, pos, p.end, options.width, metrics)
                                        : p.end;
            TextLine line = makeLine(doc, pos, end, end < p.end, pstyle, metrics);
            if (p.align == TextAlign::Center)
                line.x = std::max(0.0, (options.width - line.width) / 2);
            else if (p.align == TextAlign::Right)
                line.x = std::max(0.0, options.width - line.width);
            for (auto& r : line.runs) r.x += line.x;
            line.y = y;
            y += line.height;
            lines.push_back(std::move(line));
            pos = end;
        } while (pos < p.end);
        if (next) {
            for (std::size_t i = first; i < lines.size(); ++i) {
                TextLine line = lines[i];
                line.begin -= p.begin;
                line.end -= p.begin;
                line.y -= top;
                entry.lines.push_back(std::move(line));
            }
            next->paragraphs.push_back(std::move(entry));
        }
    }
}

}  // namespace

std::vector<TextLine> TextLayout::layout(const TextDocument& doc, const Options& options,
                                         FontMetrics& metrics, Cache* cache) {
    std::vector<TextLine> lines;
    Cache next;
    const bool reuse = cache && cacheFits(*cache, options, metrics);
    if (cache) {
        next.metrics = &metrics;
        next.fontGeneration = metrics.generation();
        next.options = options;
    }
    layoutParagraphs(doc, doc.paragraphs(), 0, options, metrics, cache, reuse,
                     cache ? &next : nullptr, lines);
    if (cache) *cache = std::move(next);
    return lines;
}

void TextLayout::layoutFrom(const TextDocument& doc, std::size_t from, const Options& options,
                            FontMetrics& metrics, Cache& cache, std::vector<TextLine>& lines) {
    if (!cacheFits(cache, options, metrics)) {
        lines = layout(doc, options, metrics, &cache);
        return;
    }
    // The paragraphs whose characters and break lie before `from` stand as they are; the last
    // one laid out has no break, so text added after it joins it.
    std::size_t kept = 0, keptLines = 0, begin = 0;
    while (kept + 1 < cache.paragraphs.size()) {
        const auto& p = cache.paragraphs[kept];
        if (begin + p.chars.size() >= from) break;
        begin += p.chars.size() + 1;
        keptLines += p.lines.size();
        ++kept;
    }
    if (keptLines > lines.size()) {  // not the lines of this cache: lay out whole
        lines = layout(doc, options, metrics, &cache);
        return;
    }
    lines.resize(keptLines);
    const double y = lines.empty() ? 0 : lines.back().y + lines.back().height;
    // Within the paragraph that holds `from`, a wrapped line stands as it is when the first
    // break opportunity after its end came no later than `from`: that one did not fit, and any
    // opportunity of the new text from there on is as wide or wider. (The paragraph's end was
    // one; a character after `from` is not known from before.) Its last line is laid out again.
    std::vector<TextLine> head;
    if (options.wordWrap && kept < cache.paragraphs.size()) {
        const std::u32string& chars = doc.chars();
        auto& old = cache.paragraphs[kept];
        const bool endedAtFrom = begin + old.chars.size() == from;
        const std::size_t known = std::min(from, chars.size());
        for (std::size_t i = 0; i + 1 < old.lines.size(); ++i) {
            bool opportunity = endedAtFrom;
            for (std::size_t at = begin + old.lines[i].end + 1; at < known && !opportunity; ++at)
                opportunity = canBreakBefore(chars, at);
            if (!opportunity) break;
            head.push_back(std::move(old.lines[i]));
        }
    }
    Cache next;
    next.metrics = &metrics;
    next.fontGeneration = metrics.generation();
    next.options = options;
    next.paragraphs.reserve(cache.paragraphs.size());
    for (std::size_t k = 0; k < kept; ++k)
        next.paragraphs.push_back(std::move(cache.paragraphs[k]));
    layoutParagraphs(doc, doc.paragraphsFrom(kept, begin), y, options, metrics, &cache, true, &next,
                     lines, std::move(head));
    cache = std::move(next);
}

double TextLayout::textWidth(const std::vector<TextLine>& lines) {
    double w = 0;
    for (const auto& l : lines) w = std::max(w, l.width);
    return w;
}

double TextLayout::textHeight(const std::vector<TextLine>& lines) {
    double h = 0;
    for (const auto& l : lines) h += l.height;
    return h;
}

}  // namespace rt
