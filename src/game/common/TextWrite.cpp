// Sections: line gauge · construction · settings · queueing · writing

#include "game/common/TextWrite.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <stdexcept>
#include <unordered_map>

#include "game/common/MyUtil.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextField.h"

namespace zemdo {

namespace {

const std::regex& sizePattern() {
    static const std::regex re("SIZE=\"([0-9]+)\"");
    return re;
}

std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// -------------------------------------------------------------------------------- line gauge

TextWrite::LineGauge::Extent TextWrite::LineGauge::extentOfShort(std::u32string_view text, int size,
                                                                 bool bold) {
    // Enough for the pairs of every stage; when full, the memory starts over.
    static constexpr std::size_t kMaxKept = 1 << 14;
    struct Kept {
        const rt::FontMetrics* metrics = nullptr;
        std::uint64_t generation = 0;  // the font's when they were measured
        std::string file;              // another metrics may take the address of one gone
        std::unordered_map<std::uint64_t, Extent> extents;  // key: characters, size, weight
    };
    static Kept kept;
    if (kept.metrics != metrics_ || kept.generation != metrics_->generation() ||
        kept.file != metrics_->resolvedFile()) {
        kept.extents.clear();
        kept.metrics = metrics_;
        kept.generation = metrics_->generation();
        kept.file = metrics_->resolvedFile();
    }
    // Code points take 21 bits each, a clamped size 10.
    std::uint64_t key = static_cast<std::uint64_t>(rt::FontMetrics::clampSize(size)) << 1 | bold;
    for (char32_t c : text) key = key << 21 | (c & 0x1FFFFF);
    key = key << 1 | (text.size() == 2);
    if (auto it = kept.extents.find(key); it != kept.extents.end()) return it->second;
    const Extent e = metrics_->runExtent(text, size, bold);
    if (kept.extents.size() >= kMaxKept) kept.extents.clear();
    kept.extents.emplace(key, e);
    return e;
}

std::optional<TextWrite::LineGauge::Extent> TextWrite::LineGauge::join(const Extent& a,
                                                                       const Extent& b) {
    // Set after a pen between pixels, b's glyphs would stand on other pixels than alone.
    if (a.pen != std::floor(a.pen)) return std::nullopt;
    return Extent{std::min(a.left, a.pen + b.left), std::max(a.right, a.pen + b.right),
                  a.pen + b.pen};
}

double TextWrite::LineGauge::whole(const rt::TextField& field) {
    ++wholeMeasures_;
    known_ = false;
    const rt::TextDocument& doc = field.document();
    const std::u32string& chars = doc.chars();
    if (field.autoSize() != rt::TextField::AutoSize::None || field.wordWrap() ||
        chars.find(rt::TextDocument::kBreak) != std::u32string::npos)
        return field.textWidth();
    const auto runs = doc.runs(0, chars.size());
    closed_ = 0;
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        const auto& r = runs[i];
        closed_ += metrics_->textWidth(std::u32string_view(chars).substr(r.begin, r.end - r.begin),
                                       r.style->size, r.style->bold);
    }
    joined_ = false;
    if (runs.empty()) {
        run_ = {};
        runBegin_ = 0;
        runStyle_ = {};
    } else {
        const auto& r = runs.back();
        runBegin_ = r.begin;
        runStyle_ = *r.style;
        run_ = metrics_->runExtent(std::u32string_view(chars).substr(r.begin, r.end - r.begin),
                                   r.style->size, r.style->bold);
        const std::u32string_view view(chars);
        last_ = extentOfShort(view.substr(chars.size() - 1, 1), r.style->size, r.style->bold);
        joined_ =
            chars.size() - r.begin >= 2 &&
            extentOfShort(view.substr(chars.size() - 2, 2), r.style->size, r.style->bold) !=
                join(extentOfShort(view.substr(chars.size() - 2, 1), r.style->size, r.style->bold),
                     last_);
    }
    length_ = chars.size();
    lastChar_ = chars.empty() ? U'\0' : chars.back();
    known_ = true;
    return closed_ + run_.right - run_.left;
}

double TextWrite::LineGauge::width(const rt::TextField& field, bool appended) {
    const rt::TextDocument& doc = field.document();
    const std::u32string& chars = doc.chars();
    // The text before must be what was measured: one character more, the last one as it was.
    if (!appended || !known_ || chars.size() != length_ + 1 ||
        chars.back() == rt::TextDocument::kBreak ||
        (length_ > 0 && chars[length_ - 1] != lastChar_))
        return whole(field);
    const std::u32string_view view(chars);
    const std::size_t at = length_;
    const auto runs = doc.runs(at, at + 1);
    if (runs.size() != 1) return whole(field);
    const rt::TextStyle& style = *runs.front().style;
    const Extent added = extentOfShort(view.substr(at, 1), style.size, style.bold);
    if (at == 0 || !(style == runStyle_)) {
        // A run of its own: the one before is done.
        if (at > 0) closed_ += run_.right - run_.left;
        runBegin_ = at;
        runStyle_ = style;
        run_ = added;
        joined_ = false;
    } else {
        const bool apart =
            extentOfShort(view.substr(at - 1, 2), style.size, style.bold) == join(last_, added);
        const std::optional<Extent> joined = apart && !joined_ ? join(run_, added) : std::nullopt;
        if (joined) {
            run_ = *joined;
        } else {
            ++wholeMeasures_;
            run_ = metrics_->runExtent(view.substr(runBegin_, at + 1 - runBegin_), style.size,
                                       style.bold);
        }
        joined_ = !apart;
    }
    last_ = added;
    lastChar_ = chars.back();
    length_ = chars.size();
    return closed_ + run_.right - run_.left;
}

// ------------------------------------------------------------------------------ construction

TextWrite::TextWrite(std::shared_ptr<rt::TextField> field, int fps)
    : targetTextField(std::move(field)), fps_(fps), gauge_(rt::FontMetrics::shared()) {
    if (!targetTextField) throw std::invalid_argument("TextWrite needs a text field");
    rt::TextField& f = *targetTextField;
    delayMax = static_cast<int>(std::lround(fps * 0.2));

    const std::string kept = f.htmlText();
    f.setHtmlText("あ");
    const std::string read = f.htmlText();
    const std::string plain = MyUtil::trim(f.text());
    const auto at = read.find(plain);
    tagStart = at == std::string::npos ? "" : read.substr(0, at);
    tagEnd = at == std::string::npos ? "" : read.substr(at + plain.size());
    std::smatch m;
    if (std::regex_search(tagStart, m, sizePattern())) defFontSize = std::stoi(m[1].str());
    f.setWordWrap(false);
    f.setHtmlText(kept);

    auto twin = std::make_shared<rt::TextField>();
    twin->setWidth(f.boxWidth());
    twin->setHeight(f.boxHeight());
    twin->setDefaultTextFormat(f.getTextFormat());
    twin->setMultiline(f.multiline());
    twin->setWordWrap(f.wordWrap());
    twin->setBorder(f.border());
    twin->setType(f.type());
    twin->setAutoSize(f.autoSize());
    twin->setVisible(false);
    duumyTextField_ = twin;

    twin->setText("あ");
    std::string lines = "あ";
    lineMax = 1;
    for (int guard = 0; guard < 1000; ++guard) {
        lines += "\rあ";
        twin->setText(lines);
        if (twin->textHeight() > twin->boxHeight()) break;
        ++lineMax;
    }
    twin->setText("");
}

// ---------------------------------------------------------------------------------- settings

void TextWrite::clearText() {
    if (!targetTextField) return;
    targetTextField->setHtmlText("");
    targetTextField->setText("");
    duumyTextField_->setHtmlText("");
    duumyTextField_->setText("");
    mojiCnt = kaiCnt = lineNum = startFlg = delayFlg = delayCnt = 0;
    displayStr.clear();
    shownInField = measuredInTwin = false;
    retArray.clear();
    lineArray.assign(1, "");
    colorMojiArray.clear();
    sizeMojiArray.clear();
}

void TextWrite::setFontSize(int size) {
    if (size == now_size) return;
    now_size = size;
    tagStart = std::regex_replace(tagStart, sizePattern(), "SIZE=\"" + std::to_string(size) + "\"");
    // Every line takes the new size at the next write.
    shownInField = measuredInTwin = false;
}

void TextWrite::clearColor() {
    sizeArray.clear();
    colorArray.clear();
    cloorSpltArray.clear();
}

void TextWrite::setColor(const std::string& word, const std::string& color, int size) {
    if (word.empty() || colorArray.contains(word)) return;
    colorArray[word] = color;
    sizeArray[word] = size;
    cloorSpltArray[word] = units(word);
}

void TextWrite::setMachi(const std::string& character, int calls) {
    machiArray[character] = calls <= 0 ? 999999 : calls;
}

void TextWrite::setMachiNoDisp(const std::string& character, int calls) {
    machiDummyArray[character] = calls <= 0 ? 999999 : calls;
}

void TextWrite::setOwariMachi(double seconds) {
    delayMax = static_cast<int>(std::lround(fps_ * seconds));
}

// ---------------------------------------------------------------------------------- queueing

std::vector<std::string> TextWrite::units(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + n > text.size()) n = text.size() - i;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

void TextWrite::addText(std::string_view text, bool kaigyo) {
    std::string s;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            s += KAIGYO;
        } else {
            s += c;
        }
    }
    if (kaigyo && !retArray.empty()) s.insert(0, KAIGYO);
    const std::vector<std::string> added = units(s);
    std::vector<std::string> colors(added.size());
    std::vector<int> sizes(added.size(), 0);
    for (const auto& [word, color] : colorArray) {
        const auto& chars = cloorSpltArray[word];
        for (std::size_t i = 0; i < added.size(); ++i) {
            if (added[i] != chars.front()) continue;
            if (i + chars.size() > added.size()) continue;
            std::size_t j = i + 1;  // the window widens over hidden wait characters
            bool ok = true;
            for (std::size_t k = 1; k < chars.size() && ok; ++j) {
                if (j >= added.size()) {
                    ok = false;
                } else if (isHidden(added[j])) {
                    continue;
                } else if (added[j] != chars[k]) {
                    ok = false;
                } else {
                    ++k;
                }
            }
            if (!ok) continue;
            for (std::size_t u = i; u < j; ++u) {
                if (isHidden(added[u])) continue;
                colors[u] = color;
                sizes[u] = sizeArray[word];
            }
        }
    }
    retArray.insert(retArray.end(), added.begin(), added.end());
    colorMojiArray.insert(colorMojiArray.end(), colors.begin(), colors.end());
    sizeMojiArray.insert(sizeMojiArray.end(), sizes.begin(), sizes.end());
}

