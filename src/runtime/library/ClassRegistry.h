#pragma once
// Builds objects by full dotted class name ("hako.HAKO_SNOW"), and keeps the frame scripts that
// are code, by symbol name. Filled by explicit registration functions (one per folder of the
// game); nothing registers itself.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class Clip;
class DisplayObject;

// Hashes names by their text, so a map keyed by std::string is searched with a string_view.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<DisplayObject>()>;
    using FrameScript = std::function<void(Clip&)>;
    struct CodeScript {
        int frame = 1;
        FrameScript fn;
    };

    // --- classes
    // A name registered twice or an empty factory is a programming error (std::logic_error).
    void registerClass(std::string name, Factory factory);
    // T is built with its default constructor.
    template <class T>
    void registerClass(std::string name) {
        registerClass(std::move(name), [] { return std::make_shared<T>(); });
    }
    bool hasClass(std::string_view name) const { return classes_.contains(name); }
    // The factory of a class, null when not registered; stays valid while the registry lives.
    const Factory* factory(std::string_view name) const;
    // Counts the registrations, so a holder of factory() and frameScripts() answers can tell
    // whether they still stand.
    std::uint64_t registrations() const { return registrations_; }
    // Null when the name is not registered or the factory answers null.
    std::shared_ptr<DisplayObject> create(std::string_view name) const;
    std::vector<std::string> classNames() const;

    // --- frame scripts that are code
    // One per (symbol, frame); a second one, a frame below 1 or an empty function is a
    // programming error (std::logic_error).
    void registerFrameScript(std::string symbol, int frame, FrameScript fn);
    // In frame order; empty when the symbol has none.
    const std::vector<CodeScript>& frameScripts(std::string_view symbol) const;
    // Every symbol with code scripts, and its scripts.
    const std::map<std::string, std::vector<CodeScript>, std::less<>>& allFrameScripts() const {
        return scripts_;
    }
    // Adds the symbol's code scripts to the clip; each runs only while the clip lives.
    void attachFrameScripts(const std::shared_ptr<Clip>& clip, std::string_view symbol) const {
        attachFrameScripts(clip, symbol, frameScripts(symbol));
    }
    // The same with the symbol's scripts already looked up.
    void attachFrameScripts(const std::shared_ptr<Clip>& clip, std::string_view symbol,
                            const std::vector<CodeScript>& scripts) const;
    // The same for a clip under construction; the scripts it owns may hold it directly.
    void attachFrameScripts(Clip& clip, std::string_view symbol) const;

private:
    // Looked up for every object the library builds: hashed, not ordered.
    std::unordered_map<std::string, Factory, NameHash, std::equal_to<>> classes_;
    std::map<std::string, std::vector<CodeScript>, std::less<>> scripts_;
    // The lists of scripts_ by name (its nodes stay put), for the same lookups.
    std::unordered_map<std::string_view, const std::vector<CodeScript>*, NameHash> scriptsByName_;
    std::uint64_t registrations_ = 0;
};

}  // namespace rt
