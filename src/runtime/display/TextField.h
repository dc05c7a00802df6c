#pragma once
// A text box: plain or HTML text in styled runs, laid out into lines by the shared font
// metrics; a dynamic field shows text, an input field also takes the player's typing.
//
// The box has a 2-pixel gutter on every side: lines are laid out in width - 4, textWidth and
// textHeight measure the text alone, autoSize Left makes the box the text's size plus the
// gutters (the width only without wordWrap). Plain text reads back with CR between lines;
// setting it, CR, LF and CR LF each break a line. htmlText reads back in HtmlText's fixed form.
// Layout is lazy: it runs when something laid out is asked for after a change.
//
// Sections: construction · content · format · box · laid-out text · scrolling · input ·
//           display object · factory

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Signal.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/FontMetrics.h"
#include "runtime/display/HtmlText.h"
#include "runtime/display/TextDocument.h"
#include "runtime/display/TextFormat.h"
#include "runtime/display/TextLayout.h"

namespace rt {

class TextField : public DisplayObject {
public:
    enum class Type { Dynamic, Input };
    enum class AutoSize { None, Left };
    enum class Key { Backspace, Delete, Left, Right, Home, End, Enter };

    static constexpr double kGutter = 2;

    // --- construction
    // Measures with FontMetrics::shared(); a test may hand in its own metrics (kept by
    // reference, so they must outlive the field).
    TextField();
    explicit TextField(FontMetrics& metrics);
    ~TextField() override;

    // --- content (indexes count code points; a line break is one character)
    std::string text() const { return doc_.plainText(); }
    // In the default format; the caret moves to the end.
    void setText(std::string_view utf8);
    void appendText(std::string_view utf8);
    std::string htmlText() const;
    // Parsed over the default format.
    void setHtmlText(std::string_view html);
    // Shows what setHtmlText would with `html` added to the HTML last set (and appended); once
    // the text was changed in another way since, to htmlText(). Only what is added is read and
    // laid out, provided the HTML before ended outside any tag, entity or comment.
    void appendHtmlText(std::string_view html);
    int length() const { return static_cast<int>(doc_.length()); }
    // Changes with every change of the text, its format or its box, by code or by the player.
    std::uint64_t revision() const { return revision_; }
    const TextDocument& document() const { return doc_; }

    // --- format
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    // Applies to text set, appended or typed afterwards, and to an empty field.
    void setDefaultTextFormat(const TextFormat& format);
    // The format of the character at index (the default format for an empty field).
    TextFormat getTextFormat(int index = 0) const;
    // Every field of the format on [begin, end), the alignment on the paragraphs touched.
    // begin < 0: the whole text; end < 0: the one character at begin.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);

    // --- box (in the field's own space; DisplayObject::width() answers it scaled)
    double boxWidth() const;
    double boxHeight() const;
    // Resizes the box; the base class's setWidth would scale the field instead.
    void setWidth(double w) override;
    void setHeight(double h) override;
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool multiline() const { return multiline_; }
    // Off, the player cannot type line breaks; text set by code keeps its lines.
    void setMultiline(bool on) { multiline_ = on; }
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool selectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    Type type() const { return type_; }
    void setType(Type t);
    // Limits what the player types, not what code sets; 0: no limit.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
    bool border() const { return border_; }
    void setBorder(bool on) { border_ = on; }
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb) { borderColor_ = rgb & 0xFFFFFF; }
    bool background() const { return background_; }
    void setBackground(bool on) { background_ = on; }
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb) { backgroundColor_ = rgb & 0xFFFFFF; }

    // --- laid-out text
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // The characters of line i (from 0) without its line break; out of range throws.
    std::string getLineText(int i) const;
    // Every line, positioned relative to the top left of the text (no gutter, no scrolling).
    const std::vector<TextLine>& lines() const;
    // The lines from scrollV down to the bottom of the box, in the field's space (gutter and
    // scrolling applied); the last may be cut by the box, which the renderer clips to.
    std::vector<TextLine> visibleLines() const;

    // --- scrolling (line numbers from 1)
    int scrollV() const;
    // Clamped to 1..maxScrollV.
    void setScrollV(int line);
    // The highest scrollV that still fills the box: the last lines then fit in it.
    int maxScrollV() const;
    // The last line wholly inside the box at the current scrollV (at least scrollV).
    int bottomScrollV() const;

    // --- input (the backend routes keys and typed text to the focused field)
    bool hasFocus() const;
    // Focus goes to one input field at a time; dynamic fields refuse it.
    void setFocus(bool on);
    static std::shared_ptr<TextField> focusedField();
    int caretIndex() const { return caret_; }
    void setCaretIndex(int index);
    // The caret in the field's space: a line's height at the insertion point.
    Rect caretRect() const;
    // The insertion point nearest a point of the field's space.
    int caretIndexAt(Point local) const;
    // Typed text at the caret, in the default format; line breaks only when multiline; cut to
    // maxChars. Input fields only; answers whether the text changed.
    bool insertText(std::string_view utf8);
    bool keyDown(Key key);
    // After each change the player made (not after changes by code).
    Signal<> onChange;

    // --- display object
    Rect contentBounds() const override;
    bool hitTestLocal(Point local) const override;

private:
    static constexpr std::size_t kUnchanged = static_cast<std::size_t>(-1);
    // `from`: the first character that may differ; 0 for any other change.
    void changed(std::size_t from = 0);
    void ensureLayout() const;
    void relayout() const;
    void fitLayout() const;
    double room() const;
    void scrollToCaret();
    bool eraseRange(std::size_t begin, std::size_t end);

    FontMetrics* metrics_;
    TextFormat defaultFormat_;
    TextDocument doc_;
    mutable double boxWidth_ = 100;  // autoSize changes the box when the text is laid out
    mutable double boxHeight_ = 100;
    bool wordWrap_ = false;
    bool multiline_ = false;
    AutoSize autoSize_ = AutoSize::None;
    bool selectable_ = true;
    Type type_ = Type::Dynamic;
    int maxChars_ = 0;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    bool background_ = false;
    std::uint32_t backgroundColor_ = 0xFFFFFF;
    int scrollV_ = 1;
    std::uint64_t revision_ = 0;
    int caret_ = 0;

    std::optional<HtmlText::State> htmlState_;  // where the HTML last set was left
    mutable bool dirty_ = true;
    mutable std::size_t changedFrom_ = 0;
    mutable std::vector<TextLine> boxLines_;  // in the box
    mutable std::vector<TextLine> fitLines_;  // in the fitted width (autoSize without wrapping)
    mutable bool fitted_ = false;
    mutable bool fitDirty_ = true;
    mutable bool laidOut_ = false;  // the layouts after the first keep what the next may reuse
    mutable bool fitLaidOut_ = false;
    mutable std::size_t fitFrom_ = 0;
    mutable TextLayout::Cache layoutCache_;  // the layout in the box
    mutable TextLayout::Cache fitCache_;     // the layout in the fitted width (autoSize)
    mutable double textWidth_ = 0;
    mutable double textHeight_ = 0;
};

// --- factory
// Makes placed text fields (ClipDef kind Text) TextFields: box and text from the description,
// placed at the child's position plus the box's offset.
void registerTextFieldFactory();

}  // namespace rt
