/*
 * Stores object factories by class name and code frame scripts by symbol name, and binds those
 * scripts to clips. Registration rejects duplicates and raises a counter; lookups answer with
 * pointers or references into the stored containers. Attaching wraps each script in a closure that
 * supplies the clip when its frame runs.
 */
#include "runtime/library/ClassRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/Log.h"
#include "runtime/display/Clip.h"

namespace rt {

void ClassRegistry::registerClass(std::string name, Factory factory) {
    if (!factory) throw std::logic_error("class \"" + name + "\": empty factory");
    if (classes_.contains(name)) throw std::logic_error("class \"" + name + "\" registered twice");
    classes_.emplace(std::move(name), std::move(factory));
    ++registrations_;
}

std::shared_ptr<DisplayObject> ClassRegistry::create(std::string_view name) const {
    const Factory* f = factory(name);
    return f ? (*f)() : nullptr;
}

const ClassRegistry::Factory* ClassRegistry::factory(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : &it->second;
}

std::vector<std::string> ClassRegistry::classNames() const {
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& [name, f] : classes_) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

void ClassRegistry::registerFrameScript(std::string symbol, int frame, FrameScript fn) {
    // Built before symbol is moved into the map below, since the later error still needs the name.
    std::string who = "frame script of \"" + symbol + "\" on frame " + std::to_string(frame);
    if (!fn) throw std::logic_error(who + ": empty function");
    if (frame < 1) throw std::logic_error(who + ": frames start at 1");
    auto [node, added] = scripts_.try_emplace(std::move(symbol));
    auto& list = node->second;
    // The view points at the key inside the map node, not at the argument, and is added only once
    // per symbol.
    if (added) scriptsByName_.emplace(node->first, &list);
    // Finds the first script at or after this frame, which both exposes a duplicate and keeps the
    // list sorted: 5 goes between 3 and 8.
    auto at = std::lower_bound(list.begin(), list.end(), frame,
                               [](const CodeScript& s, int f) { return s.frame < f; });
    if (at != list.end() && at->frame == frame) throw std::logic_error(who + " registered twice");
    list.insert(at, CodeScript{frame, std::move(fn)});
    ++registrations_;
}

const std::vector<ClassRegistry::CodeScript>& ClassRegistry::frameScripts(
    std::string_view symbol) const {
    // A static empty list gives the returned reference something lasting to point at.
    static const std::vector<CodeScript> none;
    auto it = scriptsByName_.find(symbol);
    return it == scriptsByName_.end() ? none : *it->second;
}

void ClassRegistry::attachFrameScripts(Clip& clip, std::string_view symbol) const {
    Clip* self = &clip;
    for (const auto& s : frameScripts(symbol)) {
        if (s.frame > clip.totalFrames()) continue;  // reported by the shared_ptr overload
        // Holds a plain pointer, because no shared_ptr owns a clip still under construction.
        clip.addFrameScript(s.frame, [self, fn = s.fn] { fn(*self); });
    }
}

void ClassRegistry::attachFrameScripts(const std::shared_ptr<Clip>& clip, std::string_view symbol,
                                       const std::vector<CodeScript>& scripts) const {
    // The clip stores these closures, so a shared pointer in them would form a cycle and keep it
    // alive for good.
    std::weak_ptr<Clip> weak = clip;
    for (const auto& s : scripts) {
        if (s.frame > clip->totalFrames()) {
            logLine(LogLevel::Error, "frame script of \"" + std::string(symbol) + "\" on frame " +
                                         std::to_string(s.frame) + " is beyond the frame count " +
                                         std::to_string(clip->totalFrames()));
            continue;
        }
        // Copies the function, so the clip does not depend on the registry's list afterwards.
        clip->addFrameScript(s.frame, [weak, fn = s.fn] {
            if (auto c = weak.lock()) fn(*c);
        });
    }
}

}  // namespace rt