// ----------------------------------------------------------------------------------- writing

void TextWrite::writeStart() {
    if (startFlg == 1) return;
    machiMax = defMachi;
    machiCnt = machiMax;
    startFlg = 1;
}

std::string TextWrite::markup(std::size_t index) const {
    const std::string unit = escape(retArray[index]);
    const std::string& color = colorMojiArray[index];
    if (color.empty()) return unit;
    std::string open = "<FONT COLOR=\"" + color + "\"";
    if (sizeMojiArray[index] > 0) open += " SIZE=\"" + std::to_string(sizeMojiArray[index]) + "\"";
    return open + ">" + unit + "</FONT>";
}

void TextWrite::redraw() {
    displayStr.clear();
    for (int i = 1; i <= lineNum && i < static_cast<int>(lineArray.size()); ++i) {
        if (i > 1) displayStr += "<br>";
        displayStr += lineArray[static_cast<std::size_t>(i)];
    }
    shownInField = false;
    show({});
}

void TextWrite::show(std::string_view piece) {
    displayStr += piece;
    if (allWriteFlg == 1) {
        allWriteShown = true;
        shownInField = false;
        return;
    }
    rt::TextField& f = *targetTextField;
    // The template's closing tags end no paragraph, so the field is read without them and the
    // next piece reads on inside the open template.
    if (shownInField && shownRevision == f.revision())
        f.appendHtmlText(piece);
    else
        f.setHtmlText(tagStart + displayStr);
    shownRevision = f.revision();
    shownInField = true;
}

