#pragma once
// Settings of a run: host names, SDK keys, folders, device profile, test switches.
//
// Sections: keys · loading · reading · description
//
// Sources, each overriding the one before: built-in defaults, one settings file
// ("key = value" lines, "#" starts a comment line), the environment (ZEMDO_<KEY>, upper case)
// and the command line ("--set key=value"). Unknown keys are warned about and ignored. Keys
// marked secret are never logged; describe() masks them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Settings {
public:
    // --- keys
    struct Key {
        std::string_view name;
        std::string_view defaultValue;
        bool secret;
        std::string_view meaning;
    };
    enum class Source { Default, File, Environment, CommandLine };

    static std::span<const Key> keys();
    static const Key* findKey(std::string_view name);
    // "api_host" -> "ZEMDO_API_HOST"
    static std::string environmentName(std::string_view key);

    // --- loading
    using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;
    struct Inputs {
        std::optional<std::filesystem::path> file;
        bool fileRequired = false;           // named by the user: a missing file is an error
        std::vector<std::string> overrides;  // "key=value", from --set
        EnvironmentLookup environment;       // empty: the process environment
    };
    // What the command line says about settings; other arguments are kept in `rest`.
    struct CommandLine {
        std::optional<std::filesystem::path> file;  // --settings FILE
        std::vector<std::string> overrides;         // --set key=value
        std::vector<std::string> rest;
        std::string error;  // a flag without its value
    };
    static CommandLine parseCommandLine(int argc, const char* const* argv);

    // Defaults only.
    Settings();
    // nullopt with `error` (also logged) for a missing required file, a malformed override or
    // a value that does not fit its key.
    static std::optional<Settings> load(const Inputs& inputs, std::string& error);

    // --- reading; an unknown key is a programming error (std::out_of_range)
    const std::string& get(std::string_view key) const;
    // "true", "1", "yes", "on" (any case) read as true; everything else as false.
    bool flag(std::string_view key) const;
    // nullopt for an empty value.
    std::optional<std::uint64_t> number(std::string_view key) const;
    Source source(std::string_view key) const;
    bool isSecret(std::string_view key) const;

    // --- description: one "key = value (source)" line per key, secrets masked.
    std::string describe() const;

private:
    struct Entry {
        std::string value;
        Source source = Source::Default;
    };
    const Entry& entry(std::string_view key) const;
    bool apply(std::string_view key, std::string value, Source source, std::string_view where);
    bool readFile(const std::filesystem::path& file, bool required, std::string& error);
    bool validate(std::string& error) const;

    std::map<std::string, Entry, std::less<>> values_;
};

}  // namespace rt
