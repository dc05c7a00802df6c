#pragma once
// One symbol of an art manifest, as read from the file: plain data, checked by the parser and by
// the library (references between symbols). Frames are numbered from 1.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/ClipDef.h"

namespace rt {

enum class SymbolKind { Clip, Picture, Sound, Text };

const char* symbolKindName(SymbolKind kind);

struct ArtSymbol {
    // The manifest's name, one copy shared by the symbols of the file: a library of many
    // symbols keeps (and frees) it once per file.
    class FileName {
    public:
        FileName() = default;
        FileName(std::string name) : name_(std::make_shared<const std::string>(std::move(name))) {}
        const std::string& str() const { return name_ ? *name_ : empty(); }
        operator const std::string&() const { return str(); }
        bool operator==(const FileName& other) const { return str() == other.str(); }
        bool operator==(std::string_view other) const { return str() == other; }

    private:
        static const std::string& empty() {
            static const std::string none;
            return none;
        }
        std::shared_ptr<const std::string> name_;
    };
    // Frame actions are the display's own data.
    using Action = ClipDef::Action;
    using Script = ClipDef::Script;
    struct Label {
        int frame = 1;
        std::string name;
        bool operator==(const Label&) const = default;
    };
    struct Text {
        std::string value;
        int size = 24;                                  // font size in pixels
        std::uint32_t color = 0x000000;                 // 0xRRGGBB
        double x = 0, y = 0, width = 100, height = 30;  // the box, in the owner's coordinates
        std::string align = "left";                     // left, center, right
        bool bold = false;
        bool multiline = false;
        bool wordWrap = false;
        bool operator==(const Text&) const = default;
    };
    struct Look {
        std::optional<std::uint32_t> fill;    // 0xRRGGBB; none draws no fill
        std::optional<std::uint32_t> border;  // 0xRRGGBB; none draws no border
        std::string caption;
        std::optional<int> captionSize;  // pixels, > 0; none: the renderer's own size
        bool round = false;              // fill and border follow the ellipse inscribed in the box
        bool operator==(const Look&) const = default;
    };
    struct Child {
        std::string name;
        std::string symbol;        // empty for an inline text field
        std::optional<Text> text;  // set for an inline text field
        double x = 0, y = 0;
        std::optional<double> width, height;  // absent: the symbol's own size
        bool visible = true;
        int firstFrame = 1;
        int lastFrame = 0;          // 0: to the symbol's last frame
        int z = 0;                  // back to front; ties keep file order
        double alpha = 1;           // 0..1; 0 is invisible yet hit
        double regX = 0, regY = 0;  // registration point in the child's own space
        bool operator==(const Child&) const = default;
    };

    std::string name;  // full dotted class name, UTF-8
    SymbolKind kind = SymbolKind::Clip;
    FileName file;  // the manifest it came from
    double width = 0, height = 0;
    int frames = 1;
    std::vector<Label> labels;    // ascending frame
    std::vector<Script> scripts;  // ascending frame
    std::vector<Child> children;  // back to front (sorted by z)
    Look look;
    std::optional<Text> text;  // kind Text
    double lengthMs = 0;       // kind Sound

    bool operator==(const ArtSymbol&) const = default;

    const Child* findChild(const std::string& childName) const;
    const Label* findLabel(const std::string& labelName) const;
};

}  // namespace rt
