#pragma once
// The application descriptor shipped in the package folder: the app's version, the namespace
// that names the runtime version, and the push environment. A JSON object:
//   {"versionNumber": "1.0.0", "namespace": "urn:zemdo:runtime/1.0",
//    "pushEnvironment": "production"}
// "pushEnvironment" may be left out; "production" and "development" are its only values.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class ApplicationDescriptor {
public:
    // Where the descriptor lies inside the package folder.
    static constexpr std::string_view kRelativePath = "package/application.json";

    // nullopt with `error` telling what is wrong (also logged) for a missing or broken file.
    static std::optional<ApplicationDescriptor> load(const std::filesystem::path& file,
                                                     std::string& error);
    static std::optional<ApplicationDescriptor> parse(std::string_view json, std::string& error);

    const std::string& versionNumber() const { return versionNumber_; }
    const std::string& nameSpace() const { return namespace_; }
    // The namespace's last "/"-separated piece ("1.0").
    std::string runtimeVersion() const;
    // "production" or "development"; nullopt when the descriptor names neither.
    const std::optional<std::string>& pushEnvironment() const { return pushEnvironment_; }

private:
    std::string versionNumber_;
    std::string namespace_;
    std::optional<std::string> pushEnvironment_;
};

}  // namespace rt
