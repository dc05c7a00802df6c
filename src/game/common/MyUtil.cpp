#include "game/common/MyUtil.h"

#include <cmath>

#include "game/tamblet/utility/Str.h"
#include "runtime/core/Random.h"
#include "runtime/core/Value.h"
#include "runtime/device/Browser.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/platform/Platform.h"

namespace zemdo {

namespace {

// Views into `text`: the parser copies only the cells it keeps.
std::vector<std::string_view> split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> out;
    if (delimiter.empty()) {
        out.push_back(text);
        return out;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

std::string_view trimmed(std::string_view text) {
    auto strip = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && strip(text[b])) ++b;
    while (e > b && strip(text[e - 1])) --e;
    return text.substr(b, e - b);
}

std::string toCr(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

}  // namespace

std::vector<MyUtil::Row> MyUtil::textFieldToArrayArray(std::string_view text,
                                                       std::string_view delimiter, int firstRow,
                                                       int firstCell) {
    std::vector<Row> rows(static_cast<std::size_t>(std::max(firstRow, 0)));
    const std::string cr = toCr(text);
    for (std::string_view line : split(trimmed(cr), "\r")) {
        if (line.empty()) break;
        Row row(static_cast<std::size_t>(std::max(firstCell, 0)));
        for (std::string_view cell : split(trimmed(line), delimiter)) {
            if (cell.empty()) break;
            row.emplace_back(cell);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string MyUtil::trim(std::string_view text) {
    return std::string(trimmed(text));
}

void MyUtil::webOpen(const std::string& url) {
    if (!rt::Platform::available() || !rt::Platform::current().browser) return;
    (void)rt::Platform::current().browser->openUrl(url);
}

std::int32_t MyUtil::xGetRandom(std::int32_t min, std::int32_t max) {
    double span = static_cast<double>(max) - static_cast<double>(min) + 1.0;
    // min is added in double: the offset alone can exceed int for a wide range.
    return static_cast<std::int32_t>(std::floor(rt::Random::shared().next() * span) + min);
}

void MyUtil::meidoChange(rt::DisplayObject& clip, double l) {
    double alpha = clip.alpha();
    rt::ColorTransform ct;
    if (l < 0) {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 + l;
    } else {
        ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = 1 - l;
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
    std::string padded = std::string(25, '0') + whole;
    std::size_t keep = std::min<std::size_t>(digits, padded.size());
    return sign + padded.substr(padded.size() - keep) + fraction;
}

std::string MyUtil::numberFormat(double n) {
    return Str::numberFormat(n);
}

}  // namespace zemdo
