/*
 * Holds a text field's content, box, scroll position and caret, and lays the text out when a
 * reader asks for it. Setters and edits change the document and call changed(), which marks the
 * layout stale from a position; lines() and the size getters then bring it up to date, so several
 * changes in a row cost one layout. Scrolling, caret placement and hit positions are all computed
 * from those lines. Typing and keys edit at the caret, scroll it into view and then emit onChange.
 * One weak slot shared by the fields records which of them has the focus.
 */
#include "runtime/display/TextField.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/display/ClipDef.h"
#include "runtime/display/HtmlText.h"
#include "runtime/display/TextUtf8.h"
#include "runtime/input/PointerEvent.h"

namespace rt {

namespace {

// The text being set or appended, decoded: one buffer for every field (one thread).
std::u32string& decoded(std::string_view utf8) {
    static std::u32string buffer;
    // The buffer is overwritten by the next call, so the result has to be used before anything
    // else is decoded.
    utf8ToU32(utf8, buffer);
    return buffer;
}

// A single slot means that focusing one field takes the focus from another. It is weak, so a
// focused field can still be destroyed, and the slot then reads as empty.
std::weak_ptr<TextField>& focusSlot() {
    static std::weak_ptr<TextField> focused;
    return focused;
}

// CR LF and LF become CR, the document's line break.
std::u32string normaliseBreaks(std::u32string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" comes out as three characters, the number the document will add. insertText
        // depends on this when it moves the caret by the length of the text.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') continue;
        out.push_back(text[i] == U'\n' ? U'\r' : text[i]);
    }
    return out;
}

}  // namespace

// --- construction

TextField::TextField() : TextField(FontMetrics::shared()) {}

// The metrics are kept by pointer and used by later layouts, so they must outlive the field.
TextField::TextField(FontMetrics& metrics)
    : DisplayObject(DisplayKind::Text), metrics_(&metrics), doc_(defaultFormat_) {}

TextField::~TextField() = default;

// --- content

void TextField::setText(std::string_view utf8) {
    // Resetting first drops formats set on parts of the old text; the new text is wholly in the
    // default format.
    doc_.reset(defaultFormat_);
    doc_.append(decoded(utf8), defaultFormat_.style());
    // The saved parse state describes the end of the last HTML read. Once the document changes in
    // another way it no longer fits, so the editing methods drop it.
    htmlState_.reset();
    caret_ = length();
    changed();
}

void TextField::appendText(std::string_view utf8) {
    // The old length is taken before the append, because the layout may restart from there. For a
    // field that was empty it is 0, which means a full layout.
    const std::size_t from = doc_.length();
    doc_.append(decoded(utf8), defaultFormat_.style());
    htmlState_.reset();
    changed(from);
}

std::string TextField::htmlText() const {
    return HtmlText::write(doc_);
}

void TextField::setHtmlText(std::string_view html) {
    // The state keeps the elements still open at the end of the text, so that appendHtmlText can
    // read on inside them.
    HtmlText::State state;
    doc_ = HtmlText::parse(html, defaultFormat_, &state);
    htmlState_ = std::move(state);
    caret_ = length();
    changed();
}

void TextField::appendHtmlText(std::string_view html) {
    // With no state to go on from, the content is written out as HTML and parsed again with the
    // addition. That parse stores a state, so the next append can take the short way below.
    if (!htmlState_) {
        setHtmlText(htmlText() + std::string(html));
        return;
    }
    const std::size_t from = doc_.length();
    HtmlText::append(doc_, *htmlState_, html);
    caret_ = length();
    changed(from);
}

// --- format

void TextField::setDefaultTextFormat(const TextFormat& format) {
    defaultFormat_ = format;
    htmlState_.reset();  // HTML read on from here starts over in the new format
    // An empty field shows (and reads back) the default format.
    if (doc_.empty()) {
        // Text already in the field keeps its own styles; only an empty document is moved to the
        // new format.
        doc_.reset(format);
        changed();
    }
}

