#pragma once
// A symbol of the art as plain data, and the process-wide hooks that build symbols.
//
// The asset library fills ClipDefs from its manifests and answers them through a
// SymbolResolver; the text module registers the factory for placed text fields.
//
// Sections: ClipDef · SymbolResolver · text field factory

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/Geometry.h"

namespace rt {

class Clip;

class DisplayObject;

struct ClipDef {
    enum class Kind { Clip, Button, Picture, Text, Shape };

    // A frame action that is pure data.
    struct Action {
        enum class Op { Stop, Play, Hide, Show, ChildGotoAndStop, ChildGotoAndPlay };
        Op op = Op::Stop;
        std::string child;  // child gotos: the placed child's name
        int frame = 0;      // child gotos by number; 0 when by label
        std::string label;  // child gotos by label
        bool operator==(const Action&) const = default;
    };
    struct Script {
        int frame = 1;
        std::vector<Action> actions;
        bool operator==(const Script&) const = default;
    };
    // What a placed text field starts with.
    struct TextProps {
        int fontSize = 12;               // pixels
        std::uint32_t color = 0x000000;  // 0xRRGGBB
        Rect box{0, 0, 100, 30};         // in the owner's space
        std::string text;                // UTF-8
        std::string align = "left";      // left, center, right
        bool bold = false;
        bool multiline = false;
        bool wordWrap = false;
        bool operator==(const TextProps&) const = default;
    };
    // How the renderer stands in for missing art: a rectangle of the symbol's size.
    struct Look {
        std::optional<std::uint32_t> fill;    // 0xRRGGBB; none: no fill
        std::optional<std::uint32_t> border;  // 0xRRGGBB; none: no border
        std::string caption;
        std::optional<int> captionSize;  // pixels; none: the renderer's own size
        bool round = false;  // fill, border and hit area: the ellipse inscribed in the box
        bool operator==(const Look&) const = default;
    };
    struct Child {
        std::string name;    // the instance name ("_okBtn"); may be empty
        std::string symbol;  // empty for an inline text field
        Kind kind = Kind::Clip;
        double x = 0, y = 0;
        std::optional<double> width, height;  // absent: the symbol's own size
        bool visible = true;
        int firstFrame = 1;
        int lastFrame = 0;  // 0: to the owner's last frame
        int depth = 0;      // back to front; ties keep list order
        double alpha = 1;
        double regX = 0, regY = 0;      // registration point in the child's own space
        std::optional<TextProps> text;  // kind Text
        bool operator==(const Child&) const = default;
    };

    std::string name;  // full dotted class name, UTF-8
    Kind kind = Kind::Clip;
    double width = 0, height = 0;
    int frames = 1;
    std::map<int, std::string> labels;  // frame -> label
    std::vector<Script> scripts;
    std::vector<Child> children;
    Look look;
    std::optional<TextProps> text;  // kind Text

    bool operator==(const ClipDef&) const = default;
};

// Answers symbols by full class name. Implemented by the asset library.
class SymbolResolver {
public:
    virtual ~SymbolResolver() = default;
    // Null when the name is unknown.
    virtual const ClipDef* find(std::string_view name) const = 0;
    // A new object for the symbol: the linked class when one is registered, else the plain
    // runtime object of its kind. Null when the name is unknown.
    virtual std::shared_ptr<DisplayObject> instantiate(std::string_view name) = 0;
    // Called by Clip(symbol) once its placed children exist, so a class built directly (not
    // through instantiate) still gets the code frame scripts registered for its symbol.
    virtual void attachCode(Clip& clip, std::string_view symbol) {
        (void)clip;
        (void)symbol;
    }
};

// The resolver clips use to build their placed children; null clears it.
void setSymbolResolver(std::shared_ptr<SymbolResolver> resolver);
SymbolResolver* symbolResolver();

// Builds a placed text field (kind Text) from its description; the text module registers it.
using TextFieldFactory = std::function<std::shared_ptr<DisplayObject>(const ClipDef::Child&)>;
void setTextFieldFactory(TextFieldFactory factory);
const TextFieldFactory& textFieldFactory();

}  // namespace rt
