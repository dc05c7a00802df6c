/*
 * Turns delimited text into rows by walking it line by line and cutting each line at the
 * delimiter, all on views of the caller's text. One shared walk serves both table readers, which
 * differ only in whether they copy the cells. The remaining helpers are independent of it and keep
 * no state.
 */
#include "game/common/MyUtil.h"

#include <algorithm>
#include <cmath>

#include "game/tamblet/utility/Str.h"
#include "runtime/core/Random.h"
#include "runtime/core/Value.h"
#include "runtime/device/Browser.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

bool MyUtil::Lines::next(std::string_view& line) {
    if (done_) return false;
    constexpr std::size_t npos = std::string_view::npos;
    // A break position is looked up again only once the walk has passed it; npos is final, since
    // none can follow.
    if (lf_ != npos && lf_ < at_) lf_ = text_.find('\n', at_);
    if (cr_ != npos && cr_ < at_) cr_ = text_.find('\r', at_);
    const std::size_t end = std::min(lf_, cr_);
    if (end == npos) {
        line = text_.substr(at_);
        done_ = true;
        return true;
    }
    line = text_.substr(at_, end - at_);
    // CR directly before LF counts as one break: in "a\r\nb" cr_ is 1 and lf_ is 2, so the next
    // line starts at 3.
    at_ = end + (end == cr_ && end + 1 == lf_ ? 2 : 1);
    return true;
}

namespace {

// Trimming the text of spaces, CR and LF before or after turning its breaks into one kind
// leaves the same lines, so the breaks are read as they stand. `row(cells)` takes each row's
// cells as views into the text.
template <class AddRow>
void eachRow(std::string_view text, std::string_view delimiter, AddRow row) {
    // Trimming first drops leading blank lines, which would otherwise end the table at once.
    MyUtil::Lines lines(MyUtil::trimmed(text));
    std::vector<std::string_view> cells;
    for (std::string_view raw; lines.next(raw);) {
        // Tested before trimming, so a line of spaces gives a row without cells instead of ending
        // the table.
        if (raw.empty()) break;  // an empty line ends the table
        const std::string_view line = MyUtil::trimmed(raw);
        cells.clear();
        // An empty delimiter would match at the start and give an empty cell, so the whole line
        // becomes the one cell.
        if (delimiter.empty()) {
            if (!line.empty()) cells.push_back(line);
        } else {
            for (std::size_t start = 0;;) {
                const std::size_t at = line.find(delimiter, start);
                // Without a further delimiter at is npos, and substr cuts the huge length down to
                // the rest of the line.
                const std::string_view cell = line.substr(start, at - start);
                if (cell.empty()) break;
                cells.push_back(cell);
                if (at == std::string_view::npos) break;
                start = at + delimiter.size();
            }
        }
        row(cells);
    }
}

}  // namespace

std::vector<MyUtil::Row> MyUtil::textFieldToArrayArray(std::string_view text,
                                                       std::string_view delimiter, int firstRow,
                                                       int firstCell) {
    // The slots before firstRow are made here; with 1, index 0 is an empty row and the first text
    // row lands at 1.
    std::vector<Row> rows(static_cast<std::size_t>(std::max(firstRow, 0)));
    const std::size_t skip = static_cast<std::size_t>(std::max(firstCell, 0));
    eachRow(text, delimiter, [&](const std::vector<std::string_view>& cells) {
        Row& row = rows.emplace_back();
        row.reserve(skip + cells.size());
        row.resize(skip);
        for (std::string_view cell : cells) row.emplace_back(cell);
    });
    return rows;
}

// The cells point into text, so the rows may be used only as long as its characters live.
std::vector<MyUtil::ViewRow> MyUtil::textFieldToViews(std::string_view text,
                                                      std::string_view delimiter) {
    std::vector<ViewRow> rows;
    eachRow(text, delimiter,
            [&](const std::vector<std::string_view>& cells) { rows.emplace_back(cells); });
    return rows;
}

std::string_view MyUtil::trimmed(std::string_view text) {
    auto strip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && strip(text[b])) ++b;
    while (e > b && strip(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string MyUtil::trim(std::string_view text) {
    return std::string(trimmed(text));
}

void MyUtil::webOpen(const std::string& url) {
    if (!rt::Platform::available() || !rt::Platform::current().browser) return;
    (void)rt::Platform::current().browser->openUrl(url);
}

std::int32_t MyUtil::xGetRandom(std::int32_t min, std::int32_t max) {
    // Worked out in double because the span can exceed int32. For 1 to 6 it is 6, and a draw of
    // 0.99 gives floor(5.94) + 1 = 6.
    double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    // min is added in double: the offset alone can exceed int for a wide range.
    return static_cast<std::int32_t>(std::floor(rt::Random::shared().next() * span) + min);
}

void MyUtil::meidoChange(rt::DisplayObject& clip, double l) {
    // The new colour transform carries its own alpha, so the old one is saved and put back.
    double alpha = clip.alpha();
    rt::ColorTransform ct;
    if (l < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + l;
    } else {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - l;
        // With l = 0.25 a channel of 100 becomes 100 * 0.75 + 63.75 = 138.75.
        ct.redOffset = ct.greenOffset = ct.blueOffset = 255 * l;
    }
    clip.setColorTransform(ct);
    clip.setAlpha(alpha);
}

std::string MyUtil::formatZero(double n, unsigned digits) {
    std::string sign;
    if (n < 0) {
        sign = "-";
        n = -n;
    }
    std::string text = rt::Value(n).toString();
    std::string whole = text, fraction;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        whole = text.substr(0, dot);
        fraction = text.substr(dot);
    }
    // Only the whole part is filled or cut: -3.5 with 3 digits gives "-003.5", and 1234 with 2
    // gives "34".
    std::string padded = std::string(25, '0') + whole;
    std::size_t keep = std::min<std::size_t>(digits, padded.size());
    return sign + padded.substr(padded.size() - keep) + fraction;
}

std::string MyUtil::numberFormat(double n) {
    return Str::numberFormat(n);
}

}  // namespace zemdo
