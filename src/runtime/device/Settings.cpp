/*
 * Builds the settings of a run by laying sources over each other and then checking the result. The
 * constructor fills the map with one entry per known key; load() then passes the file, the
 * environment and the overrides through apply(), which replaces the value together with its
 * source, so the order of those calls is the order of precedence. The checks run once, after the
 * last source. The readers go through entry(), which throws for a key that is not in the map.
 * Parsing the command line is a separate earlier step whose result the caller carries over into
 * Inputs.
 */
#include "runtime/device/Settings.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "runtime/core/Log.h"
#include "runtime/device/DeviceProfile.h"

namespace rt {
namespace {

// Hosts and keys have no built-in values: a run gets them from its settings.
constexpr std::array<Settings::Key, 19> kKeys = {{
    {"api_host", "", false, "host of the app's API server"},
    {"push_host", "", false, "host of the push registration server"},
    {"site_host", "", false, "host of the maker's web site (privacy page)"},
    {"social_url", "", false, "address of the maker's account page"},
    {"id_service_host", "", false, "host of the ad network's id service kept inside web views"},
    {"attribution_sdk_key", "", true, "SDK key of the install attribution plug-in"},
    {"mediation_sdk_key", "", true, "SDK key of the ad mediation plug-in"},
    {"data_dir", "data", false, "the app's private storage folder"},
    {"package_dir", "assets", false, "the read-only package folder"},
    {"device_profile", "desktop", false, "simulated device"},
    {"ca_bundle", "", false, "CA certificates for HTTPS; empty: the system's"},
    {"log", "false", false, "write log lines"},
    {"random_seed", "", false, "seed of the random source; empty: from the clock"},
    {"font_file", "", false, "the Japanese font file; empty: found through fontconfig"},
    {"symbol_names", "false", false,
     "debug view: looks without a caption show their symbol name and frame"},
    {"showcase", "", false, "helpers: the helper showcase in place of the game; empty: the game"},
    {"test_mode", "0", false, "the game's developer switch (a whole number; 0 is off)"},
    {"seed_store", "", false, "a file of key = value lines set in the store at start-up"},
    {"seed_db", "", false, "a database file copied over the store's before start-up"},
}};

// One fixed text for all secrets, so the output does not tell a value's length.
constexpr std::string_view kMask = "********";

// Text of nothing but white space gives "": the first loop runs b up to e and the second then has
// nothing to do.
std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// An unknown key as a warning may show it: its leading key characters (letters, digits, "_"),
// at most 32, with "…" when more followed. A line such as "sdk_key: QUJD=" splits at the "=" of
// the value, so the rest of the "key" can be a secret.
std::string keyForLog(std::string_view key) {
    constexpr std::size_t kMaxShown = 32;
    std::size_t n = 0;
    while (n < key.size() && n < kMaxShown &&
           (std::isalnum(static_cast<unsigned char>(key[n])) || key[n] == '_'))
        ++n;
    std::string out(key.substr(0, n));
    // With the key text "sdk_key: QUJD" the count stops at the colon, n is 7, and the warning
    // shows "sdk_key…".
    if (n < key.size()) out += "…";
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The four true words here are the ones flag() knows. A word added here alone would pass
// validate() and then read as false.
bool isBoolText(std::string_view v) {
    static constexpr std::array<std::string_view, 8> kWords = {"true", "false", "1",  "0",
                                                               "yes",  "no",    "on", "off"};
    std::string l = lower(v);
    for (auto w : kWords)
        if (l == w) return true;
    return false;
}

bool isDigits(std::string_view v) {
    // Nineteen digits are at most 9999999999999999999, which is below 2^64, so the conversion in
    // number() cannot overflow. Longer text is refused even when leading zeros keep its value
    // small.
    if (v.empty() || v.size() > 19) return false;
    for (char c : v)
        if (c < '0' || c > '9') return false;
    return true;
}

const char* sourceName(Settings::Source s) {
    switch (s) {
        case Settings::Source::Default:
            return "default";
        case Settings::Source::File:
            return "file";
        case Settings::Source::Environment:
            return "environment";
        case Settings::Source::CommandLine:
            return "command line";
    }
    return "";
}

void warn(std::string_view text) {
    logLine(LogLevel::Warning, "[Settings] <WARNING> load() @ " + std::string(text));
}

}  // namespace

std::span<const Settings::Key> Settings::keys() {
    return kKeys;
}

const Settings::Key* Settings::findKey(std::string_view name) {
    for (const auto& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string Settings::environmentName(std::string_view key) {
    std::string out = "ZEMDO_";
    for (char c : key) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// After this the map holds each key of kKeys, and apply() replaces entries without adding any.
// That is why a lookup with a name from the table cannot fail.
Settings::Settings() {
    for (const auto& k : kKeys) values_[std::string(k.name)] = Entry{std::string(k.defaultValue)};
}

// A repeated --settings replaces the earlier file, while repeated --set values are collected in
// order, so the later one wins when load() applies them.
Settings::CommandLine Settings::parseCommandLine(int argc, const char* const* argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto takeValue = [&](std::string_view flag) -> std::optional<std::string> {
            // Handles the joined form: "--set=log=true" gives "log=true". The test for "=" right
            // after the flag keeps "--settings=x" from matching "--set".
            if (a.size() > flag.size() && a.substr(0, flag.size()) == flag && a[flag.size()] == '=')
                return std::string(a.substr(flag.size() + 1));
            if (a != flag) return std::nullopt;
            if (i + 1 >= argc) {
                cl.error = std::string(flag) + " needs a value";
                // An empty string, not nullopt: the argument counts as handled and stays out of
                // `rest`. The callers look at cl.error before they store the value.
                return std::string();
            }
            // Takes the next argument whatever it looks like and moves i past it, so the loop does
            // not read it again as a flag.
            return std::string(argv[++i]);
        };
        if (auto v = takeValue("--settings")) {
            if (cl.error.empty()) cl.file = *v;
        } else if (auto s = takeValue("--set")) {
            if (cl.error.empty()) cl.overrides.push_back(*s);
        } else {
            cl.rest.emplace_back(a);
        }
    }
    return cl;
}

std::optional<Settings> Settings::load(const Inputs& inputs, std::string& error) {
    Settings s;
    auto failed = [&]() -> std::optional<Settings> {
        logLine(LogLevel::Error, "[Settings] <ERROR> load() @ " + error);
        return std::nullopt;
    };
    // Runs first so that the environment and the overrides below can replace what the file says.
    if (inputs.file && !s.readFile(*inputs.file, inputs.fileRequired, error)) return failed();

    for (const auto& k : kKeys) {
        std::string name = environmentName(k.name);
        std::optional<std::string> v;
        // A given lookup stands in for the process environment completely: when it returns
        // nullopt, std::getenv is not asked. Tests can thus shut out the real environment.
        if (inputs.environment) {
            v = inputs.environment(name);
        } else if (const char* raw = std::getenv(name.c_str())) {
            v = raw;
        }
        // A variable that is set but empty still counts, and replaces a value from the file with
        // "".
        if (v) s.apply(k.name, *v, Source::Environment, name);
    }

    for (const auto& o : inputs.overrides) {
        // Splits at the first "=", so a value may contain more of them: "site_host=a=b" sets
        // "a=b".
        auto eq = o.find('=');
        if (eq == std::string::npos) {
            error = "--set needs key=value";
            return failed();
        }
        // An unknown key gets its warning inside apply() and the loop goes on; unlike a missing
        // "=", it does not fail the load.
        s.apply(trim(std::string_view(o).substr(0, eq)), trim(std::string_view(o).substr(eq + 1)),
                Source::CommandLine, "--set");
    }
    // Checked after all sources are in: a bad value in the file does no harm when a later source
    // replaces it.
    if (!s.validate(error)) return failed();
    return s;
}

bool Settings::readFile(const std::filesystem::path& file, bool required, std::string& error) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (!required) return true;
        error = "settings file not found: " + file.string();
        return false;
    }
    std::ifstream in(file);
    // Unlike a file that is not there, one that exists and cannot be opened is an error even when
    // `required` is false.
    if (!in) {
        error = "settings file cannot be read: " + file.string();
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Trimming also drops the "\r" that Windows line ends leave behind.
        std::string t = trim(line);
        // "#" marks a comment at the start of a line and nowhere else: "log = true # x" sets the
        // value "true # x".
        if (t.empty() || t.front() == '#') continue;
        std::string where = file.filename().string() + ":" + std::to_string(number);
        auto eq = t.find('=');
        if (eq == std::string::npos) {
            // Gives the place and not the text of the line, which may hold a secret.
            warn("ignored line without \"=\" at " + where);
            continue;
        }
        apply(trim(std::string_view(t).substr(0, eq)), trim(std::string_view(t).substr(eq + 1)),
              Source::File, where);
    }
    return true;
}

bool Settings::apply(std::string_view key, std::string value, Source source,
                     std::string_view where) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        warn("unknown key \"" + keyForLog(key) + "\" (" + std::string(where) + ")");
        return false;
    }
    it->second = Entry{std::move(value), source};
    return true;
}

