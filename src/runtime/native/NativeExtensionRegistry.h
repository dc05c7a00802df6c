#pragma once
// Plug-in implementations by id, and each plug-in's folder in the package with its descriptor.
//
// The ids of the game's own plug-ins are known from the start; code for the platform at hand
// registers a backend factory for each (the desktop stubs, a test's fakes). Creating a context
// for an id with no factory, or for an unknown id, answers null and logs why.
//
// A plug-in's folder is package/extensions/<id>/ in the package folder; its descriptor
// extension.json holds {"id": ..., "versionNumber": "1.0.0"}.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/EventLoop.h"
#include "runtime/native/NativeExtension.h"
#include "runtime/native/NativeExtensionBackend.h"

namespace rt {

class NativeExtensionRegistry {
public:
    static constexpr std::string_view kMediationId = "jp.brevanta.Max";
    static constexpr std::string_view kAttributionId = "jp.brevanta.Tenjin";
    static constexpr std::string_view kDescriptorName = "extension.json";

    // A new backend for each context made.
    using Factory = std::function<std::shared_ptr<NativeExtensionBackend>()>;

    NativeExtensionRegistry(EventLoop& loop, std::filesystem::path packageDir);

    // Ids a context may be made for: the known ones and every registered one.
    bool isKnown(std::string_view id) const;
    std::vector<std::string> knownIds() const;
    // Replaces an earlier factory of the id; an invalid id is a programming error.
    void registerFactory(std::string_view id, Factory factory);
    void unregisterFactory(std::string_view id);
    bool hasFactory(std::string_view id) const;

    // A new context, or null (logged) when the id is unknown or has no implementation here.
    std::shared_ptr<NativeExtension> create(std::string_view id) const;

    // The plug-in's folder when it exists.
    std::optional<std::filesystem::path> extensionDirectory(std::string_view id) const;
    // "versionNumber" of the plug-in's descriptor; nullopt (logged) when it cannot be read.
    std::optional<std::string> extensionVersion(std::string_view id) const;

    // Letters, digits, '.', '-' and '_', not starting with '.'.
    static bool isValidId(std::string_view id);

private:
    EventLoop* loop_;
    std::filesystem::path packageDir_;
    std::map<std::string, Factory, std::less<>> factories_;  // empty factory: known, none here
};

}  // namespace rt