TextFormat TextField::getTextFormat(int index) const {
    const auto i = static_cast<std::size_t>(std::max(index, 0));
    TextFormat f;
    // Copies just the style part of the format; the alignment belongs to the paragraph and is
    // looked up below.
    static_cast<TextStyle&>(f) = doc_.styleAt(i);
    const auto paras = doc_.paragraphs();
    f.align = paras.back().align;  // past the end: the last paragraph's
    for (const auto& p : paras)
        if (i <= p.end) {
            // The test includes p.end, so a break takes the alignment of the paragraph it ends. In
            // "ab\rcd" index 2 matches [0, 2) and index 3 goes on to [3, 5).
            f.align = p.align;
            break;
        }
    return f;
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    std::size_t b = 0, e = doc_.length();
    // A negative begin means the whole text and a negative end a single character: (3, -1) covers
    // [3, 4). An end before begin gives an empty range, which changes no character but still
    // aligns the paragraph at begin.
    if (begin >= 0) {
        b = static_cast<std::size_t>(begin);
        e = end < 0 ? b + 1 : static_cast<std::size_t>(std::max(end, begin));
    }
    doc_.setStyle(b, e, format.style());
    doc_.setAlign(b, e, format.align);
    htmlState_.reset();
    changed();
}

// --- box

// Only autoSize changes the box, so a fixed box is answered without laying the text out.
double TextField::boxWidth() const {
    if (autoSize_ != AutoSize::None) ensureLayout();
    return boxWidth_;
}

double TextField::boxHeight() const {
    if (autoSize_ != AutoSize::None) ensureLayout();
    return boxHeight_;
}

void TextField::setWidth(double w) {
    // A negative width becomes 0.
    const double v = std::max(0.0, w);
    if (v == boxWidth_) return;  // a layout of the same box stands
    boxWidth_ = v;
    changed();
}

void TextField::setHeight(double h) {
    const double v = std::max(0.0, h);
    if (v == boxHeight_) return;  // a layout of the same box stands
    boxHeight_ = v;
    changed();
}

void TextField::setWordWrap(bool on) {
    if (on == wordWrap_) return;
    wordWrap_ = on;
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed();
}

void TextField::setType(Type t) {
    type_ = t;
    if (t == Type::Input) {
        // A press focuses the field and puts the caret under the pointer. The listener lives
        // in this object, so capturing this is safe.
        addEventListener(PointerEventType::Press, this, [this](PointerEvent& e) {
            // Checked at the press and not when the listener is added, since selectable_ can
            // change in between.
            if (type_ != Type::Input || !selectable_) return;
            setFocus(true);
            setCaretIndex(caretIndexAt({e.localX(), e.localY()}));
        });
    } else {
        // The field itself is the key the listener was added under. The focus is given up as well,
        // because only input fields may hold it.
        removeEventListener(PointerEventType::Press, this);
        setFocus(false);
    }
}

// --- laid-out text

void TextField::changed(std::size_t from) {
    ++revision_;
    dirty_ = true;
    // Keeps the earliest position of the changes since the last layout: an append at 40 followed
    // by a change at 10 leaves 10. kUnchanged therefore has to compare greater than any position.
    changedFrom_ = std::min(changedFrom_, from);
}

double TextField::room() const {
    // The width left for text between the two gutters, or 0 when the box is narrower than both.
    return std::max(0.0, boxWidth_ - 2 * kGutter);
}

void TextField::ensureLayout() const {
    if (dirty_) relayout();
}

void TextField::relayout() const {
    dirty_ = false;
    // Text added at the end lays out again from the paragraph it joins.
    const std::size_t from = changedFrom_;
    // Set back for the next round of changes; the value just read decides below between a full and
    // a partial layout.
    changedFrom_ = kUnchanged;
    const TextLayout::Options options{wordWrap_, room()};
    // Many fields are laid out once only (made with their text, measured, dropped): the first
    // layout keeps nothing for the next.
    if (!laidOut_)
        boxLines_ = TextLayout::layout(doc_, options, *metrics_);
    else if (from > 0 && from != kUnchanged)
        TextLayout::layoutFrom(doc_, from, options, *metrics_, layoutCache_, boxLines_);
    else
        boxLines_ = TextLayout::layout(doc_, options, *metrics_, &layoutCache_);
    laidOut_ = true;
    textWidth_ = TextLayout::textWidth(boxLines_);
    textHeight_ = TextLayout::textHeight(boxLines_);
    // Without wrapping, the box width comes from the text, but centred and right-aligned lines
    // need that width to be placed. So boxLines_ serves to measure, and fitLines_ is laid out
    // afterwards within the measured width.
    fitted_ = autoSize_ == AutoSize::Left && !wordWrap_;
    // The lines aligned within the fitted width are laid out when they are asked for; until
    // then the changes add up.
    fitDirty_ = true;
    // Several relayouts can pass before the fitted lines are asked for, so the earliest position
    // is kept here as well.
    fitFrom_ = std::min(fitFrom_, from);
    if (autoSize_ == AutoSize::Left) {
        // Written directly and not through setWidth, which would mark the layout stale again. With
        // word wrap on, the width stays as set and just the height follows the text.
        if (fitted_) boxWidth_ = textWidth_ + 2 * kGutter;
        boxHeight_ = textHeight_ + 2 * kGutter;
    }
}