// Stops at the first value that does not fit. The messages quote the value and load() logs them,
// which suits these four keys because none is marked secret; a check on a secret key must leave
// its value out.
bool Settings::validate(std::string& error) const {
    const std::string& profile = get("device_profile");
    if (!DeviceProfile::named(profile)) {
        error = "device_profile: unknown profile \"" + profile + "\"; known:";
        for (auto n : DeviceProfile::names()) error += " " + std::string(n);
        return false;
    }
    if (!isBoolText(get("log"))) {
        error = "log: \"" + get("log") + "\" is not true or false";
        return false;
    }
    // The empty test comes first because front() needs a character. One leading "-" is allowed,
    // but "-" alone leaves no digits and is refused. The limit of 9 characters, sign included,
    // keeps the number within a 32-bit int.
    if (const std::string& mode = get("test_mode");
        mode.empty() || !isDigits(mode.front() == '-' ? mode.substr(1) : mode) || mode.size() > 9) {
        error = "test_mode: \"" + mode + "\" is not a whole number";
        return false;
    }
    const std::string& seed = get("random_seed");
    if (!seed.empty() && !isDigits(seed)) {
        error = "random_seed: \"" + seed + "\" is not a whole number";
        return false;
    }
    return true;
}

const Settings::Entry& Settings::entry(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) throw std::out_of_range("unknown setting: " + std::string(key));
    return it->second;
}

