/*
 * Maps plug-in ids to factories and turns an id into an open context. An id is either absent,
 * present with an empty factory, or present with a usable one, and create() logs a different
 * reason for each case that fails. The folder and version lookups read the package alone and never
 * consult the factories, so an id can have a version yet no implementation.
 */
#include "runtime/native/NativeExtensionRegistry.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "runtime/core/Log.h"

namespace rt {
namespace {

void logError(const char* where, const std::string& text) {
    logLine(LogLevel::Error, std::string("[NativeExtension] <ERROR> ") + where + " @ " + text);
}

}  // namespace

NativeExtensionRegistry::NativeExtensionRegistry(EventLoop& loop, std::filesystem::path packageDir)
    : loop_(&loop), packageDir_(std::move(packageDir)) {
    // Empty factories make these ids known while hasFactory() still answers false.
    factories_.emplace(std::string(kMediationId), Factory{});
    factories_.emplace(std::string(kAttributionId), Factory{});
}

bool NativeExtensionRegistry::isValidId(std::string_view id) {
    // With no separator among the allowed characters and no leading dot, an id stays one folder
    // name: "a.b-1" passes, "../a" fails on its first character.
    if (id.empty() || id.front() == '.') return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool NativeExtensionRegistry::isKnown(std::string_view id) const {
    return factories_.find(id) != factories_.end();
}

std::vector<std::string> NativeExtensionRegistry::knownIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, f] : factories_) ids.push_back(id);
    return ids;
}

void NativeExtensionRegistry::registerFactory(std::string_view id, Factory factory) {
    if (!isValidId(id)) throw std::invalid_argument("invalid extension id: " + std::string(id));
    if (!factory) throw std::invalid_argument("empty factory for extension " + std::string(id));
    // Contexts already open keep their backend; the new factory serves later create() calls.
    factories_[std::string(id)] = std::move(factory);
}

void NativeExtensionRegistry::unregisterFactory(std::string_view id) {
    auto it = factories_.find(id);
    // The entry stays, so the id remains known and create() reports a missing implementation, not
    // an unknown id.
    if (it != factories_.end()) it->second = Factory{};
}

bool NativeExtensionRegistry::hasFactory(std::string_view id) const {
    auto it = factories_.find(id);
    return it != factories_.end() && static_cast<bool>(it->second);
}

std::shared_ptr<NativeExtension> NativeExtensionRegistry::create(std::string_view id) const {
    auto it = factories_.find(id);
    if (it == factories_.end()) {
        logError("create()", "unknown extension id \"" + std::string(id) + "\"");
        return nullptr;
    }
    if (!it->second) {
        logError("create()", "no implementation of " + it->first + " on this platform");
        return nullptr;
    }
    auto backend = it->second();
    // NativeExtension::make calls attach() on the backend without a check, so a null one has to
    // stop here.
    if (!backend) {
        logError("create()", "the implementation of " + it->first + " could not be started");
        return nullptr;
    }
    return NativeExtension::make(*loop_, it->first, std::move(backend));
}

std::optional<std::filesystem::path> NativeExtensionRegistry::extensionDirectory(
    std::string_view id) const {
    if (!isValidId(id)) return std::nullopt;
    auto dir = packageDir_ / "package" / "extensions" / std::string(id);
    std::error_code ec;
    // The error_code overload answers false where the other would throw, so a path that cannot be
    // examined counts as no folder.
    if (!std::filesystem::is_directory(dir, ec)) return std::nullopt;
    return dir;
}

std::optional<std::string> NativeExtensionRegistry::extensionVersion(std::string_view id) const {
    auto dir = extensionDirectory(id);
    if (!dir) {
        logError("extensionVersion()", "no folder for extension \"" + std::string(id) + "\"");
        return std::nullopt;
    }
    auto file = *dir / std::string(kDescriptorName);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        logError("extensionVersion()", "cannot read " + file.string());
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, malformed or empty text yields a discarded value, which the next
    // test catches.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logError("extensionVersion()", file.string() + ": not a JSON object");
        return std::nullopt;
    }
    auto v = doc.find("versionNumber");
    // The type test must come before get_ref, which throws on a mismatch: a numeric 2 is refused,
    // the text "2" is returned.
    if (v == doc.end() || !v->is_string() || v->get_ref<const std::string&>().empty()) {
        logError("extensionVersion()", file.string() + ": no \"versionNumber\" text");
        return std::nullopt;
    }
    return v->get<std::string>();
}

}  // namespace rt