bool TextWrite::measure(const std::string& candidate, std::string_view piece, bool freshLine) {
    rt::TextField& twin = *duumyTextField_;
    const bool append = !freshLine && measuredInTwin && measuredRevision == twin.revision();
    if (append) {
        twin.appendHtmlText(piece);
    } else {
        twin.setHtmlText(tagStart + candidate);
        gauge_.forget();
    }
    measuredRevision = twin.revision();
    measuredInTwin = true;
    return append;
}

int TextWrite::writeLoop() {
    if (pauseFlg == 1 || startFlg == 0) return PROCESS_NOT_STARTED;
    if (delayFlg == 1) {
        if (++delayCnt >= delayMax) {
            startFlg = 0;
            delayFlg = 0;
            return PROCESS_OUTPUT_END;
        }
        return PROCESS_WAIT_AFTER_OUTPUT;
    }
    for (;;) {
        if (mojiCnt >= static_cast<int>(retArray.size())) {
            delayFlg = 1;
            return PROCESS_WAIT_AFTER_OUTPUT;
        }
        if (++machiCnt < machiMax) return PROCESS_OUTPUTTING;
        machiCnt = 0;
        const auto at = static_cast<std::size_t>(mojiCnt);
        const std::string& unit = retArray[at];
        if (unit == KAIGYO) {
            machiMax = kaiMachiCnt;
            if (at + 1 < retArray.size() && retArray[at + 1] == KAIGYO) {
                ++lineNum;
                lineArray.resize(std::max(lineArray.size(), static_cast<std::size_t>(lineNum) + 1));
                lineArray[static_cast<std::size_t>(lineNum)].clear();
                show(lineNum > 1 ? "<br>" : "");
            } else if (!shownInField || shownRevision != targetTextField->revision()) {
                show({});
            }
            ++mojiCnt;
            kaiCnt = 0;
            return PROCESS_OUTPUTTING;
        }
        if (auto h = machiDummyArray.find(unit); h != machiDummyArray.end()) {
            machiMax = (h->second == 999999 ? 0 : h->second) + defMachi;
            ++mojiCnt;
            continue;
        }
        const bool freshLine = kaiCnt == 0;
        bool dropped = false;
        if (freshLine) {
            ++lineNum;
            if (lineNum > lineMax) {
                lineNum = lineMax;
                if (lineArray.size() > 1) lineArray.erase(lineArray.begin() + 1);
                dropped = true;
            }
            lineArray.resize(std::max(lineArray.size(), static_cast<std::size_t>(lineNum) + 1));
            lineArray[static_cast<std::size_t>(lineNum)].clear();
        }
        std::string& line = lineArray[static_cast<std::size_t>(lineNum)];
        const std::string piece = markup(at);
        const std::string candidate = line + piece;
        const bool appended = measure(candidate, piece, freshLine);
        // A unit too wide for an empty line is written there all the same. A fresh line is
        // measured when the next character is appended to it.
        if (!freshLine &&
            gauge_.width(*duumyTextField_, appended) > duumyTextField_->boxWidth() - 3) {
            kaiCnt = 0;
            continue;
        }
        line = candidate;
        if (dropped)
            redraw();
        else
            show(freshLine && lineNum > 1 ? "<br>" + piece : piece);
        auto extra = machiArray.find(unit);
        machiMax = extra == machiArray.end() || extra->second == 999999 ? defMachi
                                                                        : extra->second + defMachi;
        ++kaiCnt;
        ++mojiCnt;
        return PROCESS_OUTPUTTING;
    }
}