// The reference points into the map, so it must not be kept longer than this Settings object.
const std::string& Settings::get(std::string_view key) const {
    return entry(key).value;
}

bool Settings::flag(std::string_view key) const {
    std::string l = lower(get(key));
    return l == "true" || l == "1" || l == "yes" || l == "on";
}

// Text with anything but digits, a minus sign included, gives nullopt just as an empty value does.
std::optional<std::uint64_t> Settings::number(std::string_view key) const {
    const std::string& v = get(key);
    if (!isDigits(v)) return std::nullopt;
    return std::strtoull(v.c_str(), nullptr, 10);
}

Settings::Source Settings::source(std::string_view key) const {
    return entry(key).source;
}

bool Settings::isSecret(std::string_view key) const {
    // Called for its exception: an unknown key throws here as in the other readers, where
    // findKey() would just return null.
    entry(key);
    const Key* k = findKey(key);
    return k && k->secret;
}

std::string Settings::describe() const {
    std::string out;
    for (const auto& k : kKeys) {
        const Entry& e = entry(k.name);
        out += std::string(k.name) + " = ";
        // An empty secret is printed as empty, so the listing still shows that the key has not
        // been set.
        out += (k.secret && !e.value.empty()) ? std::string(kMask) : e.value;
        out += " (" + std::string(sourceName(e.source)) + ")\n";
    }
    return out;
}

}  // namespace rt