void TextField::fitLayout() const {
    fitDirty_ = false;
    const std::size_t from = fitFrom_;
    fitFrom_ = kUnchanged;
    // The width is the measured text width without gutters, so the widest line fills it and the
    // others align against it. Wrapping is off, as it is whenever fitted_ is set.
    const TextLayout::Options options{false, textWidth_};
    if (!fitLaidOut_)
        fitLines_ = TextLayout::layout(doc_, options, *metrics_);
    else if (from > 0 && from != kUnchanged)
        TextLayout::layoutFrom(doc_, from, options, *metrics_, fitCache_, fitLines_);
    else
        fitLines_ = TextLayout::layout(doc_, options, *metrics_, &fitCache_);
    fitLaidOut_ = true;
}

double TextField::textWidth() const {
    ensureLayout();
    return textWidth_;
}

double TextField::textHeight() const {
    ensureLayout();
    return textHeight_;
}

int TextField::numLines() const {
    return static_cast<int>(lines().size());
}

const std::vector<TextLine>& TextField::lines() const {
    // fitted_ and fitDirty_ are set by the relayout, so they can be read only after this. The
    // reference returned is to the field's own storage, which the next layout rewrites.
    ensureLayout();
    if (!fitted_) return boxLines_;
    if (fitDirty_) fitLayout();
    return fitLines_;
}

std::string TextField::getLineText(int i) const {
    const auto& all = lines();
    // Lines count from 0 here, while the scroll positions count from 1.
    if (i < 0 || i >= static_cast<int>(all.size()))
        throw std::out_of_range("TextField::getLineText: line " + std::to_string(i) + " of " +
                                std::to_string(all.size()));
    const auto& l = all[static_cast<std::size_t>(i)];
    return u32ToUtf8(std::u32string_view(doc_.chars()).substr(l.begin, l.end - l.begin));
}

std::vector<TextLine> TextField::visibleLines() const {
    const auto& all = lines();
    std::vector<TextLine> out;
    // scrollV() asks for the lines again, but they are up to date by now, so `all` is not
    // rewritten under this method. The code relies on the layout giving at least one line, even
    // for empty text.
    const auto first = static_cast<std::size_t>(scrollV() - 1);
    const double top = all[first].y;
    const double view = boxHeight_ - kGutter;
    for (std::size_t i = first; i < all.size(); ++i) {
        TextLine l = all[i];
        l.x += kGutter;
        l.y += kGutter - top;
        // A line that starts inside the view is kept even if its lower part does not fit. The
        // first line is kept in any case, so a very low box still shows one.
        if (l.y >= view && i > first) break;
        // Runs carry their own x from the layout, so they have to be shifted along with the line.
        for (auto& r : l.runs) r.x += kGutter;
        out.push_back(std::move(l));
    }
    return out;
}

// --- scrolling

int TextField::maxScrollV() const {
    const auto& all = lines();
    const double view = boxHeight_ - 2 * kGutter;
    std::size_t k = all.size();
    double total = all[k - 1].height;
    while (k > 1 && total + all[k - 2].height <= view) {
        total += all[k - 2].height;
        --k;
    }
    return static_cast<int>(k);
}

int TextField::scrollV() const {
    // Clamped on reading because the text or box may have changed since the position was stored.
    // The stored value is left alone, so it counts again if the text grows back.
    return std::clamp(scrollV_, 1, maxScrollV());
}

void TextField::setScrollV(int line) {
    scrollV_ = std::clamp(line, 1, maxScrollV());
}

int TextField::bottomScrollV() const {
    const auto& all = lines();
    const int first = scrollV();
    const double view = boxHeight_ - 2 * kGutter;
    double total = 0;
    int bottom = first;
    for (auto i = static_cast<std::size_t>(first - 1); i < all.size(); ++i) {
        total += all[i].height;
        if (total > view) break;
        bottom = static_cast<int>(i) + 1;
    }
    return bottom;
}

