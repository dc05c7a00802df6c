/*
 * Keeps one process-wide pointer to the published table, without owning it; publishing null makes
 * current() throw again.
 */
#include "runtime/platform/Platform.h"

#include <stdexcept>

namespace rt {
namespace {
Platform* g_platform = nullptr;
}

Platform& Platform::current() {
    if (!g_platform) throw std::logic_error("no platform published for this run");
    return *g_platform;
}

bool Platform::available() {
    return g_platform != nullptr;
}

void Platform::publish(Platform* platform) {
    g_platform = platform;
}

}  // namespace rt
