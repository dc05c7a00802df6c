/*
 * Turns a JSON descriptor into an ApplicationDescriptor, or into nullopt with a message. load()
 * reads the whole file and hands its text to parse(), which checks one field after another and
 * stops at the first bad one. parse() does not log; load() puts the file path in front of its
 * message and logs the result.
 */
#include "runtime/device/ApplicationDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "runtime/core/Log.h"

namespace rt {
namespace {

bool isVersionNumber(const std::string& v) {
    // One to three dot-separated runs of digits: "1", "1.0", "1.0.0".
    int parts = 0;
    std::size_t i = 0;
    // Each pass takes one run of digits and the dot after it. An empty run, as in ".1" or "1..2",
    // fails, and so does a dot at the end, as in "1.".
    while (i < v.size()) {
        std::size_t start = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        if (i == start) return false;
        ++parts;
        if (i == v.size()) break;
        if (v[i] != '.') return false;
        if (++i == v.size()) return false;
    }
    return parts >= 1 && parts <= 3;
}

std::optional<ApplicationDescriptor> fail(std::string& error, std::string message) {
    error = std::move(message);
    logLine(LogLevel::Error, "[ApplicationDescriptor] <ERROR> load() @ " + error);
    return std::nullopt;
}

}  // namespace

std::optional<ApplicationDescriptor> ApplicationDescriptor::load(const std::filesystem::path& file,
                                                                 std::string& error) {
    // With an error code the check returns false instead of throwing, so a missing file, a
    // directory and a failed lookup end in the same message.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail(error, "no descriptor file at " + file.string());
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, "cannot read " + file.string() + ": " + std::strerror(errno));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto d = parse(text, error);
    if (!d) {
        error = file.string() + ": " + error;
        logLine(LogLevel::Error, "[ApplicationDescriptor] <ERROR> load() @ " + error);
    }
    return d;
}

std::optional<ApplicationDescriptor> ApplicationDescriptor::parse(std::string_view json,
                                                                  std::string& error) {
    // The arguments mean no callback and no exceptions: broken input comes back as a discarded
    // value.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    // Gives null both for a missing key and for a value that is not text. The pointer leads into
    // doc, so it is valid only while doc lives.
    auto text = [&](const char* key) -> const std::string* {
        auto it = doc.find(key);
        return it != doc.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    ApplicationDescriptor d;
    const std::string* version = text("versionNumber");
    if (!version || !isVersionNumber(*version)) {
        error = "\"versionNumber\" must be a text of digits and dots, like \"1.0.0\"";
        return std::nullopt;
    }
    d.versionNumber_ = *version;
    const std::string* ns = text("namespace");
    if (!ns || ns->empty()) {
        error = "\"namespace\" must be a non-empty text";
        return std::nullopt;
    }
    d.namespace_ = *ns;
    // Asking for the key separately lets it be absent while a present value of another type, even
    // null, is an error.
    if (doc.contains("pushEnvironment")) {
        const std::string* env = text("pushEnvironment");
        if (!env || (*env != "production" && *env != "development")) {
            error = "\"pushEnvironment\" must be \"production\" or \"development\"";
            return std::nullopt;
        }
        d.pushEnvironment_ = *env;
    }
    return d;
}

std::string ApplicationDescriptor::runtimeVersion() const {
    auto slash = namespace_.rfind('/');
    // "urn:zemdo:runtime/1.0" gives "1.0". Without a slash the whole namespace is returned; after
    // a final slash nothing is left and the result is empty.
    return slash == std::string::npos ? namespace_ : namespace_.substr(slash + 1);
}

}  // namespace rt