// --- input

bool TextField::hasFocus() const {
    return focusSlot().lock().get() == this;
}

void TextField::setFocus(bool on) {
    if (!on) {
        // Only the holder may clear the slot; otherwise switching one field off would take the
        // focus from another.
        if (hasFocus()) focusSlot().reset();
        return;
    }
    if (type_ != Type::Input) return;
    // Needs the field to be owned by a shared_ptr, as shared_from_this() throws otherwise.
    focusSlot() = std::static_pointer_cast<TextField>(shared_from_this());
}

std::shared_ptr<TextField> TextField::focusedField() {
    return focusSlot().lock();
}

void TextField::setCaretIndex(int index) {
    // The length itself is allowed, as the caret may stand after the last character. The arrow
    // keys rely on the clamp: Left at 0 passes -1.
    caret_ = std::clamp(index, 0, length());
}

namespace {

// Index of the line holding the caret: at a wrap the caret belongs to the later line.
std::size_t lineOfIndex(const std::vector<TextLine>& lines, std::size_t index) {
    std::size_t found = 0;
    // The last line that starts at or before the index wins. With lines starting at 0, 5 and 9,
    // index 8 is on the second line and index 9 on the third.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].begin <= index) found = i;
    return found;
}

// The caret's x before each index of the line, line.begin..line.end: the pen where the glyph
// at the index is drawn inside its run (runs stand where the layout put them), and after the
// last run its pen end.
std::vector<double> caretXs(const TextDocument& doc, const TextLine& line, FontMetrics& metrics) {
    std::vector<double> xs;
    xs.reserve(line.end - line.begin + 1);
    const std::u32string_view chars = doc.chars();
    std::size_t k = 0;
    double end = line.x;
    for (const auto& r : doc.runs(line.begin, line.end)) {
        // The document's runs are paired with the laid-out runs by order; if the layout has fewer,
        // the text goes on from where the previous run ended.
        const double x = k < line.runs.size() ? line.runs[k].x : end;
        ++k;
        const auto stops = metrics.caretStops(chars.substr(r.begin, r.end - r.begin), r.style->size,
                                              r.style->bold);
        // The last stop of a run is left out because the next run supplies its own start. Runs of
        // two and three characters give 2 + 3 positions, and the final end makes six for five
        // characters. An empty line yields just its x.
        for (std::size_t i = 0; i + 1 < stops.size(); ++i) xs.push_back(x + stops[i]);
        end = x + stops.back();
    }
    xs.push_back(end);
    return xs;
}

}  // namespace

Rect TextField::caretRect() const {
    const auto& all = lines();
    const auto caret = static_cast<std::size_t>(caret_);
    const std::size_t li = lineOfIndex(all, caret);
    const TextLine& l = all[li];
    const double top = all[static_cast<std::size_t>(scrollV() - 1)].y;
    const auto xs = caretXs(doc_, l, *metrics_);
    // The caret's offset in its line, held to the line's end: caret 7 in a line [5, 9) gives 2.
    const std::size_t at = std::min(caret, l.end) - std::min(l.begin, caret);
    return {kGutter + xs[std::min(at, xs.size() - 1)], kGutter + l.y - top, 1, l.height};
}

int TextField::caretIndexAt(Point local) const {
    const auto& all = lines();
    const double top = all[static_cast<std::size_t>(scrollV() - 1)].y;
    // The reverse of the shift in visibleLines: the gutter comes off and the scrolled height goes
    // on.
    const double tx = local.x - kGutter, ty = local.y - kGutter + top;
    // The last line is the default for a point below all the text; a point above it matches the
    // first line in the loop.
    std::size_t li = all.size() - 1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (ty < all[i].y + all[i].height) {
            li = i;
            break;
        }
    const TextLine& l = all[li];
    const auto xs = caretXs(doc_, l, *metrics_);
    std::size_t best = 0;
    // Takes the nearest caret position, and the earlier one on a tie. With positions 0, 10 and 20,
    // both 14 and 15 give the second.
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (std::abs(xs[i] - tx) < std::abs(xs[best] - tx)) best = i;
    return static_cast<int>(l.begin + best);
}

void TextField::scrollToCaret() {
    const int line = static_cast<int>(lineOfIndex(lines(), static_cast<std::size_t>(caret_))) + 1;
    // Upwards the caret's line becomes the top line at once. Downwards the view moves line by
    // line, since line heights can differ, and the test against maxScrollV() ends the loop where
    // scrollV() could move no further.
    if (line < scrollV()) scrollV_ = line;
    while (line > bottomScrollV() && scrollV() < maxScrollV()) scrollV_ = scrollV() + 1;
}

