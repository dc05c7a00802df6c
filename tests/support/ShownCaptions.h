#pragma once
// What a player must not see in a snapshot: a caption that is a symbol's name of the art (or one
// with a frame counter " n/m" after it), which the renderer shows only in its debug view.

#include <cctype>
#include <string>
#include <vector>

#include "backend/render/SoftwareRenderer.h"
#include "runtime/library/Library.h"

namespace zemdo::test {

// The captions the renderer's last render drew that name a symbol of `library`.
inline std::vector<std::string> symbolNamesShown(const rt::render::SoftwareRenderer& renderer,
                                                 const rt::Library& library) {
    auto withoutCounter = [](const std::string& c) {
        const auto space = c.rfind(' ');
        const auto slash = c.rfind('/');
        if (space == std::string::npos || slash == std::string::npos || slash < space) return c;
        for (std::size_t i = space + 1; i < c.size(); ++i)
            if (i != slash && !std::isdigit(static_cast<unsigned char>(c[i]))) return c;
        return c.substr(0, space);
    };
    std::vector<std::string> shown;
    for (const std::string& c : renderer.drawnCaptions())
        if (library.symbol(c) || library.symbol(withoutCounter(c))) shown.push_back(c);
    return shown;
}

}  // namespace zemdo::test
