#pragma once
// Writes a text into one text field character by character. It captures the field's own
// markup around one character and redraws the field after each written character as that
// markup around the lines so far. Registered words are coloured, a break marker or the field's
// right edge starts a new line, a full field drops its top line, and the end is reported a short
// delay after the last character. The owner calls writeLoop once per tick.
//
// Characters are queued as whole code points (one outside the basic plane is one unit) and
// escaped (<, &, >) in the markup. A character wider than the field is written on a line of its
// own. textAllWrite while paused does nothing.
//
// The field is not set anew for every character: the markup of a written character (or of a
// new line) is read on after what the field already shows, so a character costs the same at
// the end of a long block as at its start. The whole markup is set again only when the top line
// drops out or when something else changed the field since. Likewise the line being measured is
// not laid out again for each character: its width is kept up from the last character's (see
// LineGauge).
//
// Sections: constants · construction · settings · queueing · writing · private

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/FontMetrics.h"
#include "runtime/display/TextFormat.h"

namespace rt {
class TextField;
}  // namespace rt

namespace zemdo {

class TextWrite {
public:
    // The width a field with one line of text, no wrapping and no auto size is laid out in, kept
    // up as characters are appended to it, at a cost per character that does not grow with the
    // line. The width of a run is that of its ink and pen from the left, so widths do not add:
    // each run's extent (its image's left and right edge, its pen's end) is joined with the new
    // character's. Where the last two characters do not join as their own extents do (the font
    // joins a kana and its sound mark into one glyph), for the character after such a pair, and
    // where the pen stands between pixels, the run is measured whole again.
    class LineGauge {
    public:
        explicit LineGauge(rt::FontMetrics& metrics) : metrics_(&metrics) {}
        // The field's line width; `appended`: one character was appended to the field since the
        // last call, nothing else changed. Otherwise the line is measured whole.
        double width(const rt::TextField& field, bool appended);
        // The field was set anew: the next width is measured whole.
        void forget() { known_ = false; }
        // Measured whole since made (for tests and benches).
        int wholeMeasures() const { return wholeMeasures_; }

    private:
        using Extent = rt::FontMetrics::RunExtent;
        // The extent of one or two characters, kept for every gauge: the stages' speeches repeat
        // their characters and pairs.
        Extent extentOfShort(std::u32string_view text, int size, bool bold);
        // b set where a's pen ends; none where that is between pixels.
        static std::optional<Extent> join(const Extent& a, const Extent& b);
        double whole(const rt::TextField& field);

        rt::FontMetrics* metrics_;
        bool known_ = false;        // the fields below describe the field's text
        std::size_t length_ = 0;    // characters measured
        std::size_t runBegin_ = 0;  // where the last run starts
        rt::TextStyle runStyle_;    // and its style
        Extent run_;                // the last run's extent
        Extent last_;               // the last character's own
        char32_t lastChar_ = 0;
        double closed_ = 0;    // the runs before it, their widths added up
        bool joined_ = false;  // the last character joined the one before
        int wholeMeasures_ = 0;
    };

    // --- constants: results of writeLoop
    static constexpr int PROCESS_NOT_STARTED = 0;
    static constexpr int PROCESS_OUTPUTTING = 1;
    static constexpr int PROCESS_WAIT_AFTER_OUTPUT = 2;
    static constexpr int PROCESS_OUTPUT_END = 3;
    // The break marker (Greek capital theta): a line break in the queue, never shown.
    static constexpr std::string_view KAIGYO = "\xCE\x98";

    // --- construction: measures the field at `fps` ticks a second
    explicit TextWrite(std::shared_ptr<rt::TextField> field, int fps = 24);

    bool isStart() const { return startFlg == 1; }
    bool isPause() const { return pauseFlg == 1; }

    // --- settings
    // Empties both fields and the queue; words, waits, speed, size and pause stay.
    void clearText();
    void setFontSize(int size);
    void setDefaultFontSize() { setFontSize(defFontSize); }
    void clearColor();
    // Words added later are coloured; an empty word is ignored, a word's first colour stays.
    void setColor(const std::string& word, const std::string& color, int size = 0);
    void setWriteSpeed(int calls) { defMachi = calls < 1 ? 1 : calls; }
    void setMachiKai(int count) { kaiMachiCnt = count <= 0 ? 999999 : count; }
    void setMachi(const std::string& character, int calls);
    void setMachiNoDisp(const std::string& character, int calls);
    void setOwariMachi(double seconds);

    // --- queueing: LF and CR become break markers; kaigyo puts one before the text
    void addText(std::string_view text, bool kaigyo = true);

    // --- writing
    void writeStart();
    void writePause() { pauseFlg = 1; }
    void writeResume() { pauseFlg = 0; }
    void textAllWrite();
    int writeLoop();
    // Ends at once, without the end delay; the queue stays.
    void mati_kesi() {
        startFlg = 0;
        delayFlg = 0;
    }
    void _remove();
    int getEndDelay() const { return delayFlg; }
    std::string getLastChar() const;

    int lineCount() const { return lineMax; }
    // The markup of what the field shows: the template around the lines written.
    std::string shownHtml() const { return tagStart + displayStr + tagEnd; }
    int fontSize() const { return defFontSize; }
    const std::shared_ptr<rt::TextField>& duumyTextField() const { return duumyTextField_; }
    bool USE_TRACE_FLG = false;

private:
    static std::vector<std::string> units(std::string_view text);
    std::string markup(std::size_t index) const;
    // Adds `piece` to what is shown (the lines' markup) and to the field.
    void show(std::string_view piece);
    // Sets the field to everything shown, from the lines.
    void redraw();
    // Sets the twin to the line being measured, `piece` being added to what it held.
    // Answers whether `piece` was appended to what the twin held.
    bool measure(const std::string& candidate, std::string_view piece, bool freshLine);
    bool isHidden(const std::string& unit) const { return machiDummyArray.contains(unit); }

    std::shared_ptr<rt::TextField> targetTextField;
    int fps_;
    int mojiCnt = 0;
    int machiCnt = 0;
    int machiMax = 10;
    int kaiMachiCnt = 0;
    int kaiCnt = 0;
    int startFlg = 0;
    int defMachi = 1;
    std::string tagStart, tagEnd;
    int lineNum = 0;
    int lineMax = 1;
    int defFontSize = 24;
    std::shared_ptr<rt::TextField> duumyTextField_;
    int delayMax = 5;
    int delayFlg = 0;
    int delayCnt = 0;
    int now_size = 0;
    int pauseFlg = 0;
    int allWriteFlg = 0;
    bool allWriteShown = false;       // textAllWrite wrote something, to be set once at its end
    std::string displayStr;           // the markup of the lines shown, without the template
    std::uint64_t shownRevision = 0;  // the field's revision after it was last written
    bool shownInField = false;        // the field holds tagStart + displayStr
    std::uint64_t measuredRevision = 0;
    bool measuredInTwin = false;  // the twin holds tagStart + the line being measured
    std::vector<std::string> retArray;
    std::map<std::string, int> machiArray;
    std::map<std::string, int> machiDummyArray;
    std::map<std::string, int> sizeArray;
    std::map<std::string, std::string> colorArray;
    std::map<std::string, std::vector<std::string>> cloorSpltArray;
    std::vector<std::string> colorMojiArray;
    std::vector<int> sizeMojiArray;
    std::vector<std::string> lineArray{""};  // used from index 1
    LineGauge gauge_;
};

}  // namespace zemdo