bool TextField::insertText(std::string_view utf8) {
    if (type_ != Type::Input) return false;
    std::u32string text = normaliseBreaks(utf8ToU32(utf8));
    if (!multiline_) std::erase(text, U'\r');
    // Cuts the text to the room left: with a limit of 10 and 8 characters present, 5 typed become
    // 2, and a field already over the limit takes none. The inner min keeps resize from
    // lengthening the text. A limit of 0 or less means no limit.
    if (maxChars_ > 0)
        text.resize(std::min<std::size_t>(
            text.size(), static_cast<std::size_t>(std::max(0, maxChars_ - length()))));
    if (text.empty()) return false;
    // Typed text takes the default format, not the style of the characters around the caret.
    doc_.insert(static_cast<std::size_t>(caret_), text, defaultFormat_.style());
    htmlState_.reset();
    caret_ += static_cast<int>(text.size());
    changed();
    scrollToCaret();
    // Emitted last, so that listeners find text, caret and scroll position already updated.
    // setText and setHtmlText do not emit it.
    onChange.emit();
    return true;
}

bool TextField::eraseRange(std::size_t begin, std::size_t end) {
    // An empty range changes nothing and reports false, which is the case for Delete at the end of
    // the text.
    if (begin >= end) return false;
    doc_.erase(begin, end);
    htmlState_.reset();
    caret_ = static_cast<int>(begin);
    changed();
    scrollToCaret();
    onChange.emit();
    return true;
}

bool TextField::keyDown(Key key) {
    if (type_ != Type::Input) return false;
    const auto caret = static_cast<std::size_t>(caret_);
    switch (key) {
        case Key::Backspace:
            // The test for 0 comes first because the unsigned subtraction would wrap around.
            return caret > 0 && eraseRange(caret - 1, caret);
        case Key::Delete:
            return eraseRange(caret, std::min(caret + 1, doc_.length()));
        case Key::Left:
            setCaretIndex(caret_ - 1);
            break;
        case Key::Right:
            setCaretIndex(caret_ + 1);
            break;
        case Key::Home:
            // Home and End go by the laid-out line, so in wrapped text they stop at the wrap and
            // not at the paragraph's ends.
            setCaretIndex(static_cast<int>(lines()[lineOfIndex(lines(), caret)].begin));
            break;
        case Key::End:
            setCaretIndex(static_cast<int>(lines()[lineOfIndex(lines(), caret)].end));
            break;
        case Key::Enter:
            // A single-line field leaves Enter unhandled. In the other case insertText scrolls to
            // the caret itself.
            return multiline_ && insertText("\r");
    }
    scrollToCaret();
    return true;
}

// --- display object

Rect TextField::contentBounds() const {
    // Goes through the getters so that an auto-sized box is laid out before it is measured.
    return {0, 0, boxWidth(), boxHeight()};
}

bool TextField::hitTestLocal(Point local) const {
    // The whole box is hit, including the parts without text.
    return contentBounds().contains(local);
}

// --- factory

void registerTextFieldFactory() {
    setTextFieldFactory([](const ClipDef::Child& c) -> std::shared_ptr<DisplayObject> {
        static const ClipDef::TextProps kPlain;
        // A child without text properties is built from the defaults.
        const ClipDef::TextProps& props = c.text ? *c.text : kPlain;
        TextFormat format;
        format.size = props.fontSize;
        format.color = props.color;
        format.bold = props.bold;
        // Other values leave the format's own default alignment in place.
        if (props.align == "center")
            format.align = TextAlign::Center;
        else if (props.align == "right")
            format.align = TextAlign::Right;
        auto field = std::make_shared<TextField>();
        // Has to come before setText: the text takes the default format when it is set, and
        // changing the format later would not restyle it.
        field->setDefaultTextFormat(format);
        field->setMultiline(props.multiline);
        field->setWordWrap(props.wordWrap);
        field->setWidth(props.box.width);
        field->setHeight(props.box.height);
        field->setText(props.text);
        field->setName(c.name);
        field->setX(props.box.x);  // the placing clip adds the slot position
        field->setY(props.box.y);
        field->setVisible(c.visible);
        return field;
    });
}

}  // namespace rt