void TextWrite::textAllWrite() {
    if (startFlg == 0 || delayFlg == 1 || pauseFlg == 1) return;
    allWriteFlg = 1;
    allWriteShown = false;
    for (;;) {
        const int r = writeLoop();
        if (r != PROCESS_OUTPUTTING) break;
    }
    allWriteFlg = 0;
    if (allWriteShown) show({});
}

std::string TextWrite::getLastChar() const {
    if (startFlg == 0 || delayFlg == 1) return "";
    if (machiCnt != machiMax - 1 && machiCnt != machiMax) return "";
    if (mojiCnt >= static_cast<int>(retArray.size())) return "";
    const std::string& u = retArray[static_cast<std::size_t>(mojiCnt)];
    return u == KAIGYO ? "" : u;
}

void TextWrite::_remove() {
    retArray.clear();
    machiArray.clear();
    machiDummyArray.clear();
    sizeArray.clear();
    colorArray.clear();
    cloorSpltArray.clear();
    colorMojiArray.clear();
    sizeMojiArray.clear();
    lineArray.assign(1, "");
    if (targetTextField) {
        targetTextField->setHtmlText("");
        targetTextField->setText("");
    }
    if (duumyTextField_) {
        duumyTextField_->setHtmlText("");
        duumyTextField_->setText("");
    }
    targetTextField.reset();
    duumyTextField_.reset();
    startFlg = 0;
}

}  // namespace zemdo
